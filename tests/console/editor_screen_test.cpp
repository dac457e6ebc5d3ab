#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"
#include "support/terminal_session.h"

// The line editor on a real terminal: katalogr in tmux at 80x25, at the
// database name prompt it shows when no configuration file exists. The keys
// travel as the terminal's own sequences (tmux send-keys), so this checks
// the whole path from the terminal to the editor's cursor.

// katalogr started in a fresh directory, standing at its database name
// prompt with the cursor at the start of the name.
class EditorOnATerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TerminalSession::available())
            GTEST_SKIP() << "tmux is not installed";
        dir = make_temp_dir();
        name = dir + "/KATALOGR.DIR";
        std::string program = std::string(KTG_BIN_DIR) + "/katalogr";
        ASSERT_TRUE(term.start(dir, "env TERM=xterm-256color LANG=C.UTF-8 " + sh_quote(program) + "; sleep 60"));
        // No configuration file: its message waits for a key, then the prompt.
        ASSERT_TRUE(term.wait_for("Configuration unchanged - hit any key")) << term.screen();
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for("Enter/edit input database file name")) << term.screen();
        ASSERT_TRUE(term.wait_until([&] { return !term.row_with(name).empty(); })) << term.screen();
        ASSERT_TRUE(term.wait_for_cursor_x(0));
        row = term.cursor_y();
    }
    void TearDown() override
    {
        if (!dir.empty())
            remove_temp_dir(dir);
    }

    // The row holding `part` shows `whole`.
    bool row_shows(const std::string& part, const std::string& whole)
    {
        return term.wait_until([&] { return term.row_with(part).find(whole) != std::string::npos; });
    }

    void leave()
    {
        term.keys("Escape");
        ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
        term.keys("Q");
        ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
        term.keys("Enter");
    }

    TerminalSession term;
    std::string dir;
    std::string name;
    int row = 0;
};

TEST_F(EditorOnATerminal, MovesInsertAndEscAtTheDatabaseNamePrompt)
{
    term.keys("Right");
    EXPECT_TRUE(term.wait_for_cursor_x(1));
    term.keys("End");
    EXPECT_TRUE(term.wait_for_cursor_x(static_cast<int>(name.size())));
    term.keys("Left Left Left Left");
    EXPECT_TRUE(term.wait_for_cursor_x(static_cast<int>(name.size()) - 4));

    term.keys("IC");
    // (capture-pane drops the trailing blank of the indicator)
    EXPECT_TRUE(term.wait_for(" INSERT  ON")) << term.screen();
    term.keys("z");  // upper-cased and inserted before the dot
    EXPECT_TRUE(row_shows("KATALOGRZ.DIR", dir + "/KATALOGRZ.DIR")) << term.screen();
    EXPECT_EQ(term.cursor_y(), row);
    term.keys("BSpace Home DC");
    // The leading "/" is gone.
    EXPECT_TRUE(term.wait_until([&] { return term.row_with("KATALOGR.DIR").rfind(name.substr(1), 0) == 0; }))
        << term.screen();
    EXPECT_TRUE(term.wait_for_cursor_x(0));
    leave();
}

TEST_F(EditorOnATerminal, CtrlArrowsMoveByWords)
{
    // Ctrl-Right: past the leading "/" and the first word, after its "/".
    term.keys("C-Right");
    EXPECT_TRUE(term.wait_for_cursor_x(static_cast<int>(name.find('/', 1)) + 1));
    // Ctrl-Left from the end lands on the dot before "DIR".
    term.keys("End C-Left");
    EXPECT_TRUE(term.wait_for_cursor_x(static_cast<int>(name.size()) - 4));
    // Ctrl-End cuts the name at the cursor.
    term.keys("C-End");
    EXPECT_TRUE(term.wait_until([&] {
        std::string r = term.row_with(dir + "/KATALOGR");
        return !r.empty() && r.find(".DIR") == std::string::npos;
    })) << term.screen();
    leave();
}
