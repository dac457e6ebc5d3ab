#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"
#include "support/terminal_session.h"

// katalogr on a real terminal: tmux at 80x25, keys by send-keys, the screen
// read back with capture-pane.

namespace {

// The styled text just before `text` on the screen (SGR sequences included).
std::string style_before(TerminalSession& term, const std::string& text, std::size_t span)
{
    std::string styled = term.screen(true);
    std::size_t at = styled.find(text);
    if (at == std::string::npos)
        return std::string();
    std::size_t from = at > span ? at - span : 0;
    return styled.substr(from, at - from);
}

}  // namespace

TEST(FullScreen, MainMenuInItsBoxAndQuitRestoresTheTerminal)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    std::string dir = make_temp_dir();
    TerminalSession term;
    std::string program = std::string(KTG_BIN_DIR) + "/katalogr";
    // After the run: its exit code and whether the terminal is back in its
    // line mode.
    std::string command = "env TERM=xterm-256color LANG=C.UTF-8 " + sh_quote(program) +
                          "; echo EXIT=$?; stty -a | grep -o -- '-\\?icanon' | sed 's/^/MODE=/'; sleep 60";
    ASSERT_TRUE(term.start(dir, command));
    // A fresh directory: the failed configuration read waits for a key, the
    // database name offered is taken, and the missing database is reported.
    ASSERT_TRUE(term.wait_for("Configuration unchanged - hit any key")) << term.screen();
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("Enter/edit input database file name")) << term.screen();
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("default name updated - hit any key")) << term.screen();
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    ASSERT_TRUE(term.wait_for("No database loaded")) << term.screen();

    std::string screen = term.screen();
    std::string top = screen.substr(0, screen.find('\n'));
    EXPECT_NE(top.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << top;  // top left and line
    EXPECT_NE(top.find("\xE2\x95\x97"), std::string::npos) << top;              // top right
    std::size_t title = screen.find("Katalogr Main Menu");
    std::size_t line_start = screen.rfind('\n', title) + 1;
    EXPECT_EQ(screen.substr(line_start, 6), "   \xE2\x95\x91") << "title inside the box";
    EXPECT_NE(screen.find("\xE2\x95\x9A"), std::string::npos);  // bottom left

    // The selector bar (black on magenta) sits on the first item; hot letters
    // are bold.
    EXPECT_NE(style_before(term, "Add or label disks", 40).find("45m"), std::string::npos);
    EXPECT_NE(style_before(term, "ind by filename", 20).find("\x1b[1m"), std::string::npos);

    // Down moves the bar.
    term.keys("Down");
    EXPECT_TRUE(term.wait_until(
        [&] { return style_before(term, "ind by filename", 30).find("45m") != std::string::npos; }))
        << term.screen(true);

    // A resized terminal gets the menu redrawn around its new centre.
    term.resize(100, 30);
    EXPECT_TRUE(term.wait_until(
        [&] { return term.screen().rfind(std::string(13, ' ') + "\xE2\x95\x94", 0) == 0; }))
        << term.screen();
    term.resize(80, 25);
    EXPECT_TRUE(term.wait_until(
        [&] { return term.screen().rfind(std::string(3, ' ') + "\xE2\x95\x94", 0) == 0; }))
        << term.screen();

    term.keys("Q");
    ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
    term.keys("Enter");
    ASSERT_TRUE(term.wait_for("MODE=")) << term.screen();
    screen = term.screen();
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("MODE=icanon"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Katalogr Main Menu"), std::string::npos) << screen;
    remove_temp_dir(dir);
}
