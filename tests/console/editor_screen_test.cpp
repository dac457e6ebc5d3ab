#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/console_run.h"

// The line editor on a real terminal: katalogr in tmux at 80x25, at the
// database name prompt it shows when no configuration file exists. The keys
// travel as the terminal's own sequences (tmux send-keys), so this checks
// the whole path from the terminal to the editor's cursor.

namespace {

std::string capture(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

class Terminal {
public:
    Terminal() : socket_("ktg-model-" + std::to_string(getpid())) {}
    ~Terminal() { std::system((base() + " kill-server 2>/dev/null").c_str()); }
    std::string base() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    bool start(const std::string& dir, const std::string& command)
    {
        return std::system((base() + " new-session -d -x 80 -y 25 -s t -c " + sh_quote(dir) + " " +
                            sh_quote(command) + " 2>&1")
                               .c_str())
               == 0;
    }
    void keys(const std::string& k)
    {
        std::system((base() + " send-keys -t t " + k).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::string screen() { return capture(base() + " capture-pane -p -t t"); }
    int cursor_x() { return std::atoi(capture(base() + " display -p -t t '#{cursor_x}'").c_str()); }
    int cursor_y() { return std::atoi(capture(base() + " display -p -t t '#{cursor_y}'").c_str()); }
    bool wait_for(const std::string& text, int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The screen row that holds `text`, or an empty string.
    std::string row_with(const std::string& text)
    {
        std::string s = screen();
        std::size_t at = s.find(text);
        if (at == std::string::npos)
            return std::string();
        std::size_t start = s.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        return s.substr(start, s.find('\n', at) - start);
    }

private:
    std::string socket_;
};

}  // namespace

// katalogr started in a fresh directory, standing at its database name
// prompt with the cursor at the start of the name.
class EditorOnATerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "tmux is not installed";
        dir = make_temp_dir();
        name = dir + "/KATALOGR.DIR";
        std::string program = std::string(KTG_BIN_DIR) + "/katalogr";
        ASSERT_TRUE(term.start(dir, "env TERM=xterm-256color LANG=C.UTF-8 " + sh_quote(program) + "; sleep 60"));
        // No configuration file: its message waits for a key, then the prompt.
        ASSERT_TRUE(term.wait_for("hit any key")) << term.screen();
        term.keys("Enter");
        ASSERT_TRUE(term.wait_for("Enter/edit input database file name")) << term.screen();
        ASSERT_FALSE(term.row_with(name).empty()) << term.screen();
        row = term.cursor_y();
        ASSERT_EQ(term.cursor_x(), 0);
    }
    void TearDown() override
    {
        if (!dir.empty())
            remove_temp_dir(dir);
    }

    Terminal term;
    std::string dir;
    std::string name;
    int row = 0;
};

TEST_F(EditorOnATerminal, MovesInsertAndEscAtTheDatabaseNamePrompt)
{
    term.keys("Right");
    EXPECT_EQ(term.cursor_x(), 1);
    term.keys("End");
    EXPECT_EQ(term.cursor_x(), static_cast<int>(name.size()));
    term.keys("Left");
    term.keys("Left");
    term.keys("Left");
    term.keys("Left");
    EXPECT_EQ(term.cursor_x(), static_cast<int>(name.size()) - 4);

    term.keys("IC");
    // (capture-pane drops the trailing blank of the indicator)
    EXPECT_NE(term.screen().find(" INSERT  ON"), std::string::npos) << term.screen();
    term.keys("z");  // upper-cased and inserted before the dot
    EXPECT_NE(term.row_with("KATALOGRZ.DIR").find(dir + "/KATALOGRZ.DIR"), std::string::npos) << term.screen();
    EXPECT_EQ(term.cursor_y(), row);
    term.keys("BSpace");
    term.keys("Home");
    term.keys("DC");
    EXPECT_NE(term.row_with("KATALOGR.DIR").find(name.substr(1)), std::string::npos) << term.screen();
    EXPECT_EQ(term.cursor_x(), 0);

    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    term.keys("Q");
    ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
    term.keys("Enter");
}

TEST_F(EditorOnATerminal, CtrlArrowsMoveByWords)
{
    // Ctrl-Right: past the leading "/" and the first word, after its "/".
    term.keys("C-Right");
    EXPECT_EQ(term.cursor_x(), static_cast<int>(name.find('/', 1)) + 1);
    // Ctrl-Left from the end lands on the dot before "DIR".
    term.keys("End");
    term.keys("C-Left");
    EXPECT_EQ(term.cursor_x(), static_cast<int>(name.size()) - 4);
    // Ctrl-End cuts the name at the cursor.
    term.keys("C-End");
    EXPECT_EQ(term.row_with(dir + "/KATALOGR").find(".DIR"), std::string::npos) << term.screen();
    term.keys("Escape");
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    term.keys("Q");
    ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
    term.keys("Enter");
}
