/*
 * Turns terminal input into DOS key codes: a character byte, or a 0 followed by a scan code for an
 * extended key. feed() drives a state machine whose state outlives the call, so a sequence may
 * arrive one byte at a time. ground() takes bytes outside a sequence; parameters gather in params_
 * until finish_csi() or finish_ss3() translates them. feed_char() takes whole characters, and
 * flush() settles a sequence that was cut short.
 */
#include "platform/keys.h"

#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"

namespace {

// The index is the scan code less 0x10, and zeros fill the codes between the rows: A at index 14
// is 0x1E, Z at index 28 is 0x2C. Because of the zeros the length must come from sizeof, not
// strlen.
const char QWERTY_ROWS[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
constexpr int FIRST_LETTER_SCAN = 0x10;

enum : uint8_t {
    SC_SHIFT_TAB = 0x0F, SC_F1 = 0x3B, SC_HOME = 0x47, SC_UP = 0x48, SC_PGUP = 0x49,
    SC_LEFT = 0x4B, SC_RIGHT = 0x4D, SC_END = 0x4F, SC_DOWN = 0x50, SC_PGDN = 0x51,
    SC_INSERT = 0x52, SC_DELETE = 0x53, SC_SHIFT_F1 = 0x54, SC_CTRL_LEFT = 0x73,
    SC_CTRL_RIGHT = 0x74, SC_CTRL_END = 0x75, SC_ALT_1 = 0x78,
};

void extended(uint8_t scan, std::vector<uint8_t>& out)
{
    out.push_back(0);
    out.push_back(scan);
}

}  // namespace

uint8_t letter_scan_code(char letter)
{
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Without this test a zero letter would match a filler and give 0x1A.
    if (up < 'A' || up > 'Z')
        return 0;
    for (int i = 0; i < static_cast<int>(sizeof QWERTY_ROWS - 1); ++i)
        if (QWERTY_ROWS[i] == up)
            return static_cast<uint8_t>(FIRST_LETTER_SCAN + i);
    return 0;
}

char scan_code_letter(uint8_t scan)
{
    int i = scan - FIRST_LETTER_SCAN;
    if (i < 0 || i >= static_cast<int>(sizeof QWERTY_ROWS - 1))
        return 0;
    return QWERTY_ROWS[i];
}

// Unlike flush(), drops a sequence in progress without output and also forgets a preceding CR.
void KeyDecoder::reset()
{
    state_ = State::Ground;
    params_.clear();
    overflow_ = false;
    after_cr_ = false;
    utf8_have_ = utf8_need_ = 0;
}

void KeyDecoder::ground(uint8_t b, std::vector<uint8_t>& out)
{
    // The mark lasts for one byte: CR LF gives a single 13, while LF alone gives 13 as well.
    bool was_cr = after_cr_;
    after_cr_ = false;
    if (b == 0x1B) {
        state_ = State::Esc;
    } else if (b == 0) {
        state_ = State::Nul;
    } else if (b == '\r') {
        out.push_back(13);
        after_cr_ = true;
    } else if (b == '\n') {
        if (!was_cr)
            out.push_back(13);
    } else if (b == 0x7F) {
        out.push_back(8);
    } else if (b >= 0xC2 && b <= 0xF4) {
        utf8_bytes_[0] = b;
        utf8_have_ = 1;
        // C2 to DF start two bytes, E0 to EF three, F0 to F4 four.
        utf8_need_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        state_ = State::Utf8;
    } else {
        // ASCII, or a byte that cannot start UTF-8: a CP437 byte as it is.
        out.push_back(b);
    }
}

void KeyDecoder::feed(uint8_t b, std::vector<uint8_t>& out)
{
    switch (state_) {
    case State::Ground:
        ground(b, out);
        return;
    case State::Nul:
        state_ = State::Ground;
        if (b != 0)
            extended(b, out);
        return;
    case State::Esc:
        state_ = State::Ground;
        if (b == '[') {
            state_ = State::Csi;
            params_.clear();
            overflow_ = false;
        } else if (b == 'O') {
            state_ = State::Ss3;
            params_.clear();
        } else if (b == 0x1B) {
            out.push_back(27);
        } else if (std::isalpha(b)) {
            // Alt plus a letter arrives as ESC and the letter: ESC a gives 0, 0x1E. [ and O are
            // tested earlier because they open longer sequences.
            extended(letter_scan_code(static_cast<char>(b)), out);
        } else if (b >= '1' && b <= '9') {
            extended(static_cast<uint8_t>(SC_ALT_1 + (b - '1')), out);
        } else if (b == '0') {
            extended(SC_ALT_1 + 9, out);
        } else {
            // No known pair, so Escape counts as a key by itself and the byte is decoded afresh.
            out.push_back(27);
            ground(b, out);
        }
        return;
    case State::Csi:
        // The Linux console sends ESC [ [ and A to E for F1 to F5. The second [ would also pass as
        // a final byte, so this test comes first.
        if (params_.empty() && !overflow_ && b == '[') {
            state_ = State::CsiBracket;
        } else if (b >= 0x20 && b <= 0x3F) {
            // A sequence with more than 16 parameter bytes is still read to its final byte and
            // then dropped whole, so its tail is not taken for typed text.
            if (params_.size() < 16)
                params_ += static_cast<char>(b);
            else
                overflow_ = true;
        } else if (b >= 0x40 && b <= 0x7E) {
            state_ = State::Ground;
            if (!overflow_)
                finish_csi(b, out);
        } else {
            // A control or high byte breaks the sequence off and is decoded afresh, so an ESC here
            // starts a new one.
            state_ = State::Ground;
            ground(b, out);
        }
        return;
    case State::CsiBracket:
        state_ = State::Ground;
        if (b >= 'A' && b <= 'E')
            extended(static_cast<uint8_t>(SC_F1 + (b - 'A')), out);
        return;
    case State::Ss3:
        if (b >= '0' && b <= '9' && params_.size() < 4) {
            params_ += static_cast<char>(b);
            return;
        }
        state_ = State::Ground;
        finish_ss3(b, out);
        return;
    case State::Utf8:
        if (b >= 0x80 && b <= 0xBF) {
            utf8_bytes_[utf8_have_++] = b;
            if (utf8_have_ < utf8_need_)
                return;
            state_ = State::Ground;
            char32_t cp;
            // Example: C3 A9 gives (3 << 6) | 0x29, which is 0xE9.
            if (utf8_need_ == 2)
                cp = ((utf8_bytes_[0] & 0x1Fu) << 6) | (utf8_bytes_[1] & 0x3Fu);
            else if (utf8_need_ == 3)
                cp = ((utf8_bytes_[0] & 0x0Fu) << 12) | ((utf8_bytes_[1] & 0x3Fu) << 6) |
                     (utf8_bytes_[2] & 0x3Fu);
            else
                cp = ((utf8_bytes_[0] & 0x07u) << 18) | ((utf8_bytes_[1] & 0x3Fu) << 12) |
                     ((utf8_bytes_[2] & 0x3Fu) << 6) | (utf8_bytes_[3] & 0x3Fu);
            // Two-byte forms need no overlong test, since C0 and C1 are not accepted as lead
            // bytes.
            bool overlong = (utf8_need_ == 3 && cp < 0x800) || (utf8_need_ == 4 && cp < 0x10000);
            bool invalid = overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
            if (invalid) {
                for (int i = 0; i < utf8_have_; ++i)
                    out.push_back(utf8_bytes_[i]);
            } else {
                uint8_t c = unicode_to_cp437(cp);
                if (c != 0)
                    out.push_back(c);
            }
            return;
        }
        // Not UTF-8 after all: the bytes were CP437.
        state_ = State::Ground;
        for (int i = 0; i < utf8_have_; ++i)
            out.push_back(utf8_bytes_[i]);
        ground(b, out);
        return;
    }
}

void KeyDecoder::feed_char(char32_t ch, std::vector<uint8_t>& out)
{
    if (ch < 0x80) {
        feed(static_cast<uint8_t>(ch), out);
        return;
    }
    // Settling the pending sequence first keeps its output ahead of this character.
    if (state_ != State::Ground)
        flush(out);
    uint8_t c = unicode_to_cp437(ch);
    if (c != 0)
        out.push_back(c);
}

void KeyDecoder::flush(std::vector<uint8_t>& out)
{
    switch (state_) {
    case State::Esc:
        // Only the absence of a next byte tells the Escape key from the start of a sequence.
        out.push_back(27);
        break;
    case State::Csi:
        // ESC [ alone is Alt+[ on most terminals; nothing the program uses.
        break;
    case State::Ss3:
        // ESC O with nothing after it is Alt+O, giving 0, 0x18; feed() alone could not tell it
        // from the start of a function key.
        if (params_.empty())
            extended(letter_scan_code('O'), out);
        break;
    case State::Utf8:
        for (int i = 0; i < utf8_have_; ++i)
            out.push_back(utf8_bytes_[i]);
        break;
    default:
        break;
    }
    state_ = State::Ground;
    params_.clear();
    overflow_ = false;
    utf8_have_ = utf8_need_ = 0;
}

void KeyDecoder::finish_csi(uint8_t final_byte, std::vector<uint8_t>& out)
{
    if (!params_.empty() && (params_[0] == '<' || params_[0] == '?' || params_[0] == '>'))
        return;  // mouse reports and terminal replies
    // A missing number leaves its default: 1;5C gives p1 1 and p2 5, a bare C gives 0 and 1, which
    // is no modifier.
    int p1 = 0, p2 = 1;
    {
        const char* s = params_.c_str();
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        if (end != s)
            p1 = static_cast<int>(v);
        if (*end == ';') {
            const char* s2 = end + 1;
            long m = std::strtol(s2, &end, 10);
            if (end != s2)
                p2 = static_cast<int>(m);
        }
    }
    // The modifier is 1 plus a bit sum with Shift 1, Alt 2 and Ctrl 4, so 5 to 8 all contain Ctrl,
    // while 2 is Shift alone.
    bool ctrl = p2 >= 5 && p2 <= 8;
    bool shift = p2 == 2;
    switch (final_byte) {
    case 'A': extended(SC_UP, out); return;
    case 'B': extended(SC_DOWN, out); return;
    case 'C': extended(ctrl ? SC_CTRL_RIGHT : SC_RIGHT, out); return;
    case 'D': extended(ctrl ? SC_CTRL_LEFT : SC_LEFT, out); return;
    case 'H': extended(SC_HOME, out); return;
    case 'F': extended(ctrl ? SC_CTRL_END : SC_END, out); return;
    case 'P': extended(shift ? SC_SHIFT_F1 : SC_F1, out); return;
    case 'Q': extended(SC_F1 + 1, out); return;
    case 'R': extended(SC_F1 + 2, out); return;
    case 'S': extended(SC_F1 + 3, out); return;
    case 'Z': extended(SC_SHIFT_TAB, out); return;
    case '^':
        if (p1 == 8 || p1 == 4)
            extended(SC_CTRL_END, out);
        return;
    case '~':
        switch (p1) {
        case 1: case 7: extended(SC_HOME, out); return;
        case 2: extended(SC_INSERT, out); return;
        case 3: extended(SC_DELETE, out); return;
        case 4: case 8: extended(ctrl ? SC_CTRL_END : SC_END, out); return;
        case 5: extended(SC_PGUP, out); return;
        case 6: extended(SC_PGDN, out); return;
        case 11: extended(shift ? SC_SHIFT_F1 : SC_F1, out); return;
        case 12: case 13: case 14: case 15:
            // 12 gives 0x3C (F2) and 15 gives 0x3F (F5).
            extended(static_cast<uint8_t>(SC_F1 + p1 - 11), out);
            return;
        case 17: case 18: case 19: case 20: case 21:
            // The terminal numbering skips 16: 17 gives 0x40 (F6) and 21 gives 0x44 (F10).
            extended(static_cast<uint8_t>(SC_F1 + 5 + p1 - 17), out);
            return;
        default:
            return;
        }
    default:
        return;
    }
}

void KeyDecoder::finish_ss3(uint8_t final_byte, std::vector<uint8_t>& out)
{
    // params_ holds only digits here, and the modifier is the whole of it: ESC O 5 C is
    // Ctrl+Right.
    bool ctrl = params_ == "5";
    switch (final_byte) {
    case 'A': extended(SC_UP, out); return;
    case 'B': extended(SC_DOWN, out); return;
    case 'C': extended(ctrl ? SC_CTRL_RIGHT : SC_RIGHT, out); return;
    case 'D': extended(ctrl ? SC_CTRL_LEFT : SC_LEFT, out); return;
    case 'c': extended(SC_CTRL_RIGHT, out); return;
    case 'd': extended(SC_CTRL_LEFT, out); return;
    case 'H': extended(SC_HOME, out); return;
    case 'F': extended(ctrl ? SC_CTRL_END : SC_END, out); return;
    case 'P': extended(params_ == "2" ? SC_SHIFT_F1 : SC_F1, out); return;
    case 'Q': extended(SC_F1 + 1, out); return;
    case 'R': extended(SC_F1 + 2, out); return;
    case 'S': extended(SC_F1 + 3, out); return;
    case 'M': out.push_back(13); return;  // keypad Enter
    default:
        return;
    }
}
