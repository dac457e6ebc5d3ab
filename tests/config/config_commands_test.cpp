// The configuration commands as the user meets them: name prompt, messages,
// failures, and the keyboard macro screen, driven by scripted keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/database.h"
#include "config/config_file.h"
#include "config/macros.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/file.h"
#include "platform/safe_write.h"
#include "support/disks_tree.h"

namespace {

class ConfigCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_DOS);
        set_default_settings();
        configFileName = tree.path("K.CNF");
    }
    void TearDown() override { console_test_reset(METHOD_DOS); }

    std::string text() const { return console_captured_text(); }
    bool shown(const std::string& s) const { return text().find(s) != std::string::npos; }
    // The bytes the writer makes for the current settings.
    std::string expected_bytes()
    {
        DosFile f;
        EXPECT_TRUE(f.open_host(tree.path("EXPECT"), OpenMode::Write));
        write_configuration_stream(f, settings);
        f.close();
        return tree.read("EXPECT");
    }

    DisksTree tree;
};

TEST_F(ConfigCommands, SaveThenLoadThroughThePrompts)
{
    settings.alarmOff = 1;
    settings.sortKeys = "2,1";
    colour_slots[3] = {1, 2, 3};
    console_script_keys("\r");
    write_configuration();
    EXPECT_TRUE(shown("Enter/edit output configuration file name"));
    EXPECT_TRUE(shown("Configuration file " + configFileName + " saved"));
    // The colour screen's slots are what gets stored.
    EXPECT_EQ(settings.colours[9], 1);
    const std::string written = tree.read("K.CNF");
    EXPECT_EQ(written, expected_bytes());

    set_default_settings();
    console.alarm_off = false;
    console_clear_capture();
    console_script_keys("\r");
    EXPECT_EQ(getconf(0), 0);
    EXPECT_TRUE(shown("Enter/edit input configuration file name"));
    EXPECT_TRUE(shown("Configuration initialized from file " + configFileName));
    EXPECT_EQ(settings.sortKeys, "2,1");
    EXPECT_TRUE(console.alarm_off);
    EXPECT_EQ(colour_slots[3].background, 3);
}

TEST_F(ConfigCommands, ReadFailuresAreReportedInWords)
{
    // Missing file: nothing changes.
    settings.paperLength = 70;
    EXPECT_EQ(getconf(1), 1);
    EXPECT_TRUE(shown("Configuration file " + configFileName + " not found.\nConfiguration unchanged"));
    EXPECT_EQ(settings.paperLength, 70);

    // A file cut short: the values read so far stay.
    console_script_keys("\r");
    settings.firstIndexingDrive = 'Q';
    write_configuration();
    std::string bytes = tree.read("K.CNF");
    set_default_settings();
    tree.file("K.CNF", bytes.substr(0, 100));
    console_clear_capture();
    EXPECT_EQ(getconf(1), 1);
    EXPECT_TRUE(shown("Error reading configuration file " + configFileName));
    EXPECT_TRUE(shown("possibly created by a previous version of KATALOGR?"));
    EXPECT_EQ(settings.firstIndexingDrive, 'Q');

    // Esc at the name prompt reads nothing.
    console_script_keys("\x1b\x1b");
    EXPECT_EQ(getconf(0), 1);
}

TEST_F(ConfigCommands, StartupReadFailureAsksForTheDatabaseName)
{
    databaseNameGiven = true;
    EXPECT_EQ(read_startup_configuration(), 1);
    EXPECT_FALSE(databaseNameGiven);
}

TEST_F(ConfigCommands, WriteRefusals)
{
    configFileName = tree.path("MY FILE.CNF");
    console_script_keys("\r");
    write_configuration();
    EXPECT_TRUE(shown("You don't really want a blank in the middle\nof the file name do you?"));
    EXPECT_FALSE(std::filesystem::exists(tree.path("MY FILE.CNF")));

    console_clear_capture();
    configFileName = tree.path("NODIR/K.CNF");
    console_script_keys("\r");
    write_configuration();
    EXPECT_TRUE(shown("Unable to open " + configFileName + ", configuration info not saved"));

    // A full disk: the configuration saved before stays whole.
    configFileName = tree.path("K.CNF");
    tree.file("K.CNF", "previous");
    console_clear_capture();
    console_script_keys("\r");
    limit_file_size_for_test(100);
    write_configuration();
    limit_file_size_for_test(-1);
    EXPECT_TRUE(shown("Error writing configuration file"));
    EXPECT_EQ(tree.read("K.CNF"), "previous");
}

TEST_F(ConfigCommands, KeyboardMacrosEditAndOfferToSave)
{
    keyboard_macros(0);
    settings.macros[2] = "keep me";
    // Alt+B: type a text; Alt+C: cancel; then any other key ends; save: Y.
    console_script_keys("\x1b" "bhello\r" "\x1b" "c\x1b\x1b" "x" "Y" "\r");
    keyboard_macros(1);
    EXPECT_EQ(settings.macros[1], "hello");
    EXPECT_EQ(settings.macros[2], "keep me");
    EXPECT_TRUE(shown("Keyboard macros (with Alt key)"));
    EXPECT_TRUE(shown("Hit Alt+key to be changed, or any other to continue: "));
    EXPECT_TRUE(shown("Enter string for Alt-B: "));
    EXPECT_TRUE(shown("Save configuration file (Y/N)? "));
    EXPECT_EQ(tree.read("K.CNF"), expected_bytes());

    // Display only: A to H beside J to Q and S to Z, I and R last.
    console_clear_capture();
    keyboard_macros(2);
    const std::string table = text();
    EXPECT_LT(table.find(" A: "), table.find(" J: "));
    EXPECT_LT(table.find(" J: "), table.find(" S: "));
    EXPECT_LT(table.find(" H: "), table.find(" I: "));
    EXPECT_LT(table.find(" I: "), table.find(" R: "));
    EXPECT_NE(table.find(" B: hello"), std::string::npos);
}

}  // namespace
