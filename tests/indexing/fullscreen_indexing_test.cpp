// The indexing run and the statistics screen of katalogr on a real
// terminal: tmux at 80x25, keys by send-keys, the screen read back with
// capture-pane.

#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/terminal_session.h"

namespace {

TEST(FullScreenIndexing, IndexesADiskAndShowsTheStatistics)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("run");
    tree.file("work/.katalogr-label", "WORK\n", 820000000);
    tree.file("work/DOCS/README.TXT", "read me", 800000000);
    tree.file("work/COMMAND.COM", "MZ", 800000000);

    TerminalSession term;
    std::string command = "env KTGDRIVE_A=" + sh_quote(tree.path("work")) +
                          " KTGCLOCK='2024-05-01 10:00:00' TERM=xterm " + std::string(KTG_BIN_DIR) +
                          "/katalogr '*' '*'";
    ASSERT_TRUE(term.start(tree.path("run"), command));
    // Without a configuration file the database name is asked: keep it.
    if (term.wait_answering("database file name"))
        term.keys("Enter");
    ASSERT_TRUE(term.wait_answering("Katalogr Main Menu")) << term.screen();
    term.keys("A");
    ASSERT_TRUE(term.wait_for("Katalogr Indexing Menu")) << term.screen();
    term.keys("I");
    ASSERT_TRUE(term.wait_for("Hit space bar to read next disk from drive A")) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_for("Volume name: WORK")) << term.screen();
    EXPECT_NE(term.screen().find("Indexing..."), std::string::npos);
    term.keys("N");
    term.keys("R");
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    term.keys("D");
    ASSERT_TRUE(term.wait_for("disks          (")) << term.screen();
    std::string screen = term.screen();
    EXPECT_NE(screen.find("         4  files          ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("         2  subdirectories ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("         1  disks          ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("Current database name: "), std::string::npos) << screen;
    // Quit, unsaved: the warning and the question, answered Yes.
    term.keys("Q");
    ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
    term.keys("Y");
}

}  // namespace
