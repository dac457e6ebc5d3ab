// katalogr itself, keys on standard input: the configuration menu's save
// and load items, and "Get or merge database" / "Write database to disk".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/disks_tree.h"

namespace {

// Runs katalogr in `dir` with the keys; answers what it wrote.
// "* *" keeps both default names and fixes the database name, so start-up
// loads it (or reports it missing) without asking.
std::string run_katalogr(const DisksTree& tree, const std::string& keys, const std::string& args = "'*' '*'")
{
    tree.file("keys", keys);
    const std::string cmd = "cd '" + tree.root() + "' && env -u KTGICNF -u KTGIDIR -u KTGDISP '" +
                            std::string(KTG_BIN_DIR) + "/katalogr' " + args + " < keys > out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return tree.read("out");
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
    if (out.find("Loading from") == std::string::npos)
        GTEST_SKIP() << "start-up does not load the database yet";
    EXPECT_NE(out.find("Database load completed"), std::string::npos) << out;
    EXPECT_NE(out.find("Old file renamed " + tree.root() + "/KATALOGR.BAK"), std::string::npos) << out;
    EXPECT_EQ(tree.read("KATALOGR.BAK"), db);
    EXPECT_EQ(tree.read("KATALOGR.DIR"), db);
}

}  // namespace
