/*
 * Checks two services used by archive readers: the question asked before extracting, and opening a
 * scanned file from its directory pattern and name. Each test works between a fresh catalogue and
 * its release and reads messages from the captured console.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"
#include "platform/file.h"
#include "support/disks_catalogue.h"
#include "support/disks_tree.h"

TEST(ReaderContract, AskExtractOnlyWhenTheSettingIsOn)
{
    disks_fresh_catalogue();
    EXPECT_TRUE(ask_extract("A.ZIP"));
    EXPECT_EQ(console_captured_text(), "");
    settings.askBeforeExtracting = 1;
    // Answers must be queued before the call that asks for them.
    console_script_keys("n");
    EXPECT_FALSE(ask_extract("A.ZIP"));
    EXPECT_NE(console_captured_text().find("Extract file/comment info from A.ZIP? "), std::string::npos);
    console_script_keys("\r");  // the default is Yes
    EXPECT_TRUE(ask_extract("B.ZIP"));
    disks_release_catalogue();
}

TEST(ReaderContract, OpenScannedFileBuildsThePathAndReportsFailure)
{
    disks_fresh_catalogue();
    DisksTree tree;
    tree.map_drive('C');
    tree.file("Sub Dir/test.zip", "PK");
    DosFile file;
    // The name replaces the *.* of the pattern. SUBDIR~1 is the short name made for "Sub Dir".
    ASSERT_TRUE(open_scanned_file("C:\\SUBDIR~1\\*.*", "TEST.ZIP", file));
    EXPECT_EQ(file.get_byte(), 'P');
    EXPECT_STREQ(scanned_file_path(), "C:\\SUBDIR~1\\TEST.ZIP");
    EXPECT_EQ(scanned_dir_length(), 12);  // the length of C:\SUBDIR~1 and its separator
    DosFile missing;
    // Failure is both returned and printed with the full DOS path.
    EXPECT_FALSE(open_scanned_file("C:\\*.*", "NOPE.ZIP", missing));
    EXPECT_NE(console_captured_text().find("Unable to open C:\\NOPE.ZIP\n"), std::string::npos);
    disks_release_catalogue();
}
