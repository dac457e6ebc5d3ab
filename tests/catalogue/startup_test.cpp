/*
 * Checks how the program starts and ends: which configuration and database files it picks from the
 * command line, the environment and the defaults, when quitting asks first, and what happens when
 * memory is short. The fixture points the current directory at a temporary tree and replaces the
 * exit routine by one that throws, so that quitting can be observed. Tests script keys and read
 * the captured console. They share the globals startup, settings and catalogue, so what one test
 * leaves there is seen by the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "catalogue/startup.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/memory.h"
#include "support/console_run.h"

namespace {

// Thrown by the exit hook in place of ending the process, so a test can catch it and read the exit
// code.
struct ProgramEnded {
    int code;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_DOS);
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        mkdir((dir_ + "/sub").c_str(), 0755);
        mkdir((dir_ + "/drive_b").c_str(), 0755);
        // The closing slash matters: expected names are built as cwd() plus a file name, with no
        // separator added.
        startup.currentDirectory = dir_ + "/";
        saved_cnf_ = env_get("KTGICNF");
        saved_dir_ = env_get("KTGIDIR");
        env_unset("KTGICNF");
        env_unset("KTGIDIR");
        env_set("KTGDRIVE_B", dir_ + "/drive_b");
        set_program_exit([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override
    {
        set_program_exit(nullptr);
        // An empty optional means the variable was not set at all, which differs from set to
        // empty, so it is unset again.
        if (saved_cnf_)
            env_set("KTGICNF", *saved_cnf_);
        else
            env_unset("KTGICNF");
        if (saved_dir_)
            env_set("KTGIDIR", *saved_dir_);
        else
            env_unset("KTGIDIR");
        env_unset("KTGDRIVE_B");
        remove_temp_dir(dir_);
    }

    std::string cwd() const { return dir_ + "/"; }

    std::string dir_;
    std::optional<std::string> saved_cnf_, saved_dir_;
};

}  // namespace

TEST_F(StartupTest, NameCompletionFillsWhatTheNameLacks)
{
    // An absent primary gives fallback plus default name. A bare name takes the fallback's
    // directory and the default's extension: MYCAT with /d/ and KATALOGR.CNF becomes /d/MYCAT.CNF.
    // A name with its own drive or directory ignores the fallback, so sub/Y only gains .DIR, and
    // B:X also gains a backslash after the colon.
    struct Case {
        std::optional<std::string> primary;
        std::string fallback, default_name, result;
    } cases[] = {
        {std::nullopt, "/d/", "KATALOGR.CNF", "/d/KATALOGR.CNF"},
        {"MYCAT", "/d/", "KATALOGR.CNF", "/d/MYCAT.CNF"},
        {"MYCAT.X", "/d/", "KATALOGR.CNF", "/d/MYCAT.X"},
        {"/e/", "/d/", "KATALOGR.DIR", "/e/KATALOGR.DIR"},
        {"/e/.", "/d/", "KATALOGR.DIR", "/e/./KATALOGR.DIR"},
        {"B:\\X", "/d/KATALOGR.DIR", "KATALOGR.DIR", "B:\\X.DIR"},
        {"B:X", "/d/", "KATALOGR.DIR", "B:\\X.DIR"},
        {"sub/Y", "/d/", "KATALOGR.DIR", "sub/Y.DIR"},
        {std::nullopt, "", "KATALOGR.DIR", "KATALOGR.DIR"},
    };
    for (const Case& c : cases) {
        // Preset so that a call returning true without storing a name is caught.
        std::string out = "unchanged";
        EXPECT_TRUE(complete_name(c.primary, c.fallback, c.default_name, out));
        EXPECT_EQ(out, c.result) << (c.primary ? *c.primary : "(absent)");
    }
    // An existing directory named without a separator stands for itself.
    std::string out;
    EXPECT_TRUE(complete_name(dir_ + "/sub", "/d/", "KATALOGR.CNF", out));
    EXPECT_EQ(out, dir_ + "/sub/KATALOGR.CNF");
    // More than 60 characters: refused, the old name stays.
    out = "kept";
    EXPECT_FALSE(complete_name("/" + std::string(60, 'a') + "/", "", "KATALOGR.CNF", out));
    EXPECT_EQ(out, "kept");
}

TEST_F(StartupTest, CommandLineRules)
{
    // In second place = and - take the base name of the first argument with the extension .DIR, so
    // MY.CFG gives MY.DIR; in first place they leave KATALOGR.CNF. The given flag is true once a
    // second argument is present, even when its directory is missing and the default is kept.
    struct Case {
        std::vector<std::string> args;
        std::string config, database;
        bool given;
        const char* message;
    } cases[] = {
        {{}, "KATALOGR.CNF", "KATALOGR.DIR", false, nullptr},
        {{"*", "*"}, "KATALOGR.CNF", "KATALOGR.DIR", true, nullptr},
        {{"MY", "="}, "MY.CNF", "MY.DIR", true, nullptr},
        {{"MY.CFG", "-"}, "MY.CFG", "MY.DIR", true, nullptr},
        {{"=", "OTHER"}, "KATALOGR.CNF", "OTHER.DIR", true, nullptr},
        {{"-", "B:\\X"}, "KATALOGR.CNF", "@B:\\X.DIR", true, nullptr},
        {{"A", "B", "C", "D"}, "A.CNF", "B.DIR", true,
         "Extra command line parameter(s) starting with C ignored"},
        {{std::string(61, 'L')}, "KATALOGR.CNF", "KATALOGR.DIR", false, "longer than 60 characters"},
        {{"*", "/no/such/dir/X"}, "KATALOGR.CNF", "KATALOGR.DIR", true, "not found, default name kept"},
        {{"Q:\\X"}, "KATALOGR.CNF", "KATALOGR.DIR", false, "not found, default name kept"},
    };
    for (const Case& c : cases) {
        console_clear_capture();
        StartupNames names = startup_names(c.args);
        std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(names.configFileName, cwd() + c.config) << what;
        // The @ is only a mark of this table: it is cut off and the rest, B:\X.DIR, must match
        // with no directory in front.
        std::string db = c.database[0] == '@' ? c.database.substr(1) : cwd() + c.database;
        EXPECT_EQ(names.databaseFileName, db) << what;
        EXPECT_EQ(names.databaseNameGiven, c.given) << what;
        std::string text = console_captured_text();
        if (c.message)
            EXPECT_NE(text.find(c.message), std::string::npos) << what << ": " << text;
        else
            EXPECT_EQ(text.find_first_not_of("\n "), std::string::npos) << what << ": " << text;
    }
}

TEST_F(StartupTest, EnvironmentNamesAndTheirBadValues)
{
    env_set("KTGICNF", dir_ + "/sub");
    env_set("KTGIDIR", "MINE");
    StartupNames names = startup_names({});
    EXPECT_EQ(names.configFileName, dir_ + "/sub/KATALOGR.CNF");
    EXPECT_EQ(names.databaseFileName, cwd() + "MINE.DIR");

    // A bare command-line name keeps the directory the environment gave.
    names = startup_names({"OTHER"});
    EXPECT_EQ(names.configFileName, dir_ + "/sub/OTHER.CNF");

    // Too long or in a missing directory: said in words, defaults kept. A
    // control byte in the value is not passed to the terminal.
    env_set("KTGICNF", "\x1b[2J" + std::string(300, 'x'));
    env_set("KTGIDIR", "/nowhere/at/all/");
    console_clear_capture();
    names = startup_names({});
    EXPECT_EQ(names.configFileName, cwd() + "KATALOGR.CNF");
    EXPECT_EQ(names.databaseFileName, cwd() + "KATALOGR.DIR");
    std::string out = console_captured_text();
    EXPECT_NE(out.find("longer than 60 characters, default name kept"), std::string::npos);
    EXPECT_NE(out.find("Directory of /nowhere/at/all/KATALOGR.DIR not found"), std::string::npos);
    EXPECT_EQ(console_captured_output().find("\x1b[2J"), std::string::npos);
}

TEST_F(StartupTest, QuickQuitAsksOnlyWithUnsavedDisks)
{
    // Data counts as unsaved only when dirty is set and at least one disk is held. A quick quit
    // (1) asks only then; an ordinary one (0) asks each time. Return takes the default, so with
    // dirty and two disks it means No and the program goes on, while with nothing unsaved it means
    // Yes.
    struct Case {
        bool dirty;
        int disks;
        int quick;
        const char* keys;
        bool ends;
        bool asks;
        bool warns;
    } cases[] = {
        {false, 1, 1, "", true, false, false},     // saved: ends at once
        {true, 0, 1, "", true, false, false},      // nothing held
        {true, 2, 1, "\r", false, true, true},     // unsaved: default No
        {true, 2, 1, "y", true, true, true},
        {false, 1, 0, "\r", true, true, false},    // Quit: default Yes
        {true, 1, 0, "\r", false, true, true},
    };
    for (const Case& c : cases) {
        // Row five expects no warning right after row four printed one, so the captured text has
        // to start afresh each time.
        console_test_reset(METHOD_DOS);
        catalogue.dirty = c.dirty;
        catalogue.diskCount = static_cast<uint16_t>(c.disks);
        console_script_keys(c.keys);
        bool ended = false;
        try {
            quit_program(c.quick);
        } catch (const ProgramEnded& e) {
            ended = true;
            EXPECT_EQ(e.code, 0);
        }
        std::string text = console_captured_text();
        EXPECT_EQ(ended, c.ends) << c.keys << c.dirty;
        EXPECT_EQ(text.find("Return to DOS? ") != std::string::npos, c.asks) << text;
        EXPECT_EQ(text.find("Warning: in-memory data has not been saved to disk") != std::string::npos,
                  c.warns)
            << text;
    }
    catalogue.dirty = false;
    catalogue.diskCount = 0;
}

TEST_F(StartupTest, PushToDosRunsTheShellAndSetsThePromptOnce)
{
    env_set("COMSPEC", "/bin/true");
    env_set("PROMPT", "$p$g");
    startup.promptInstalled = false;
    startup.promptSetting = "type EXIT to return to Katalogr$_$p$g";
    settings.changePrompt = 1;
    push_to_dos();
    EXPECT_EQ(env_get("PROMPT").value_or(""), "type EXIT to return to Katalogr$_$p$g");
    EXPECT_TRUE(startup.promptInstalled);

    // A different value shows whether the second push installs the prompt again; promptInstalled
    // is set by now, so it must stay.
    env_set("PROMPT", "changed");
    push_to_dos();
    EXPECT_EQ(env_get("PROMPT").value_or(""), "changed");

    console_clear_capture();
    env_set("COMSPEC", dir_ + "/no-such-shell");
    push_to_dos();
    EXPECT_NE(console_captured_text().find("Error executing program or unable to load " + dir_ +
                                           "/no-such-shell"),
              std::string::npos);
    // The fixture does not save these two, so the test clears them itself.
    env_unset("COMSPEC");
    env_unset("PROMPT");
}

TEST_F(StartupTest, MainMenuHookShowsNoticesOnceAndClearsTheAbortFlag)
{
    console_test_reset(METHOD_VGA);
    startup.noDatabaseNotice = true;
    catalogue.diskCount = 0;
    abort_requested = 1;
    main_menu_idle();
    EXPECT_FALSE(abort_requested);
    EXPECT_EQ(console_screen_row(0).substr(0, 18), "No database loaded");
    clear_screen();
    main_menu_idle();
    EXPECT_EQ(console_screen_row(0).substr(0, 18), std::string(18, ' '));

    // With 1000 bytes reported the hook warns on the bottom row, number 24 counting from 0; the -1
    // afterwards ends the simulated amount.
    set_free_memory_for_test(1000);
    main_menu_idle();
    set_free_memory_for_test(-1);
    EXPECT_EQ(console_screen_row(24).substr(0, 39), "Warning, only 1000 bytes of memory left");
}

TEST(SharedState, SetClockGivesTodayAndTheCrcTableIsZips)
{
    LocalTime t;
    t.year = 1995;
    t.month = 6;
    t.day = 30;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    clock_set(t);
    read_today();
    EXPECT_EQ(today.year, 95);
    EXPECT_EQ(today.month, 6);
    EXPECT_EQ(today.day, 30);
    // A DOS date packs years since 1980, month and day: 15 * 512 + 6 * 32 + 30 = 7902. today.year
    // instead counts from 1900, hence 95.
    EXPECT_EQ(today_dos_date(), (15 << 9) | (6 << 5) | 30);
    clock_reset();

    build_crc_table();
    EXPECT_EQ(crc_table[1], 0x77073096u);
    EXPECT_EQ(crc_table[255], 0x2D02EF8Du);
    // The usual CRC-32 check value. It also depends on the start value and final inversion, which
    // the table entries alone do not prove.
    EXPECT_EQ(crc32_of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(sizeof lineBuffer, 1224u);
}

// Tables too large for the memory left, and the user carries on: start-up
// opens "Database size limits" once, and smaller limits chosen there are
// allocated on leaving it.
TEST_F(StartupTest, FailedAllocationOpensTheSizeLimitsMenu)
{
    // Standard input as in a scripted run, so no message waits for a key.
    int saved_stdin = ::dup(0);
    int null_fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    ::dup2(null_fd, 0);
    ::close(null_fd);
    // Start-up has to find no tables, or the allocation that is meant to fail might not be tried.
    release_catalogue();
    set_free_memory_for_test(1000);
    std::string cnf = dir_ + "/NONE.CNF", db = dir_ + "/NONE.DIR";
    char* argv[] = {const_cast<char*>("katalogr"), cnf.data(), db.data(), nullptr};
    // N declines giving up, F, S and D each set a limit to 5, and R leaves the menu, which
    // triggers the second allocation.
    console_script_keys("N" "F5\r" "S5\r" "D5\r" "R");
    katalogr_startup(3, argv);
    set_free_memory_for_test(-1);
    ::dup2(saved_stdin, 0);
    ::close(saved_stdin);

    std::string text = console_captured_text();
    EXPECT_NE(text.find("Not enough memory.  Do you want to give up and return to DOS? "), std::string::npos);
    EXPECT_NE(text.find("Database size limits"), std::string::npos) << text;
    EXPECT_NE(text.find("Maximum number of Subdirectories"), std::string::npos);
    EXPECT_EQ(console_script_remaining(), 0u);
    const CatalogueLimits& limits = catalogue_limits();
    EXPECT_TRUE(catalogue.allocated());
    EXPECT_EQ(limits.allocatedFiles, 5);
    EXPECT_EQ(limits.allocatedSubdirs, 5);
    EXPECT_EQ(limits.allocatedDisks, 5);
    EXPECT_EQ(catalogue.subdirCount, 1);
    release_catalogue();
}
