// The disk layer's screens in katalogr's own menus: "Label disk" in a
// scripted run with the keys on standard input (stream method) and in a
// full-screen run in tmux, and a directory listing paging in tmux.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/terminal_session.h"

namespace {

// Both file names given (as the defaults), so start-up asks for neither.
const std::string KATALOGR = sh_quote(std::string(KTG_BIN_DIR) + "/katalogr") + " '*' '*'";

// The default configuration in the run's directory: with it and both file
// names given, start-up asks nothing.
void write_default_configuration(const DisksTree& tree)
{
    set_default_settings();
    DosFile out;
    ASSERT_TRUE(out.open(tree.path("work/KATALOGR.CNF"), OpenMode::Write));
    ASSERT_TRUE(write_configuration_stream(out, settings));
    ASSERT_TRUE(out.close());
}

// Run in work/, with drive A on stick/.
std::vector<std::string> run_environment(const DisksTree& tree)
{
    return {"TERM=xterm", "KTGDRIVE_A=" + tree.path("stick")};
}

bool start_in_tree(TerminalSession& run, const DisksTree& tree)
{
    return run.start(tree.path("work"), "TERM=xterm KTGDRIVE_A=" + sh_quote(tree.path("stick")) + " KTGDISP=V exec " +
                                            KATALOGR);
}

}  // namespace

TEST(LabelDiskRun, ScriptedKeysWriteThenChangeTheLabel)
{
    DisksTree tree;
    tree.dir("stick");
    tree.dir("work");
    write_default_configuration(tree);
    // Main menu A (add or label disks), L (label disk), the name, then back
    // out and quit.
    std::string out = run_program_in(tree.path("work"), "katalogr", {"*", "*"}, "alMyStick\r\x1b\x1bqy",
                                     run_environment(tree))
                          .output;
    EXPECT_NE(out.find("Disk is not labeled"), std::string::npos) << out;
    EXPECT_NE(out.find("New volume label MYSTICK     written"), std::string::npos) << out;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "MYSTICK\n");

    out = run_program_in(tree.path("work"), "katalogr", {"*", "*"}, "alsecond\r\x1b\x1bqy", run_environment(tree))
              .output;
    EXPECT_NE(out.find("Volume name: MYSTICK"), std::string::npos) << out;
    EXPECT_NE(out.find("Volume label changed to SECOND"), std::string::npos) << out;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "SECOND\n");
}

TEST(LabelDiskRun, FullScreenInTmux)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("stick");
    tree.dir("work");
    write_default_configuration(tree);
    TerminalSession run;
    bool ok = start_in_tree(run, tree) && run.wait_answering("Katalogr Main Menu", 30, "Space");
    if (ok) {
        run.keys("a");
        ok = run.wait_for("Katalogr Indexing Menu");
    }
    if (ok) {
        run.keys("l");
        ok = run.wait_for("Enter desired volume name");
    }
    if (ok) {
        run.keys("Tmux01 Enter");
        ok = run.wait_for("New volume label TMUX01");
    }
    std::string last = run.screen();
    EXPECT_TRUE(ok) << last;
    EXPECT_NE(last.find("Disk is not labeled"), std::string::npos) << last;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "TMUX01\n");
}

TEST(ListingRun, WholePagesBetweenMoreStopsInTmux)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("work");
    write_default_configuration(tree);
    for (int i = 10; i < 40; ++i)
        tree.file("stick/DIR" + std::to_string(i) + "/FILE" + std::to_string(i) + ".TXT", "x");
    TerminalSession run;
    bool ok = start_in_tree(run, tree) && run.wait_answering("Katalogr Main Menu", 30, "Space");
    if (ok) {
        run.keys("a");
        ok = run.wait_for("Katalogr Indexing Menu");
    }
    if (ok) {
        run.keys("C-d");
        ok = run.wait_for("Hit return for all files on disk A");
    }
    if (ok) {
        run.keys("Enter");
        ok = run.wait_for("--More--");
    }
    std::string first = run.screen();
    EXPECT_TRUE(ok) << first;
    // The listing starts on a cleared screen: the label line, then 23 lines.
    EXPECT_EQ(first.find("Katalogr Indexing Menu"), std::string::npos) << first;
    EXPECT_EQ(first.rfind("Volume is not labeled\nA:\\*.*\nA:\\DIR10\\*.*\n  FILE10.TXT\n", 0), 0u) << first;
    EXPECT_NE(first.find("A:\\DIR20\\*.*\n  FILE20.TXT\n--More--"), std::string::npos) << first;
    run.keys("Space");
    ok = run.wait_for("A:\\DIR21\\*.*");
    std::string second = run.screen();
    EXPECT_TRUE(ok) << second;
    EXPECT_EQ(second.rfind("A:\\DIR21\\*.*\n  FILE21.TXT\n", 0), 0u) << second;
}
