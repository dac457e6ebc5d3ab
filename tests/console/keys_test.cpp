/*
 * Decodes scripted terminal bytes into PC key codes and compares the keys with the expected ones.
 * A table covers the known sequences, a second test the mapping between letters and Alt keys, and
 * a third feeds pseudo-random bytes to the decoder. Both byte tests go through keys_of, which
 * resets the console for each script so that no bytes carry over.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/keys.h"

namespace {

// Every key the script yields, until it runs out.
std::vector<KeyCode> keys_of(const std::string& script)
{
    console_test_reset();
    console.ibm_fkeys = false;
    console_script_keys(script);
    std::vector<KeyCode> keys;
    try {
        // The loop has no other way out than the exception get_key raises when the script is used
        // up. The vector lives outside the try block, so the keys read so far survive it.
        for (;;)
            keys.push_back(get_key());
    } catch (const ConsoleScriptEnd&) {
    }
    return keys;
}

}  // namespace

TEST(KeyDecoder, TerminalSequencesBecomePcKeys)
{
    // bytes is a std::string built with a length where it holds a zero byte. Literals such as
    // "\x1b" "a" are split because a hex escape would otherwise swallow the a as another digit.
    // Two ESC bytes in a row make one Esc key, and CR LF makes one Enter.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<KeyCode> keys;
    } cases[] = {
        {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {KC_UP, KC_DOWN, KC_RIGHT, KC_LEFT}},
        {"application cursor keys", "\x1bOA\x1bOD", {KC_UP, KC_LEFT}},
        {"home end", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {KC_HOME, KC_END, KC_HOME, KC_END, KC_HOME, KC_END}},
        {"page insert delete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {KC_PGUP, KC_PGDN, KC_INSERT, KC_DELETE}},
        {"function keys", "\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~\x1b[[A\x1b[[E",
         {KC_F1, KC_F4, KC_F5, KC_F6, KC_F10, KC_F1, KC_F5}},
        {"shift-F1", "\x1b[1;2P\x1bO2P", {KC_SHIFT_F1, KC_SHIFT_F1}},
        {"ctrl moves", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1bOd\x1b[8^",
         {KC_CTRL_LEFT, KC_CTRL_RIGHT, KC_CTRL_END, KC_CTRL_LEFT, KC_CTRL_END}},
        {"alt letters", "\x1bq\x1bZ\x1b" "a", {alt_key('Q'), alt_key('Z'), alt_key('A')}},
        {"esc forms", "\x1b\x1b" "a\x1b\r\x1b", {KC_ESC, 'a', KC_ESC, KC_ENTER, KC_ESC}},
        {"enter forms", "\r\n\n\r", {KC_ENTER, KC_ENTER, KC_ENTER}},
        {"delete is backspace", "\x7f", {KC_BACKSPACE}},
        {"raw scan code", std::string("\0\x48", 2), {KC_UP}},
        {"utf-8 to cp437", "\xc3\xa9\xe2\x95\x94\xe2\x82\xac", {0x82, 0xC9, '?'}},
        {"bytes that are no utf-8 stay cp437", "\x82\xc3x", {0x82, 0xC3, 'x'}},
        {"unknown sequences vanish", "\x1b[99~\x1b[?1;2c\x1b[<0;3;4Mk", {'k'}},
        {"shift-tab", "\x1b[Z", {KC_SHIFT_TAB}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, AltKeysAndLettersMapBothWays)
{
    // An Alt key has the scan code in its high byte and zero below: A is 0x1E, so 0x1E00. Both
    // letter cases give the same key, and a character that is no letter gives 0.
    EXPECT_EQ(alt_key('A'), 0x1E00);
    EXPECT_EQ(alt_key('q'), 0x1000);
    EXPECT_EQ(alt_key('M'), 0x3200);
    EXPECT_EQ(alt_key('1'), 0);
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(alt_letter(alt_key(c)), c);
    EXPECT_EQ(alt_letter(KC_UP), 0);
    EXPECT_EQ(alt_letter('A'), 0);
}

TEST(KeyDecoder, AnyByteSequenceEndsInKeysOrNothing)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        int n = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            // Lean on the bytes that start sequences.
            unsigned r = rng() % 8;
            // Three values of r in eight pick ESC, [ or zero; the other five take a random byte.
            bytes += r == 0 ? '\x1b' : r == 1 ? '[' : r == 2 ? '\0' : static_cast<char>(rng());
        }
        std::vector<KeyCode> keys = keys_of(bytes);
        // A key uses up at least one byte, so there can never be more keys than bytes.
        EXPECT_LE(keys.size(), bytes.size()) << round;
    }
    // A long run of parameters is dropped as one unknown sequence.
    EXPECT_EQ(keys_of("\x1b[" + std::string(5000, '1') + "~x"), std::vector<KeyCode>{'x'});
}
