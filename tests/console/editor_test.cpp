/*
 * Feeds scripted keys to the one-line editor and the prompts around it, and lets each call read
 * them until a key ends it. The outcome is then read from the edited string, the returned key, the
 * globals and the console. Screen rows are checked with METHOD_VGA, beeps and prompts through the
 * captured output of METHOD_DOS. insert_mode, edit_aborted, macro_lookup and file_name_popup are
 * globals shared between tests, so they must be set before a call that depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/editor.h"
#include "catalogue/helpers.h"
#include "support/model_keys.h"

namespace {

// insert_mode is cleared before and after each test, because the Insert key changes it beyond the
// end of an edit and a leftover true would turn overtyping into inserting.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_VGA);
        insert_mode = false;
        edit_aborted = false;
        macro_lookup = test_macros;
    }
    void TearDown() override { insert_mode = false; }

    // A letter without a macro is answered with an empty string, not null.
    static const char* test_macros(char letter)
    {
        if (letter == 'H')
            return "hello world";
        return "";
    }

    // Runs edit_line over `text` with the scripted keys; answers the key
    // that ended the edit.
    static KeyCode edit(std::string& text, int max_length, int width, int options, const std::string& keys,
                        int column = 0, int row = 5)
    {
        // The keys must be queued first, since edit_line reads until one of them ends the edit.
        console_script_keys(keys);
        return edit_line(max_length, width, column, row, text, options);
    }

    static std::string row_text(int row, int from, int n) { return console_screen_row(row).substr(from, n); }
};

// 26 + 26 + 8 characters, no two alike, so a piece seen in the window tells where the window
// starts.
const std::string sixty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";

}  // namespace

TEST_F(EditorTest, SixtyCharactersInTwentyColumnsScrollBySix)
{
    ASSERT_EQ(sixty.size(), 60u);
    std::string text = sixty;
    // Twenty steps right reach the window's edge: it moves on by 20 / 3 = 6.
    edit(text, 60, 20, 0, repeat_key(KC_RIGHT, 20) + "\r");
    EXPECT_EQ(row_text(5, 0, 20), sixty.substr(6, 20));
    // End: 6 more each time until the end is inside the window.
    edit(text, 60, 20, 0, key_bytes({KC_END}) + "\r");
    // The window start goes 6, 12 and so on to 42, the first one (42..61) that holds position 60.
    // 18 characters are left there and two blanks fill the 20 columns.
    EXPECT_EQ(row_text(5, 0, 20), sixty.substr(42) + "  ");
    // Home goes back to the start.
    edit(text, 60, 20, EDIT_CURSOR_AT_END, key_bytes({KC_HOME}) + "\r");
    EXPECT_EQ(row_text(5, 0, 20), sixty.substr(0, 20));
    EXPECT_EQ(text, sixty);
}

// A page is 20 - 5 = 15 positions. Typing overwrites here, so the # replaces the character under
// the cursor and its index gives the position away.
TEST_F(EditorTest, PageKeysJumpWidthMinusFive)
{
    std::string text = sixty;
    // PgDn from 0 lands on 15, where the typed character shows it.
    edit(text, 60, 20, 0, key_bytes({KC_PGDN}) + "#\r");
    EXPECT_EQ(text[15], '#');
    text = sixty;
    // The cursor goes 0, 15, 30 and back to 15.
    edit(text, 60, 20, 0, key_bytes({KC_PGDN, KC_PGDN, KC_PGUP}) + "#\r");
    EXPECT_EQ(text[15], '#');
    text = sixty;
    // From 60 PgUp gives 60 - 15 = 45.
    edit(text, 60, 20, EDIT_CURSOR_AT_END, key_bytes({KC_PGDN, KC_PGUP}) + "#\r");
    EXPECT_EQ(text[45], '#');  // PgDn at the end stays at the end
    text = sixty;
    // From 1 the page up would reach -14 and is stopped at 0.
    edit(text, 60, 20, 0, key_bytes({KC_RIGHT, KC_PGUP}) + "#\r");
    EXPECT_EQ(text[0], '#');   // not below 0
}

TEST_F(EditorTest, WordMovesOnABCD)
{
    std::string text = "AB CD";
    // The cursor starts at 5, behind the D, and stops on the blank before the word, not on the C
    // at 3.
    edit(text, 12, 12, EDIT_CURSOR_AT_END, key_bytes({KC_CTRL_LEFT}) + "x\r");
    EXPECT_EQ(text, "ABxCD");  // landed on the blank, position 2
    text = "AB CD";
    edit(text, 12, 12, 0, key_bytes({KC_CTRL_RIGHT}) + "x\r");
    EXPECT_EQ(text, "AB xD");  // the start of the next word, position 3
    text = "AB CD";
    edit(text, 12, 12, 0, key_bytes({KC_CTRL_RIGHT, KC_CTRL_RIGHT}) + "x\r");
    EXPECT_EQ(text, "AB CDx");  // then the end
}

TEST_F(EditorTest, MovesThatCannotMoveAreReturnedWithReturnMoves)
{
    struct Case {
        uint16_t key;
        int options;
        KeyCode result;
    };
    const Case cases[] = {
        {KC_HOME, EDIT_RETURN_MOVES, KC_HOME},
        {KC_LEFT, EDIT_RETURN_MOVES, KC_LEFT},
        {KC_CTRL_LEFT, EDIT_RETURN_MOVES, KC_CTRL_LEFT},
        {KC_UP, EDIT_RETURN_MOVES, KC_UP},
        {KC_DOWN, EDIT_RETURN_MOVES, KC_DOWN},
        {KC_UP, 0, KC_ENTER},      // ignored, then Enter
        {KC_LEFT, 0, KC_ENTER},
        {KC_F1, 0, KC_F1},         // unhandled extended key ends the edit
        {KC_F1, EDIT_BEEP_CONTROLS, KC_ENTER},
        {KC_CTRL_A, 0, KC_CTRL_A},
        {KC_CTRL_R, EDIT_BEEP_CONTROLS, KC_CTRL_R},
        {KC_TAB, EDIT_TAB_RETURNS, KC_TAB},
        {KC_ESC, 0, KC_ESC},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_VGA);  // drops the Enter a returned key left unread
        std::string text = "AB";
        // The Enter behind the key ends the edit when the key itself did not, so a result of
        // KC_ENTER means the key was swallowed.
        EXPECT_EQ(edit(text, 12, 12, c.options, key_bytes({c.key}) + "\r"), c.result) << std::hex << c.key;
        EXPECT_EQ(edit_aborted, c.result == KC_ESC);
    }
    console_test_reset(METHOD_VGA);
    std::string text = "AB";
    // No Enter follows here: the move has to end the edit by itself, or the script would run out.
    EXPECT_EQ(edit(text, 12, 12, EDIT_RETURN_MOVES | EDIT_CURSOR_AT_END, key_bytes({KC_END})), KC_END);
    EXPECT_EQ(edit(text, 12, 12, EDIT_RETURN_MOVES | EDIT_CURSOR_AT_END, key_bytes({KC_RIGHT})), KC_RIGHT);
    // Two steps take the cursor from 0 to 2, behind the B; the third cannot move and is returned.
    EXPECT_EQ(edit(text, 12, 12, EDIT_RETURN_MOVES, key_bytes({KC_RIGHT, KC_RIGHT, KC_RIGHT})), KC_RIGHT);
}

TEST_F(EditorTest, OvertypeAndInsert)
{
    // With this method the beep shows up in the captured output as a bell character that can be
    // searched for.
    console_test_reset(METHOD_DOS);
    std::string text = "ABC";
    console_clear_capture();
    edit(text, 5, 5, EDIT_CURSOR_AT_END, "DE\r");
    EXPECT_EQ(text, "ABCDE");
    EXPECT_EQ(console_captured_output().find('\a'), std::string::npos);
    // The text is full and the cursor behind it, so the F is refused. The capture is not cleared
    // in between: the check above found no bell, so this one belongs to the F.
    edit(text, 5, 5, EDIT_CURSOR_AT_END, "F\r");
    EXPECT_EQ(text, "ABCDE");
    EXPECT_NE(console_captured_output().find('\a'), std::string::npos);

    text = "ABCDE";
    edit(text, 5, 5, 0, "xy\r");
    EXPECT_EQ(text, "xyCDE");  // overtype replaces

    insert_mode = true;
    text = "ABCDE";
    edit(text, 5, 5, 0, "x\r");
    EXPECT_EQ(text, "xABCD");  // full: the last character drops off
    text = "AB";
    edit(text, 5, 5, EDIT_CURSOR_AT_END, key_bytes({KC_LEFT}) + "x\r");
    EXPECT_EQ(text, "AxB");
    // Insert toggles the mode and shows it on the last row.
    console_test_reset(METHOD_VGA);
    insert_mode = false;
    text = "AB";
    // The x goes in front of the A; overtyping would have given xB.
    edit(text, 5, 5, 0, key_bytes({KC_INSERT}) + "x\r");
    EXPECT_TRUE(insert_mode);
    EXPECT_EQ(text, "xAB");
    EXPECT_NE(console_screen_row(24).find(" INSERT  ON "), std::string::npos);
}

TEST_F(EditorTest, DeleteBackspaceAndCtrlEnd)
{
    std::string text = "ABCDEF";
    // The three edits build on the same text. Right goes to 1, and Delete takes the B under the
    // cursor.
    edit(text, 12, 12, 0, key_bytes({KC_RIGHT, KC_DELETE}) + "\r");
    EXPECT_EQ(text, "ACDEF");
    edit(text, 12, 12, EDIT_CURSOR_AT_END, key_bytes({KC_BACKSPACE, KC_BACKSPACE}) + "\r");
    EXPECT_EQ(text, "ACD");
    // Backspace at 0 does nothing; after Right, Ctrl-End cuts from position 1 on.
    edit(text, 12, 12, 0, key_bytes({KC_BACKSPACE, KC_RIGHT, KC_CTRL_END}) + "\r");
    EXPECT_EQ(text, "A");
    EXPECT_EQ(row_text(5, 0, 12), "A           ");
}

TEST_F(EditorTest, BlankPlaceholderStaysUntilTheFirstKey)
{
    goto_xy(10, 7);
    put_text("(none)");
    std::string text;
    edit(text, 20, 20, EDIT_BLANK_PLACEHOLDER, "\r", 10, 7);
    EXPECT_EQ(text, "");
    EXPECT_EQ(row_text(7, 10, 6), "(none)");
    // The first typed key clears the field; without that the row would read "abone)".
    edit(text, 20, 20, EDIT_BLANK_PLACEHOLDER, "ab\r", 10, 7);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(row_text(7, 10, 8), "ab      ");
}

TEST_F(EditorTest, AltLetterInsertsTheMacroCutToTheRoomLeft)
{
    std::string text = "AB";
    // The edit starts at position 0, yet the macro goes behind AB. 8 - 2 = 6 characters fit, so
    // "hello world" is cut to its first six, blank included, and EDIT_UPPER applies to it as to
    // typed letters.
    edit(text, 8, 8, EDIT_MACROS | EDIT_UPPER, key_bytes({alt_key('H')}) + "\r");
    EXPECT_EQ(text, "ABHELLO ");
    text = "";
    edit(text, 20, 20, EDIT_MACROS, key_bytes({alt_key('H')}) + "!\r");
    EXPECT_EQ(text, "hello world!");  // the cursor is after the macro
    text = "x";
    EXPECT_EQ(edit(text, 20, 20, 0, key_bytes({alt_key('H')})), alt_key('H'));  // no macros: returned
    text = "x";
    // EDIT_RETURN_EXTENDED wins over EDIT_MACROS, so the key ends the edit and no macro is
    // inserted.
    EXPECT_EQ(edit(text, 20, 20, EDIT_MACROS | EDIT_RETURN_EXTENDED, key_bytes({alt_key('H')})), alt_key('H'));
    EXPECT_EQ(text, "x");
}

TEST_F(EditorTest, UpperCaseOption)
{
    std::string text;
    edit(text, 12, 12, EDIT_UPPER, "abc.txt\r");
    EXPECT_EQ(text, "ABC.TXT");
}

// 42 is the value answered for empty or bad input. Enter alone takes it without an error, while a
// stray letter or even a trailing blank sets number_error and beeps.
TEST_F(EditorTest, GetNumber)
{
    struct Case {
        std::string keys;
        int32_t result;
        bool error;
    };
    const Case cases[] = {
        {"17\r", 17, false}, {"\r", 42, false}, {"-5\r", -5, false},
        {"5x\r", 42, true},  {"x\r", 42, true}, {"5 \r", 42, true},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_DOS);
        console_script_keys(c.keys);
        EXPECT_EQ(get_number(42, 6), c.result) << c.keys;
        EXPECT_EQ(number_error, c.error) << c.keys;
        EXPECT_EQ(console_captured_output().find('\a') != std::string::npos, c.error) << c.keys;
    }
}

TEST_F(EditorTest, GetnameReturnsNoneForEmptyOrCancelled)
{
    console_test_reset(METHOD_DOS);
    console_script_keys("abc\r");
    HeapString s = getname(10, true, nullptr);
    ASSERT_TRUE(s.present());
    EXPECT_STREQ(s.get(), "ABC");

    console_script_keys("\r");
    EXPECT_FALSE(getname(10, false, nullptr).present());

    console_script_keys("\r");
    HeapString kept = getname(3, false, "default");
    EXPECT_STREQ(kept.get(), "def");  // the default is cut to the maximum

    console_clear_capture();
    console_script_keys("xyz" + key_bytes({KC_ESC}));
    // Esc drops both the typed xyz and the default, so a cancel differs from an accepted default.
    EXPECT_FALSE(getname(10, false, "old").present());
    EXPECT_TRUE(edit_aborted);
    EXPECT_NE(console_captured_text().find("*** Command aborted ***"), std::string::npos);
}

TEST_F(EditorTest, DateLimits)
{
    console_test_reset(METHOD_DOS);
    console_script_keys("1/2/3\r");
    // The order is month, day, year. A year of 3 is taken as 2003, while 90 and 95 below become
    // 1990 and 1995.
    EXPECT_EQ(read_date_limit("earliest", 0), dos_date(2003, 1, 2));
    EXPECT_NE(console_captured_text().find("Enter earliest date (mm/dd/yy): (no limit)"), std::string::npos);

    console_script_keys("12/31/1999\r");
    EXPECT_EQ(read_date_limit("latest", 0xFFFF), dos_date(1999, 12, 31));

    console_script_keys("\r");
    EXPECT_EQ(read_date_limit("latest", 0xFFFF), 0xFFFF);

    console_clear_capture();
    // 1/2 has no year and 13/1/90 no valid month; each brings the message and another try, until
    // 3/4/95 is accepted.
    console_script_keys("1/2\r13/1/90\r3/4/95\r");
    EXPECT_EQ(read_date_limit("earliest", 0), dos_date(1995, 3, 4));
    std::string out = console_captured_text();
    std::size_t first = out.find("Invalid date");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("Invalid date", first + 1), std::string::npos);  // month 13 too

    uint16_t earliest = 1, latest = 2;
    console_script_keys("1/1/90\r" + key_bytes({KC_ESC}));
    // Esc at the second prompt answers 1 and leaves earliest at its old value, although a date for
    // it was already entered.
    EXPECT_EQ(read_date_range(earliest, latest), 1);
    EXPECT_EQ(earliest, 1);
    console_script_keys("1/1/90\r\r");
    EXPECT_EQ(read_date_range(earliest, latest), 0);
    EXPECT_EQ(earliest, dos_date(1990, 1, 1));
    EXPECT_EQ(latest, 0xFFFF);
}

TEST_F(EditorTest, FileNamePromptWithoutPopupIgnoresTab)
{
    console_test_reset(METHOD_DOS);
    file_name_popup = nullptr;
    std::string name = "KATALOGR.CNF";
    // Ctrl-End at position 0 empties the old name. Tab does not end the edit, as the typed name
    // still arrives.
    console_script_keys(key_bytes({KC_CTRL_END, KC_TAB}) + "new.cnf\r");
    EXPECT_EQ(prompt_file_name(PROMPT_CONFIG_INPUT, name), KC_ENTER);
    EXPECT_EQ(name, "NEW.CNF");
    std::string out = console_captured_text();
    EXPECT_NE(out.find("Enter/edit input configuration file name or ESC:"), std::string::npos);
    EXPECT_NE(console_captured_output().find('\a'), std::string::npos);  // Tab beeps
}

TEST_F(EditorTest, FileNamePromptOpensThePopupOnTab)
{
    console_test_reset(METHOD_DOS);
    // The popup changes the name through the reference. The edit then goes on with the new name,
    // so the Enter is still needed to accept it.
    file_name_popup = [](std::string& name) { name = "C:\\CHOSEN.DIR"; };
    std::string name = "OLD.DIR";
    console_script_keys(key_bytes({KC_TAB}) + "\r");
    EXPECT_EQ(prompt_file_name(PROMPT_DATABASE_OUTPUT, name), KC_ENTER);
    EXPECT_EQ(name, "C:\\CHOSEN.DIR");
    EXPECT_NE(console_captured_text().find("Enter/edit output database file name, TAB popup, or ESC:"),
              std::string::npos);
    // The pointer is global; left set, it would open this popup in later tests too.
    file_name_popup = nullptr;
}
