/*
 * Runs the built programs in a temporary directory, feeds them keys on standard input and judges
 * the exit code and the captured output. The KatalogrRun fixture makes that directory for each of
 * its tests and removes it afterwards; files left by one run stay there for the next run of the
 * same test. Texts are looked up with has(), after plain() where highlighting could split an item.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/console_run.h"

namespace {

class KatalogrRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_temp_dir(dir_); }

    ProgramRun run(const std::string& input, const std::vector<std::string>& args = {},
                   std::vector<std::string> env = {})
    {
        // Added after the caller's entries for every run; the list is taken by value, so the
        // caller's own is left alone.
        env.push_back("KTGDISP=D");
        return run_program_in(dir_, "katalogr", args, input, env);
    }

    std::string dir_;
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The output without its ANSI sequences (hot letters are highlighted by
// them in the middle of the item texts).
std::string plain(const std::string& out)
{
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Skips from ESC [ to the final byte in the range 0x40 to 0x7E, which the outer loop's ++i
        // then steps over. A sequence cut off at the end of the text just ends the loop.
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E))
                ++i;
            continue;
        }
        text += out[i];
    }
    return text;
}

}  // namespace

TEST_F(KatalogrRun, ScriptedRunShowsTheMainMenuAndQuits)
{
    // Without a configuration file the first Enter takes the database name
    // offered.
    ProgramRun r = run("\rQ\r");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string text = plain(r.output);
    // The message that did not wait still ends its line before the prompt.
    EXPECT_TRUE(has(text, "Configuration unchanged\nEnter/edit input database file name")) << text;
    for (const char* item : {"Katalogr Main Menu", "Add or label disks", "Push to DOS", "Quit",
                             "^Q quick quit", "Get or merge database", "ABout Katalogr"})
        EXPECT_TRUE(has(text, item)) << item;
    EXPECT_TRUE(has(text, "Return to DOS? "));
    // The stream method draws no box.
    EXPECT_FALSE(has(r.output, "\xE2\x95\x94"));

    // With a configuration file and both names given, no name is asked.
    {
        DosFile out;
        ASSERT_TRUE(out.open_host(dir_ + "/KATALOGR.CNF", OpenMode::Write));
        Settings defaults;
        ASSERT_TRUE(write_configuration_stream(out, defaults));
        ASSERT_TRUE(out.close());
    }
    // No Enter is needed ahead of Q now, since nothing is asked before the menu.
    r = run("Q\r", {"*", "*"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_FALSE(has(plain(r.output), "Enter/edit input database file name"));
    EXPECT_FALSE(has(plain(r.output), "Configuration file"));
    EXPECT_TRUE(has(plain(r.output), "Return to DOS? "));
}

TEST_F(KatalogrRun, EndOfInputEndsTheProgram)
{
    // Enter, then two cursor down keys, and the input ends with the menu still open.
    ProgramRun r = run("\r\x1b[B\x1b[B");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, "Katalogr Main Menu"));
    // Even with the input ending inside a question.
    r = run("\rQ");
    EXPECT_EQ(r.exit_code, 0);
}

TEST_F(KatalogrRun, DateBefore1996AsksAndNoEndsBeforeAnyFileIsRead)
{
    // The file is there but holds no valid configuration, so reading it would be expected to bring
    // its name to the screen; a check below looks for that name.
    write_text_file(dir_ + "/KATALOGR.CNF", "not a configuration file\n");
    ProgramRun r = run("N", {}, {"KTGCLOCK=1995-06-01 12:00:00"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.output, "You have not initialized the date properly."));
    EXPECT_TRUE(has(r.output, "Do you want to continue? "));
    EXPECT_FALSE(has(r.output, "Main Menu"));
    EXPECT_FALSE(has(r.output, "KATALOGR.CNF"));

    r = run("Y\r\rQ\r", {}, {"KTGCLOCK=1995-06-01 12:00:00"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.output, "Katalogr Main Menu"));

    // The first second of 1996 is the boundary: the question must no longer come.
    r = run("Q\r", {}, {"KTGCLOCK=1996-01-01 00:00:00"});
    EXPECT_FALSE(has(r.output, "initialized the date"));
}

TEST_F(KatalogrRun, BadNamesGiveAMessageAndAUsableStart)
{
    // Both names are refused, one for its missing directory and one for being over 60 characters,
    // yet the start goes on to the menu.
    ProgramRun r = run("Q\r", {"/no/such/directory/at/all/X", std::string(200, 'N')},
                       {"KTGIDIR=" + std::string(5000, 'D')});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, "not found, default name kept"));
    EXPECT_TRUE(has(r.output, "longer than 60 characters, default name kept"));
    EXPECT_TRUE(has(r.output, "Katalogr Main Menu"));

    r = run("Q\r", {"A", "B", "C"});
    EXPECT_TRUE(has(r.output, "Extra command line parameter(s) starting with C ignored"));
    EXPECT_EQ(r.exit_code, 0);
}

TEST_F(KatalogrRun, AnyBytesOnStandardInputAreSafe)
{
    std::string junk;
    // 7919 is odd, so 256 steps in a row give each byte value once; 4000 bytes hold more than
    // fifteen such rounds, and being computed they are the same in every run.
    for (int i = 0; i < 4000; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 256);
    // No Q among them that could quit early matters: the run ends at the end
    // of the input whatever the keys did, and never crashes.
    ProgramRun r = run(junk, {}, {"COMSPEC=/bin/true"});
    EXPECT_TRUE(r.exit_code == 0) << r.exit_code << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
}

TEST(Programs, HelpAndVersion)
{
    std::string dir = make_temp_dir();
    for (const char* prog : {"katalogr", "ktgsplit", "ktgstamp", "ktgmerge"}) {
        ProgramRun r = run_program_in(dir, prog, {"--version"}, "");
        EXPECT_EQ(r.exit_code, 0) << prog;
        // Compared whole, so nothing else may be printed with the version.
        EXPECT_EQ(r.output, std::string(prog) + " 6.01\n");
    }
    for (const char* prog : {"katalogr", "ktgsplit", "ktgstamp", "ktgmerge"}) {
        ProgramRun r = run_program_in(dir, prog, {"--help"}, "");
        EXPECT_EQ(r.exit_code, 0) << prog;
        EXPECT_TRUE(has(r.output, std::string("Usage: ") + prog)) << r.output;
        EXPECT_TRUE(has(r.output, "KTGICNF")) << prog;
    }
    remove_temp_dir(dir);
}
