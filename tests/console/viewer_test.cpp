/*
 * Runs the file viewer on a small catalogue and a scratch directory tree mapped as drive V, and
 * checks the captured console text. view_file() takes a record number; the record gives the path,
 * and the tree supplies the file and the disk's label. Keys must be scripted before the call,
 * because the viewer reads them while it runs. Clearing the capture between calls keeps each check
 * to the output of one call.
 */
#include "console/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/disks_catalogue.h"
#include "support/disks_tree.h"

namespace {

// What an xterm-like terminal sends for these keys: several bytes, but one key press to the
// viewer.
const char* const F10 = "\x1b[21~";
const char* const HOME = "\x1b[H";

// A catalogue of one disk "DISK1" holding \DOCS\README.TXT (record 1) and an
// archive member (record 2); the first indexing drive shows `tree`.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        disks_fresh_catalogue();
        tree.map_drive('V');
        settings.firstIndexingDrive = 'V';
        set_disk_name(disk_at(0), "DISK1");
        catalogue.diskCount = 1;
        SubdirEntry& docs = next_subdir_slot();
        docs.path.assign("\\DOCS");
        commit_subdir_entry();
        // Takes record number 0, so that README.TXT becomes 1 and the archive member 2, the
        // numbers the tests pass to view_file.
        FileRecord& id = next_file_slot();
        set_file_name(id, "", "ID");
        commit_file_record();
        FileRecord& readme = next_file_slot();
        set_file_name(readme, "README", "TXT");
        readme.parent = 1;
        commit_file_record();
        FileRecord& member = next_file_slot();
        set_file_name(member, "INNER", "TXT");
        // With this mark, parent is the number of the containing file record, here README.TXT, and
        // not of a subdirectory.
        member.diskWord = ARCHIVE_MEMBER;
        member.parent = 1;
        commit_file_record();
    }
    void TearDown() override { disks_release_catalogue(); }
    DisksTree tree;
};

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(Viewer, RefusesMembersWrongDisksAndMissingFiles)
{
    view_file(2);
    EXPECT_NE(console_captured_text().find("Sorry, viewing member of archive members not implemented"),
              std::string::npos);

    tree.file("Docs/readme.txt", "hello\n");
    tree.file(".katalogr-label", "OTHER\n");
    console_clear_capture();
    view_file(1);
    // The label is padded to 11 characters: OTHER and six blanks.
    EXPECT_NE(console_captured_text().find("Wrong disk, label is OTHER      "), std::string::npos);
    EXPECT_EQ(console_captured_text().find("hello"), std::string::npos);

    tree.file(".katalogr-label", "DISK1\n");
    std::filesystem::remove(tree.path("Docs/readme.txt"));
    console_clear_capture();
    view_file(1);
    EXPECT_NE(console_captured_text().find("File V:\\DOCS\\README.TXT not found"), std::string::npos);
}

TEST_F(Viewer, UnlabeledDiskPagesToTheEndAndRewinds)
{
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    tree.file("Docs/readme.txt", text);
    // Next page, next page (the end), a key that is refused there, Home, F10.
    console_script_keys(std::string(" ") + " " + "x" + HOME + F10);
    view_file(1);
    std::string shown = console_captured_text();
    EXPECT_EQ(count_of(shown, "line 1\n"), 2) << shown;
    EXPECT_EQ(count_of(shown, "line 9\n"), 2);
    EXPECT_EQ(count_of(shown, "line 10\n"), 1);
    EXPECT_EQ(count_of(shown, "line 20\n"), 1);
    EXPECT_EQ(count_of(shown, "HOME for top-of-file, F10 to return, any other to continue"), 3);
    EXPECT_EQ(count_of(shown, "At end-of-file, HOME for top-of-file or F10 to return"), 1);
    EXPECT_EQ(console_script_remaining(), 0u);
}

TEST_F(Viewer, StripHighBitAndCollapsedBlanks)
{
    tree.file(".katalogr-label", "DISK1\n");
    // A run of blanks keeps two, a lone tab becomes one.
    tree.file("Docs/readme.txt", "\xC1" "BC   two\tblanks\n");
    console_script_keys(F10);
    view_file(1);
    // Unstripped, 0xC1 is a box-drawing byte, dropped as non-printing.
    EXPECT_NE(console_captured_text().find("BC  two blanks\n"), std::string::npos);
    EXPECT_EQ(console_captured_text().find("ABC"), std::string::npos);

    // Clearing the top bit turns 0xC1 into 0x41, the letter A, so the line now begins with ABC.
    settings.stripHighBit = 1;
    console_clear_capture();
    console_script_keys(F10);
    view_file(1);
    EXPECT_NE(console_captured_text().find("ABC  two blanks\n"), std::string::npos) << console_captured_text();
}

TEST_F(Viewer, LongLinesContinueOnTheNextLineWithoutLosingACharacter)
{
    // 79 characters fill a screen line; the 80th starts the next. A line of
    // exactly 79 characters ends where it ends.
    std::string long_line;
    // The running alphabet shows a character lost or doubled at the break: the first screen line
    // ends in A (index 78), the next starts with B.
    for (int i = 0; i < 100; ++i)
        long_line += static_cast<char>('A' + i % 26);
    const std::string exact(79, 'x');
    tree.file("Docs/readme.txt", long_line + "\n" + exact + "\nlast\n");
    console_script_keys(F10);
    view_file(1);
    std::string shown = console_captured_text();
    EXPECT_NE(shown.find(long_line.substr(0, 79) + "\n" + long_line.substr(79) + "\n" + exact + "\nlast\n"),
              std::string::npos)
        << shown;
}
