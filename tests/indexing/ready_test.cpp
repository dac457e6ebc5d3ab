/*
 * Exercises the drive-ready check and the reading and writing of volume labels against directories
 * mapped to drive letters. Keys are queued first, then the call under test consumes them, and its
 * messages are read back from the console capture. Label calls also leave their result in the
 * .katalogr-label file and in the global volume_date. The capture keeps growing, so a test clears
 * it before checking the output of a later step on its own.
 */
#include "indexing/ready.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "indexing/scan.h"
#include "platform/critical.h"
#include "support/disks_catalogue.h"
#include "support/disks_tree.h"

namespace {

class Ready : public ::testing::Test {
protected:
    void SetUp() override { disks_fresh_catalogue(); }
    void TearDown() override
    {
        // The hook is global; left set, it would run in later tests as well.
        readychk_key_hook = nullptr;
        disks_release_catalogue();
    }
    DisksTree tree;
};

// Kept at namespace scope so that the hook, which captures nothing, can reach the path.
std::string inserted_disk;

}  // namespace

TEST_F(Ready, MissingDirectoryAsksAndYRetriesOnceItIsThere)
{
    // The drive is mapped to a directory that does not exist yet, which is what makes it not
    // ready.
    tree.map_drive('B', "stick");
    inserted_disk = tree.path("stick");
    // The user presses X, then inserts the stick and answers Y.
    readychk_key_hook = [](int key) {
        // The directory appears while the Y is being handled, before the retry, so the second
        // attempt finds it and Readychk returns 0.
        if (key == 'Y')
            std::filesystem::create_directory(inserted_disk);
    };
    console_script_keys("xY");
    EXPECT_EQ(Readychk("B:\\"), 0);
    std::string text = console_captured_text();
    EXPECT_NE(text.find("Error reading drive B:, is disk properly inserted?\n"
                        "Hit Y to retry, N to cancel operation: \n"
                        "Y or N answer required: "),
              std::string::npos)
        << text;
    // Both keys were used: x was refused with a new prompt, Y was accepted.
    EXPECT_EQ(console_script_remaining(), 0u);
}

TEST_F(Ready, NCancelsAndReadyDrivesAskNothing)
{
    tree.map_drive('B', "stick");
    console_script_keys("n");
    // The result is 1 for a cancelled operation and 0 for a ready drive.
    EXPECT_EQ(Readychk("B:\\*.*"), 1);
    tree.dir("stick");
    console_clear_capture();
    EXPECT_EQ(Readychk("b:"), 0);
    EXPECT_EQ(Readychk("relative\\path"), 0);  // the current directory
    EXPECT_EQ(console_captured_text(), "");
}

TEST_F(Ready, UnknownLetter)
{
    EXPECT_EQ(Readychk("Q:\\"), 1);
    EXPECT_NE(console_captured_text().find("Readychk: Invalid drive mode letter Q:"), std::string::npos);
}

TEST(DiskErrorText, TableAndOutOfRange)
{
    EXPECT_STREQ(disk_error_text(1), "Write protect");
    EXPECT_STREQ(disk_error_text(3), "Drive not ready");
    // The backslashes keep two question marks and the bracket from being read as a trigraph.
    EXPECT_STREQ(disk_error_text(10), "Printer out of paper (?\?\?)");
    EXPECT_STREQ(disk_error_text(18), "Sharing buffer overflow");
    // The table ends at 18, so 19 is the first number to get the fallback text.
    EXPECT_STREQ(disk_error_text(19), "Unknown");
    EXPECT_STREQ(disk_error_text(200), "Unknown");
}

TEST_F(Ready, LabelReadPadsAndSetsTheVolumeDate)
{
    tree.map_drive('C');
    std::string label;
    EXPECT_FALSE(read_label("C:\\", 0, label));
    // Without a label there is no date either, so the non-zero value checked further down comes
    // from the label file.
    EXPECT_EQ(volume_date, 0);
    tree.file(".katalogr-label", "GAMES001\n", 760000000);
    ASSERT_TRUE(read_label("C:\\", 0, label));
    // Labels are filled with spaces to 11 characters: GAMES001 has 8 and gets 3.
    EXPECT_EQ(label, "GAMES001   ");
    EXPECT_NE(volume_date, 0);
    // The directory reader's label kind is the same read.
    FiledirResult r = filedirx("C:\\", KIND_LABEL, SCAN_INDEX);
    EXPECT_TRUE(r.hasLabel);
    EXPECT_EQ(r.label, "GAMES001   ");
    // Listing mode prints it instead.
    console_clear_capture();
    // Mode 2 prints the label and returns false even though there is one, so the result cannot
    // tell whether the disk is labeled.
    EXPECT_FALSE(read_label("C:\\", 2, label));
    EXPECT_EQ(console_captured_text(), "Volume label is GAMES001   \n");
    std::filesystem::remove(tree.path(".katalogr-label"));
    console_clear_capture();
    read_label("C:\\", 2, label);
    EXPECT_NE(console_captured_text().find("Volume is not labeled"), std::string::npos);
}

// The message depends on whether a label existed beforehand. The typed name is put in upper case,
// padded in memory and in messages, but stored in the file without padding and with a newline.
TEST_F(Ready, WritingALabelTwiceCreatesThenRenames)
{
    tree.map_drive('C');
    std::string name;
    console_script_keys("games01\r");
    ASSERT_TRUE(write_label("C:\\", name));
    EXPECT_EQ(name, "GAMES01    ");
    EXPECT_NE(console_captured_text().find("New volume label GAMES01     written\n"), std::string::npos);
    EXPECT_EQ(tree.read(".katalogr-label"), "GAMES01\n");

    console_clear_capture();
    console_script_keys("games02\r");
    ASSERT_TRUE(write_label("C:\\", name));
    EXPECT_NE(console_captured_text().find("Volume label changed to GAMES02    \n"), std::string::npos);
    std::string label;
    ASSERT_TRUE(read_label("C:\\", 0, label));
    EXPECT_EQ(label, "GAMES02    ");

    // An empty answer writes nothing.
    console_script_keys("\r");
    // False here means no name was given; the old label must still be in place.
    EXPECT_FALSE(write_label("C:\\", name));
    EXPECT_EQ(tree.read(".katalogr-label"), "GAMES02\n");
}

TEST_F(Ready, UnwritableDriveGivesTheFailureMessage)
{
    // /proc takes no new files, not even from a superuser.
    ::setenv("KTGDRIVE_P", "/proc", 1);
    // P was mapped through the environment directly because its target lies outside the test tree,
    // so it also has to be unset by hand.
    std::string name;
    console_script_keys("x\r");
    EXPECT_FALSE(write_label("P:\\", name));
    ::unsetenv("KTGDRIVE_P");
    EXPECT_NE(console_captured_text().find("Unable to write volume name"), std::string::npos);
}

TEST_F(Ready, LabelDiskCommandShowsThenWrites)
{
    tree.map_drive('L');
    // label_disk takes no argument; the drive comes from this setting.
    settings.labelingDrive = 'L';
    console_script_keys("first\r");
    label_disk();
    std::string text = console_captured_text();
    EXPECT_NE(text.find("\nDisk is not labeled"), std::string::npos) << text;
    EXPECT_NE(text.find("Enter desired volume name: "), std::string::npos);
    console_clear_capture();
    // On the second round the label shown first is the one the first round wrote.
    console_script_keys("second\r");
    label_disk();
    text = console_captured_text();
    EXPECT_NE(text.find("\nVolume name: FIRST      "), std::string::npos) << text;
    EXPECT_NE(text.find("Volume label changed to SECOND     "), std::string::npos);
}
