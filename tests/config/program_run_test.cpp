// katalogr itself, keys on standard input: the configuration menu's save
// and load items, and "Get or merge database" / "Write database to disk".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/console_run.h"
#include "support/disks_tree.h"

namespace {

// Runs katalogr in `dir` with the keys; answers what it wrote.
// "* *" keeps both default names and fixes the database name, so start-up
// loads it (or reports it missing) without asking.
std::string run_katalogr(const DisksTree& tree, const std::string& keys,
                         const std::vector<std::string>& args = {"*", "*"})
{
    ProgramRun run = run_program_in(tree.root(), "katalogr", args, keys,
                                    {"-u", "KTGICNF", "-u", "KTGIDIR", "-u", "KTGDISP",
                                     "KTGDRIVE_A=" + tree.path("disk"), "KTGCLOCK=2024-05-01 10:00:00"});
    EXPECT_EQ(run.exit_code, 0);
    return run.output;
}

// A configuration file with every default, so the start-up read succeeds
// (a failed one would ask for the database name after all).
void default_configuration(const DisksTree& tree)
{
    set_default_settings();
    DosFile f;
    ASSERT_TRUE(f.open_host(tree.path("KATALOGR.CNF"), OpenMode::Write));
    ASSERT_TRUE(write_configuration_stream(f, settings));
    ASSERT_TRUE(f.close());
}

std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

TEST(KatalogrConfigRun, SaveAndLoadTheConfigurationFromItsMenu)
{
    DisksTree tree;
    default_configuration(tree);
    std::string out = run_katalogr(tree, "OS\rRQY");
    EXPECT_NE(out.find("Configuration file " + tree.root() + "/KATALOGR.CNF saved"), std::string::npos) << out;
    const std::string cnf = tree.read("KATALOGR.CNF");
    EXPECT_EQ(cnf.substr(0, 10), "KTGCONfig\n");

    out = run_katalogr(tree, "OL\rRQY");
    EXPECT_NE(out.find("Configuration initialized from file " + tree.root() + "/KATALOGR.CNF"), std::string::npos)
        << out;
}

TEST(KatalogrConfigRun, StartupLoadThenWriteKeepsABackup)
{
    DisksTree tree;
    default_configuration(tree);
    const std::string db = std::string("KATALOGR\n6.01\n") + u16(1) + u16(1) + u16(0) + "DISK1      " +
                           std::string(4, '\0') + std::string(4, '\0') + u16(0) + u16(0) + u16(0x2065) + "N" +
                           u16(0) + "Root\n";
    tree.file("KATALOGR.DIR", db);
    std::string out = run_katalogr(tree, "W\rQY");
    EXPECT_EQ(out.find("Enter/edit input database file name"), std::string::npos) << out;
    EXPECT_NE(out.find("Database load completed"), std::string::npos) << out;
    EXPECT_NE(out.find("Old file renamed " + tree.root() + "/KATALOGR.BAK"), std::string::npos) << out;
    EXPECT_EQ(tree.read("KATALOGR.BAK"), db);
    EXPECT_EQ(tree.read("KATALOGR.DIR"), db);
}

TEST(KatalogrConfigRun, FailedStartupReadAsksForTheDatabaseNameTheCommandLineGave)
{
    DisksTree tree;
    tree.file("MINE.DIR", "");
    const std::string out = run_katalogr(tree, "\x1b\x1bQY", {"NOSUCH.CNF", "MINE.DIR"});
    EXPECT_NE(out.find("Configuration file " + tree.root() + "/NOSUCH.CNF not found."), std::string::npos) << out;
    EXPECT_NE(out.find("Enter/edit input database file name"), std::string::npos) << out;
    EXPECT_EQ(out.find("Loading from"), std::string::npos) << out;
}

// What a user does over three sessions: index a directory and write the
// database; start again and find it loaded, then merge the same file into
// it; then "^G get database and CNF file" with another configuration file.
TEST(KatalogrConfigRun, IndexWriteRestartMergeAndGetWithConfiguration)
{
    DisksTree tree;
    default_configuration(tree);
    tree.dir("disk");
    tree.file("disk/.katalogr-label", "WORKDISK\n");
    tree.file("disk/README.TXT", "hello\n");
    tree.dir("disk/SUB");
    tree.file("disk/SUB/DATA.BIN", "xyz");

    std::string out = run_katalogr(tree, "AI xRW\rQY");
    EXPECT_NE(out.find("Ready"), std::string::npos) << out;
    const std::string saved = tree.read("KATALOGR.DIR");
    ASSERT_EQ(saved.substr(0, 15), "KATALOGR\n6.01\n" + u16(1).substr(0, 1)) << saved;
    EXPECT_NE(saved.find("WORKDISK   "), std::string::npos);
    EXPECT_NE(saved.find("\\SUB\n"), std::string::npos);
    EXPECT_NE(saved.find("README"), std::string::npos);

    // Statistics after the start-up load, and again after merging the file.
    out = run_katalogr(tree, "DGY\rDQN");
    EXPECT_NE(out.find("Loading from " + tree.root() + "/KATALOGR.DIR"), std::string::npos) << out;
    EXPECT_NE(out.find("Database load completed"), std::string::npos) << out;
    const std::size_t merge = out.find("Merge with in-memory database? ");
    ASSERT_NE(merge, std::string::npos) << out;
    EXPECT_NE(out.rfind("1  disks", merge), std::string::npos) << out;
    EXPECT_NE(out.find("2  disks", merge), std::string::npos) << out;
    EXPECT_NE(out.find("Warning: in-memory data has not been saved to disk"), std::string::npos) << out;

    // ^G: the other configuration file, then its database without a name
    // prompt. Typing over the offered name and Ctrl-End leaves OTHER.CNF.
    tree.file("OTHER.CNF", tree.read("KATALOGR.CNF"));
    tree.file("OTHER.DIR", std::string("KATALOGR\n6.01\n") + u16(1) + u16(1) + u16(0) + "OTHERDISK  " +
                               std::string(8, '\0') + u16(0) + u16(0) + u16(0x2065) + "N" + u16(0) + "Root\n");
    out = run_katalogr(tree, "\x07N" "OTHER.CNF\x1b[1;5F\r" "N" "DQY");
    EXPECT_NE(out.find("Enter/edit input configuration file name"), std::string::npos) << out;
    EXPECT_NE(out.find("Configuration initialized from file OTHER.CNF"), std::string::npos) << out;
    EXPECT_NE(out.find("Loading from OTHER.DIR"), std::string::npos) << out;
    EXPECT_NE(out.find("Current database name: OTHER.DIR"), std::string::npos) << out;
    EXPECT_EQ(out.find("Enter/edit input database file name"), std::string::npos) << out;
}

}  // namespace
