// The full-screen method in a real terminal (tmux): the keyboard macro
// screen reached from the configuration menu, and saving from there.

#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/terminal_session.h"

namespace {

TEST(ConfigScreen, KeyboardMacrosFromTheConfigurationMenu)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    // Every default on file, so start-up reads it and keeps the database name.
    set_default_settings();
    {
        DosFile f;
        ASSERT_TRUE(f.open_host(tree.path("KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(f, settings));
    }
    TerminalSession t;
    ASSERT_TRUE(t.start(tree.root(), "env -u KTGDISP TERM=xterm " + sh_quote(std::string(KTG_BIN_DIR) + "/katalogr") +
                                         " '*' '*'"));
    // Start-up messages (no configuration file, no database) wait for a key.
    ASSERT_TRUE(t.wait_answering("Katalogr Main Menu", 30, "Space")) << t.screen();
    t.keys("O");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu")) << t.screen();
    EXPECT_NE(t.screen().find("Load configuration file"), std::string::npos);
    EXPECT_NE(t.screen().find("Return to previous menu"), std::string::npos);
    t.keys("K");
    ASSERT_TRUE(t.wait_for("Hit Alt+key to be changed")) << t.screen();
    t.keys("M-b");
    ASSERT_TRUE(t.wait_for("Enter string for Alt-B:")) << t.screen();
    t.keys("'dir /w' Enter");
    ASSERT_TRUE(t.wait_for(" B: dir /w")) << t.screen();
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Save configuration file (Y/N)?")) << t.screen();
    t.keys("Y");
    ASSERT_TRUE(t.wait_for("Enter/edit output configuration file name")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("saved")) << t.screen();
    const std::string cnf = tree.read("KATALOGR.CNF");
    EXPECT_EQ(cnf.substr(0, 10), "KTGCONfig\n");
    EXPECT_NE(cnf.find("\ndir /w\n"), std::string::npos);
}

}  // namespace
