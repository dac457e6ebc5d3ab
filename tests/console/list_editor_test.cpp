/*
 * Drives get_list through scripted keys in its two forms, prompting line by line or editing in a
 * full-screen grid, and compares the list it returns. The list is moved in and the result moved
 * out, so a test looks at the returned list and not at the one it passed. Line mode can hand over
 * to the grid, on Tab or when the list reaches a hundred entries. In the grid, keys go to the
 * entry's text first, and a move that cannot be made there becomes a move between entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/editor.h"
#include "support/model_keys.h"

namespace {

FileSpecList make_list(std::initializer_list<const char*> specs)
{
    FileSpecList list;
    for (const char* s : specs)
        list.append_spec(s);
    return list;
}

// The dot is added even when the extension is empty, so an entry X without one reads "X.".
std::vector<std::string> texts(const FileSpecList& list)
{
    std::vector<std::string> out;
    for (const FileSpec* s = list.first(); s; s = s->next)
        out.push_back(std::string(s->name) + "." + s->ext);
    return out;
}

using Texts = std::vector<std::string>;

class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_VGA);
        insert_mode = false;
        edit_aborted = false;
    }
    // Passing true starts get_list in the grid at once, without the line prompts.
    static FileSpecList grid(FileSpecList list, const std::string& keys)
    {
        console_script_keys(keys);
        return get_list(std::move(list), true);
    }
};

}  // namespace

TEST_F(ListEditorTest, LineModeBuildsANewList)
{
    console_test_reset(METHOD_DOS);
    // The empty third line ends the input. The typed names replace the incoming list instead of
    // being added to it.
    console_script_keys("*.txt\rcommand.com\r\r");
    FileSpecList list = get_list(make_list({"OLD.X"}), false);
    EXPECT_EQ(texts(list), (Texts{"*.TXT", "COMMAND.COM"}));
    EXPECT_NE(console_captured_text().find("Hit TAB to edit filespec's in full-screen display"), std::string::npos);
    EXPECT_NE(console_captured_text().find("Filespec:"), std::string::npos);
}

TEST_F(ListEditorTest, LineModeImmediateEnterGivesAnEmptyList)
{
    console_test_reset(METHOD_DOS);
    console_script_keys("\r");
    // The result is empty, not the incoming OLD.X: Enter alone is a valid answer, unlike Esc.
    EXPECT_TRUE(get_list(make_list({"OLD.X"}), false).empty());
}

TEST_F(ListEditorTest, LineModeEscKeepsTheCallersList)
{
    console_test_reset(METHOD_DOS);
    // A.B was already accepted when Esc comes, and it is dropped as well.
    console_script_keys("A.B\r" + key_bytes({KC_ESC}));
    FileSpecList list = get_list(make_list({"OLD.X"}), false);
    EXPECT_TRUE(edit_aborted);
    EXPECT_EQ(texts(list), (Texts{"OLD.X"}));
}

TEST_F(ListEditorTest, TabSwitchesToTheGridOnTheIncomingList)
{
    console_script_keys(key_bytes({KC_TAB, KC_F10}));
    FileSpecList list = get_list(make_list({"A.B", "C.D"}), false);
    EXPECT_EQ(texts(list), (Texts{"A.B", "C.D"}));
}

TEST_F(ListEditorTest, HundredEntriesSwitchToTheGridByThemselves)
{
    std::string keys;
    for (int i = 0; i < 100; ++i)
        keys += "F" + std::to_string(i) + ".X\r";
    console_script_keys(keys + key_bytes({KC_F10}));
    FileSpecList list = get_list(FileSpecList(), false);
    EXPECT_EQ(list.count(), 100u);
    // F10 was read too, so the grid took over right after the hundredth entry without a Tab.
    EXPECT_EQ(console_script_remaining(), 0u);
}

TEST_F(ListEditorTest, GridEscRemovesDeletedEntries)
{
    FileSpecList list;
    for (int i = 0; i < 25; ++i)
        list.append_spec("N" + std::to_string(i) + ".E");
    // Ctrl-E deletes N0, on which the grid opens. Esc gives up the text being edited but does not
    // bring the deleted entry back.
    list = grid(std::move(list), key_bytes({KC_CTRL_E, KC_ESC}));
    EXPECT_EQ(list.count(), 24u);  // the deleted entry went when the grid ended
    EXPECT_STREQ(list.first()->name, "N1");
}

TEST_F(ListEditorTest, GridLayoutOnScreen)
{
    FileSpecList list;
    for (int i = 0; i < 25; ++i)
        list.append_spec("N" + std::to_string(i) + ".E");
    // End the edit by running out of script, after the grid has been drawn.
    console_script_keys("");
    // The exception leaves get_list before the assignment, so list has already been moved from and
    // the checks below use the screen alone.
    try {
        list = get_list(std::move(list), true);
    } catch (const ConsoleScriptEnd&) {
    }
    // A column is 15 characters wide and 20 rows high: "N0.E" plus 11 blanks, then entry 20 on the
    // same row. Entry 24 is on row 24 - 20 = 4.
    EXPECT_EQ(console_screen_row(0).substr(0, 20), "N0.E           N20.E");
    EXPECT_EQ(console_screen_row(4).substr(15, 5), "N24.E");
    EXPECT_NE(console_screen_row(24).find("^R - Redraw,  ^A - delete All, ^E - delete Entry, F10 - done"),
              std::string::npos);
}

TEST_F(ListEditorTest, GridEditsStoresAndAppends)
{
    struct Case {
        const char* what;
        std::string keys;
        Texts result;
    };
    // Moves inside the entry come first: the editor returns Right, End and
    // Ctrl-Right to the grid only when they cannot move in the text ("A.A"
    // has three characters), Left, Home and Ctrl-Left only at position 0.
    const std::string cut = key_bytes({KC_CTRL_END});
    const std::string done = key_bytes({KC_F10});
    // The first End goes to position 3 of the text and the second leaves for the free slot, the
    // empty place behind the last entry. Four Downs go 1, 2, free slot, 0. In the Ctrl-R case A.A
    // is deleted and B.B moves up to row 0, so f.f replaces it. Typing x and cutting the rest
    // leaves X with no extension.
    const Case cases[] = {
        {"overwrite the first", "x.y" + done, {"X.Y", "B.B", "C.C"}},
        {"Enter moves on", "\r" "q.q" + done, {"A.A", "Q.Q", "C.C"}},
        {"End is the free slot", key_bytes({KC_END, KC_END}) + "new.txt\r" + done,
         {"A.A", "B.B", "C.C", "NEW.TXT"}},
        {"empty free slot adds nothing", key_bytes({KC_END, KC_END}) + done, {"A.A", "B.B", "C.C"}},
        {"Up from row 0 wraps to the free slot", key_bytes({KC_UP}) + "u.u" + done,
         {"A.A", "B.B", "C.C", "U.U"}},
        {"Down past the free slot goes to row 0", repeat_key(KC_DOWN, 4) + "d.d" + done,
         {"D.D", "B.B", "C.C"}},
        {"Right past the free slot stays in column 0", key_bytes({KC_DOWN}) + repeat_key(KC_RIGHT, 4) + "r" + done,
         {"A.A", "R.B", "C.C"}},  // back on the same entry, editing from its start
        {"Left from column 0 stays when no column has the row",
         key_bytes({KC_DOWN, KC_LEFT}) + "l.l" + done, {"A.A", "L.L", "C.C"}},
        {"Ctrl-E deletes", key_bytes({KC_DOWN, KC_CTRL_E}) + done, {"A.A", "C.C"}},
        {"Ctrl-A deletes all", key_bytes({KC_CTRL_A}) + "z.z" + done, {"Z.Z"}},
        {"Ctrl-R compacts", key_bytes({KC_CTRL_E, KC_CTRL_R}) + "f.f" + done, {"F.F", "C.C"}},
        {"Esc does not store", "zzz" + key_bytes({KC_ESC}), {"A.A", "B.B", "C.C"}},
        {"Home from the free slot", key_bytes({KC_END, KC_END, KC_HOME}) + "h.h" + done,
         {"H.H", "B.B", "C.C"}},
        {"typing over a longer entry", "x" + cut + done, {"X.", "B.B", "C.C"}},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_VGA);
        FileSpecList list = grid(make_list({"A.A", "B.B", "C.C"}), c.keys);
        EXPECT_EQ(texts(list), c.result) << c.what;
        // Nothing may be left over: the grid has to end on the last key of the script and not
        // before.
        EXPECT_EQ(console_script_remaining(), 0u) << c.what;
    }
}

TEST_F(ListEditorTest, GridMovesBetweenColumns)
{
    // 25 entries: column 0 holds 0..19, column 1 holds 20..24, free slot 25.
    auto make25 = [] {
        FileSpecList list;
        for (int i = 0; i < 25; ++i)
            list.append_spec("N" + std::to_string(i) + ".E");
        return list;
    };
    struct Case {
        const char* what;
        std::string keys;
        int changed;  // index that got "X.X"
    };
    // Entry texts are N0.E ... N24.E: Right leaves an entry after 4 or 5
    // steps through its text, Ctrl-Right after 3.
    const Case cases[] = {
        {"Right to column 1", repeat_key(KC_RIGHT, 5), 20},
        {"Right past the last column wraps", repeat_key(KC_RIGHT, 5) + repeat_key(KC_RIGHT, 6), 0},
        {"Left from column 0 to the last column with this row", key_bytes({KC_DOWN, KC_LEFT}), 21},
        {"Left on row 10 stays in column 0", repeat_key(KC_DOWN, 10) + key_bytes({KC_LEFT}), 10},
        {"Ctrl-Right", key_bytes({KC_DOWN}) + repeat_key(KC_CTRL_RIGHT, 3), 21},
        {"Ctrl-Left", repeat_key(KC_RIGHT, 5) + key_bytes({KC_CTRL_LEFT}), 0},
        {"Up in column 1 wraps to the free slot", repeat_key(KC_RIGHT, 5) + key_bytes({KC_UP}), 25},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_VGA);
        // x.x overwrites just three characters, so N20.E would become x.x.E; Ctrl-End cuts the
        // tail off.
        FileSpecList list = grid(make25(), c.keys + "x.x" + key_bytes({KC_CTRL_END, KC_F10}));
        const FileSpec* s = find_list(c.changed, list);
        // Stops the test here on null, before the pointer is used.
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_STREQ(s->name, "X") << c.what;
        // Typing in the free slot adds entry 25; elsewhere the count stays at 25.
        EXPECT_EQ(list.count(), c.changed == 25 ? 26u : 25u) << c.what;
    }
}

// The index counts from 0. One past the end gives null, while a negative one is reported and
// answered with the first entry.
TEST_F(ListEditorTest, FindList)
{
    FileSpecList list = make_list({"A.A", "B.B"});
    EXPECT_STREQ(find_list(1, list)->name, "B");
    EXPECT_EQ(find_list(2, list), nullptr);
    console_test_reset(METHOD_DOS);
    EXPECT_STREQ(find_list(-1, list)->name, "A");
    EXPECT_NE(console_captured_text().find("find_list called with n < 0"), std::string::npos);
}
