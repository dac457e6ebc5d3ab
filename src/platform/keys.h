#pragma once

// Turns the bytes a terminal (or a script on standard input) sends into the
// PC key byte stream: ordinary keys as their CP437 code, extended keys as 0
// followed by the PC scan code.
//
// Script conventions (also what terminals send):
//   ESC [ A/B/C/D, ESC O A..D   cursor keys; ESC [ H / F, ESC [ 1~ / 4~ Home/End
//   ESC [ 5~ / 6~               PgUp / PgDn; ESC [ 2~ / 3~ Insert / Delete
//   ESC O P..S, ESC [ 11~..15~, ESC [ 17~..21~   F1..F10; ESC [ 1;2P Shift-F1
//   ESC [ 1;5D / 1;5C / 1;5F    Ctrl-Left / Ctrl-Right / Ctrl-End
//   ESC letter                  Alt+letter; ESC digit  Alt+digit
//   ESC ESC                     one Esc key; ESC before any other byte, or at
//                               the end of the input, is an Esc key too
//   NUL byte                    the next byte is taken as a PC scan code
//   CR, LF, CR LF               Enter; DEL (127) Backspace
//   UTF-8                       the CP437 character ('?' when CP437 lacks it);
//                               a byte that is no valid UTF-8 is taken as a
//                               CP437 byte
// Unknown sequences are ignored; no input can overflow the decoder.

#include <cstdint>
#include <string>
#include <vector>

class KeyDecoder {
public:
    // One input byte; decoded key bytes are appended to `out`.
    void feed(uint8_t byte, std::vector<uint8_t>& out);
    // One character that a terminal library already decoded (Unicode).
    void feed_char(char32_t ch, std::vector<uint8_t>& out);
    // No more input for now (a pause after ESC, or the end of the input):
    // a pending ESC becomes the Esc key, a broken UTF-8 sequence its raw
    // bytes, an unfinished escape sequence is dropped.
    void flush(std::vector<uint8_t>& out);
    // True while a sequence is unfinished (the reader then waits briefly
    // for the rest).
    bool pending() const { return state_ != State::Ground; }
    void reset();

private:
    enum class State { Ground, Nul, Esc, Csi, CsiBracket, Ss3, Utf8 };
    void ground(uint8_t byte, std::vector<uint8_t>& out);
    void finish_csi(uint8_t final_byte, std::vector<uint8_t>& out);
    void finish_ss3(uint8_t final_byte, std::vector<uint8_t>& out);

    State state_ = State::Ground;
    std::string params_;
    bool overflow_ = false;
    bool after_cr_ = false;
    uint8_t utf8_bytes_[4] = {};
    int utf8_have_ = 0;
    int utf8_need_ = 0;
};

// PC scan codes of the letter keys, by letter (Alt+letter), 0 for others.
uint8_t letter_scan_code(char letter);
// The letter of a letter-key scan code, or 0.
char scan_code_letter(uint8_t scan);
