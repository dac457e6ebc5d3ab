/*
 * Runs menus on scripted keys and checks where the bar rests, which actions ran, what the settings
 * hold and what was painted. A menu is an array of records whose first one, the title, keeps the
 * bar's position in bar_offset; link_menu has to connect the records before run_menu walks them.
 * The action handler notes its calls in g_actions, and settings write through pointers into the
 * globals below. Most keys go through run, which ends when the script is empty, so one menu can be
 * run several times and goes on from its last bar position.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/menu.h"

namespace {

std::vector<std::pair<int, int>> g_actions;
// What the handler answers for code 99, the exit item: 0 lets the menu close, 1 keeps it open.
int g_exit_answer = 0;

int record_action(int code, int argument)
{
    g_actions.emplace_back(code, argument);
    return code == 99 ? g_exit_answer : 0;
}

uint16_t g_number = 7;
uint16_t g_toggle = 0;
uint16_t g_choice = 0;
char g_drive = 'A';
char g_drive_copy = 'A';
// The empty string marks the end of the list, so the choices are 0 to 2.
const char* const CHOICES[] = {"one", "two", "three", ""};

// A two-column menu: actions on the left, settings on the right, a text line
// between them that the bar may never rest on.
std::vector<MenuItem> test_menu(bool with_exit)
{
    // Columns count from the middle of an 80-column screen: the box from -30 to 29 covers columns
    // 10 to 69, and a value at 20 starts in column 60. Rows count from the top.
    std::vector<MenuItem> m = {
        menu_title("Test Menu", -5, 1, -30, 0, 29, 10, 1),
        menu_entry(MK_ACTION, "Alpha", 'A', -25, 3, nullptr, 1, 11),   // 1
        menu_entry(MK_ACTION, "Beta", 'B', -25, 4, nullptr, 2, 22),    // 2
        menu_label("-- a line --", -25, 5),                            // 3
        menu_entry(MK_ACTION, "Gamma", 'G', -25, 6, nullptr, 3, 33),   // 4
        menu_setting(MK_NUMBER, "Number", 'N', 2, 3, 20, 5, &g_number),             // 5
        menu_setting(MK_TOGGLE, "Toggle", 'T', 2, 4, 20, 3, &g_toggle),             // 6
        menu_setting(MK_CHOICE, "Choice", 'C', 2, 5, 20, 6, const_cast<char**>(CHOICES), &g_choice),  // 7
        menu_setting(MK_DRIVE, "Drive", 'D', 2, 6, 20, 1, &g_drive, &g_drive_copy),  // 8
        menu_entry(MK_ACTION, "Digit 5 item", '5', 2, 7, nullptr, 5, 0),             // 9
    };
    if (with_exit)
        m.push_back(menu_entry(MK_EXIT, "Leave", 'L', 2, 8, nullptr, 99, 0));  // 10
    // Linking comes after the optional exit item, which would otherwise have no links.
    link_menu(m.data(), static_cast<int>(m.size()));
    return m;
}

// The bar's row: where the selector attribute is painted.
int bar_row()
{
    // Goes from the top down and takes the first hit; -1 means the bar is not on the screen.
    for (int r = 0; r < console.rows; ++r)
        for (int c = 0; c < console.columns; ++c)
            if (console_screen_attr(c, r) == console.selector_attr)
                return r;
    return -1;
}

void run(std::vector<MenuItem>& m, const std::string& keys)
{
    console_script_keys(keys);
    // Running out of keys is the normal end for a menu that is still open. A menu that closes by
    // itself returns the same way, so tests that must tell the two apart call run_menu directly.
    try {
        run_menu(m.data(), false);
    } catch (const ConsoleScriptEnd&) {
    }
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_VGA);
        set_menu_action_handler(record_action);
        g_actions.clear();
        g_exit_answer = 0;
        g_number = 7;
        g_toggle = 0;
        g_choice = 0;
        g_drive = g_drive_copy = 'A';
    }
    void TearDown() override { set_menu_action_handler(nullptr); }
};

// The arrow, Home and End keys as a terminal sends them.
const char UP[] = "\x1b[A", DOWN[] = "\x1b[B", LEFT[] = "\x1b[D", RIGHT[] = "\x1b[C";
const char HOME[] = "\x1b[H", END[] = "\x1b[F";

}  // namespace

TEST_F(MenuTest, ArrowsFollowTheLinksAndNeverRestOnTextLines)
{
    auto m = test_menu(false);
    // An empty script still draws the menu before the first key is asked for.
    run(m, "");
    EXPECT_EQ(bar_row(), 3);
    run(m, std::string(DOWN) + DOWN);  // Beta, then Gamma: the text line is skipped
    EXPECT_EQ(m[0].bar_offset, 4);
    EXPECT_EQ(bar_row(), 6);
    run(m, RIGHT);
    EXPECT_EQ(m[0].bar_offset, 8);  // the nearest row of the next column
    run(m, END);
    EXPECT_EQ(m[0].bar_offset, 9);
    run(m, HOME);
    EXPECT_EQ(m[0].bar_offset, 1);
    run(m, UP);
    EXPECT_EQ(m[0].bar_offset, 9);  // runs on from the first column's top
    // From record 9 on row 7 the nearest row on the left is Gamma's, row 6.
    run(m, LEFT);
    EXPECT_EQ(m[0].bar_offset, 4);

    // A link that names a text line is refused: the bar stays.
    m[2].down = 3;
    m[0].bar_offset = 2;
    run(m, DOWN);
    EXPECT_EQ(m[0].bar_offset, 2);
    EXPECT_TRUE(g_actions.empty());
}

TEST_F(MenuTest, HomeSkipsLeadingTextLinesAndEndTakesTheLastRecord)
{
    // Record 1 is a text line, so the bar starts on record 2, as the title's last argument says.
    std::vector<MenuItem> m = {
        menu_title("T", 0, 1, -10, 0, 10, 8, 2),
        menu_label("label", -5, 2),
        menu_entry(MK_ACTION, "One", 'O', -5, 3, nullptr, 1, 0),
        menu_entry(MK_ACTION, "Two", 'W', -5, 4, nullptr, 2, 0),
    };
    link_menu(m.data(), static_cast<int>(m.size()));
    run(m, END);
    EXPECT_EQ(m[0].bar_offset, 3);
    run(m, HOME);
    EXPECT_EQ(m[0].bar_offset, 2);
}

TEST_F(MenuTest, EnterRunsTheActionAndMovesDownHotKeyStays)
{
    auto m = test_menu(false);
    run(m, "\r");
    // The code and the argument come from the menu entry: 1 and 11 for Alpha.
    EXPECT_EQ(g_actions, (std::vector<std::pair<int, int>>{{1, 11}}));
    EXPECT_EQ(m[0].bar_offset, 2);
    run(m, "g");
    EXPECT_EQ(g_actions.back(), std::make_pair(3, 33));
    EXPECT_EQ(m[0].bar_offset, 4);  // a hot key on an action leaves the bar there
    run(m, " ");
    EXPECT_EQ(g_actions.back(), std::make_pair(3, 33));
    EXPECT_EQ(m[0].bar_offset, 4);
}

TEST_F(MenuTest, SettingsChangeInPlace)
{
    auto m = test_menu(false);
    run(m, "t");  // hot key on a toggle: toggled, bar moves down
    EXPECT_EQ(g_toggle, 1);
    EXPECT_EQ(m[0].bar_offset, 7);
    EXPECT_EQ(console_screen_row(4).substr(60, 3), "YES");
    // The choice goes from 0 to 1 to 2.
    run(m, "cc");  // a second press advances the choice again, the bar stays
    EXPECT_EQ(g_choice, 2);
    EXPECT_EQ(m[0].bar_offset, 7);
    run(m, "c");
    EXPECT_EQ(g_choice, 0);  // after the last entry, the first
    EXPECT_EQ(console_screen_row(5).substr(60, 6), "one   ");

    run(m, "dq");  // a drive letter, kept in both variables
    EXPECT_EQ(g_drive, 'Q');
    EXPECT_EQ(g_drive_copy, 'Q');
    int beeps = console_beep_count();
    // The d opens the drive item, so the 5 is taken as an answer to it and not as the hot key of
    // record 9.
    run(m, "d5");  // no letter: refused with a beep, nothing stored
    EXPECT_EQ(g_drive, 'Q');
    EXPECT_GT(console_beep_count(), beeps);
}

TEST_F(MenuTest, TypedDigitStartsTheNumberEditorUnlessItIsAHotKey)
{
    auto m = test_menu(false);
    m[0].bar_offset = 5;
    // The 4 opens the editor and is also its first digit, so the result is 42 and not 2.
    run(m, "42\r");
    EXPECT_EQ(g_number, 42);
    m[0].bar_offset = 5;
    run(m, "5");  // the hot key of "Digit 5 item"
    EXPECT_EQ(g_actions.back(), std::make_pair(5, 0));
    EXPECT_EQ(g_number, 42);
    m[0].bar_offset = 5;
    run(m, "4x\r");  // not a number: refused, value kept
    EXPECT_EQ(g_number, 42);
}

TEST_F(MenuTest, NumbersOutsideTheSettingAreRefusedOrCutToTheBound)
{
    uint16_t bounded = 10;
    auto m = test_menu(false);
    m[6] = menu_setting(MK_BOUNDED_NUMBER, "Bounded", 'T', 2, 4, 20, 6, &bounded, nullptr, 1023);
    // The new record 6 replaced the old one together with its links, so the menu is linked again.
    link_menu(m.data(), static_cast<int>(m.size()));
    // The cases build on each other, so g_number stays 40000 after the first. 65600 - 65536 is 64,
    // which lies under the bound of 1023; the number must therefore be compared before it is
    // narrowed to 16 bits. A negative number is refused, not raised to 0.
    struct Case {
        int item;
        const char* typed;
        uint16_t number, bounded;
        bool beeps;
    } cases[] = {
        {5, "40000\r", 40000, 10, false},
        {5, "70000\r", 40000, 10, true},   // would wrap to 4464
        {5, "-1\r", 40000, 10, true},      // would wrap to 65535
        {6, "2000\r", 40000, 1023, false},
        {6, "65600\r", 40000, 1023, false}, // cut to the bound, not wrapped under it
        {6, "-5\r", 40000, 1023, true},
    };
    for (const Case& c : cases) {
        m[0].bar_offset = static_cast<uint8_t>(c.item);
        int beeps = console_beep_count();
        run(m, c.typed);
        EXPECT_EQ(g_number, c.number) << c.typed;
        EXPECT_EQ(bounded, c.bounded) << c.typed;
        EXPECT_EQ(console_beep_count() > beeps, c.beeps) << c.typed;
    }
    // An unsigned value is shown as such.
    EXPECT_EQ(console_screen_row(3).substr(60, 5), "40000");
}

TEST_F(MenuTest, LetterThatIsNoHotKeyOnAToggleBeeps)
{
    auto m = test_menu(false);
    m[0].bar_offset = 6;
    int beeps = console_beep_count();
    run(m, "z");
    EXPECT_EQ(g_toggle, 0);
    // Exactly one beep for the refused letter; the extended key below must not add another.
    EXPECT_EQ(console_beep_count(), beeps + 1);
    run(m, "\x1b[24~");  // an extended key with no meaning is ignored quietly
    EXPECT_EQ(console_beep_count(), beeps + 1);
}

TEST_F(MenuTest, EscWithoutExitItemLeavesWithoutRunningAnything)
{
    auto m = test_menu(false);
    // Two ESC bytes are one Esc key. The a behind them must stay unread, which shows that the menu
    // closed on Esc.
    console_script_keys("\x1b\x1b" "a");
    run_menu(m.data(), false);  // returns, does not throw
    EXPECT_TRUE(g_actions.empty());
    EXPECT_EQ(console_script_remaining(), 1u);
}

TEST_F(MenuTest, EscRunsTheExitItemAndAnAnswerOfOneKeepsTheMenu)
{
    auto m = test_menu(true);
    g_exit_answer = 1;
    // The answer 1 keeps the menu open, so it goes on reading until the script runs out.
    run(m, "\x1b\x1b");
    EXPECT_EQ(g_actions, (std::vector<std::pair<int, int>>{{99, 0}}));  // still in the menu

    g_actions.clear();
    g_exit_answer = 0;
    console_script_keys("\x1b\x1b" "a");
    run_menu(m.data(), false);
    EXPECT_EQ(g_actions, (std::vector<std::pair<int, int>>{{99, 0}}));
    EXPECT_EQ(console_script_remaining(), 1u);

    // An exit item without a code just leaves.
    m[10].code = 0;
    // Also drops the a that the last run left unread. With code 0 the handler is not called.
    console_test_reset(METHOD_VGA);
    g_actions.clear();
    console_script_keys("l");
    run_menu(m.data(), false);
    EXPECT_TRUE(g_actions.empty());
}

TEST_F(MenuTest, SubmenuReturnsToTheItemLastUsed)
{
    std::vector<MenuItem> sub = {
        menu_title("Sub", 0, 1, -10, 0, 10, 6, 1),
        menu_entry(MK_ACTION, "First", 'F', -5, 3, nullptr, 1, 0),
        menu_entry(MK_ACTION, "Second", 'S', -5, 4, nullptr, 2, 0),
        menu_entry(MK_EXIT, "Return", 'R', -5, 5),
    };
    link_menu(sub.data(), static_cast<int>(sub.size()));
    // The submenu entry points into sub, so sub must outlive top and must not grow after this.
    std::vector<MenuItem> top = {
        menu_title("Top", 0, 1, -10, 0, 10, 6, 1),
        menu_entry(MK_SUBMENU, "Open", 'O', -5, 3, sub.data()),
    };
    link_menu(top.data(), static_cast<int>(top.size()));
    // Opens the submenu, moves down to Second and leaves with the hot key of Return. The exit item
    // is not remembered, so the bar comes back to record 2.
    run(top, "o\x1b[Br");
    EXPECT_EQ(sub[0].bar_offset, 2);
    run(top, "o");
    EXPECT_EQ(bar_row(), 4);
}

TEST_F(MenuTest, BoxShadowAndHotLetterInAVideoMethod)
{
    auto m = test_menu(false);
    run(m, "");
    std::string top = console_screen_row(0);
    EXPECT_EQ(top.substr(10, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(top[69], '\xBB');
    EXPECT_EQ(console_screen_row(5)[10], '\xBA');
    EXPECT_EQ(console_screen_row(10)[10], '\xC8');
    EXPECT_EQ(console_screen_attr(70, 5), 0);   // shadow right of the box
    EXPECT_EQ(console_screen_attr(12, 11), 0);  // and below it
    // The box ends on row 10 and its shadow on row 11, so output starts on row 12.
    EXPECT_EQ(console.menu_bottom, 12);
    EXPECT_EQ(console.scroll_top, 12);
    // "Beta": the hot letter is highlighted, the rest normal.
    EXPECT_EQ(console_screen_attr(15, 4), console.highlight_attr);
    EXPECT_EQ(console_screen_attr(16, 4), console.normal_attr);
}

TEST_F(MenuTest, StreamMethodHasNoBoxAndMessagesStartBelowTheLastRow)
{
    console_test_reset(METHOD_DOS);
    auto m = test_menu(false);
    run(m, "");
    std::string out = console_captured_output();
    EXPECT_EQ(out.find('\xC9'), std::string::npos);
    EXPECT_EQ(out.find('\xBA'), std::string::npos);
    EXPECT_NE(console_captured_text().find("Gamma"), std::string::npos);
    // With no shadow the first free row is 11, right below the menu's last row.
    EXPECT_EQ(console.menu_bottom, 11);
    EXPECT_EQ(console.message_row, 11);
}

// A global, because the hook is a lambda without captures and cannot reach a local.
std::vector<std::string> g_below_menu;

TEST_F(MenuTest, ActionOutputStaysUntilTheNextActionClearsIt)
{
    set_menu_action_handler([](int code, int) {
        if (code == 1)
            put_line("output of alpha");
        return 0;
    });
    // The hook runs before each wait for a key: before a, before b and before the read that finds
    // the script empty. Row 12 is the first row below the menu.
    set_menu_idle_hook([] { g_below_menu.push_back(console_screen_row(12).substr(0, 15)); });
    g_below_menu.clear();
    auto m = test_menu(false);
    console_script_keys("ab");
    try {
        run_menu(m.data(), true);
    } catch (const ConsoleScriptEnd&) {
    }
    set_menu_idle_hook(nullptr);
    std::string blank(15, ' ');
    // Beta prints nothing, so the last blank shows that starting an action clears the old output.
    EXPECT_EQ(g_below_menu, (std::vector<std::string>{blank, "output of alpha", blank}));
    EXPECT_TRUE(console.menu_drawn);
}

TEST_F(MenuTest, UndefinedKindLeavesTheMenu)
{
    auto m = test_menu(false);
    // No case exists for kind 42. The menu then prints its message on the item's row and returns
    // instead of waiting for another key.
    m[1].kind = 42;
    console_script_keys("a");
    run_menu(m.data(), false);
    EXPECT_NE(console_screen_row(3).find("Undefined case in menu_do"), std::string::npos);
}
