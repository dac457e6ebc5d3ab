// The database file against files written out by hand from the layout
// tables: load, merge, repairs, cut-short files, and saving with the .BAK
// rule and after failures.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/file.h"
#include "platform/safe_write.h"
#include "support/disks_tree.h"

namespace {

// ---- hand-written bytes ------------------------------------------------------

std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low byte first, as in the file: 1234 is 0x4D2 and becomes D2 04 00 00.
std::string u32(unsigned long v) { return u16(v & 0xFFFF) + u16((v >> 16) & 0xFFFF); }

// The three counts are 16 bits wide here, in the order disks, subdirectories, files. With a
// four-character version the header takes 9 + 5 + 6 = 20 bytes.
std::string header(unsigned disks, unsigned subdirs, unsigned files, const char* version = "6.01")
{
    return std::string("KATALOGR\n") + version + "\n" + u16(disks) + u16(subdirs) + u16(files);
}

// name must be 11 characters.
std::string disk(const char* name, unsigned long total, unsigned long free_bytes, unsigned files,
                 unsigned subdirs, unsigned date, char boot)
{
    // A disk record comes to 11 + 4 + 4 + 2 + 2 + 2 + 1 = 26 bytes, a size the cut-short test
    // builds its offsets on.
    return std::string(name, 11) + u32(total) + u32(free_bytes) + u16(files) + u16(subdirs) + u16(date) +
           std::string(1, boot);
}

// The length varies with the path: Root takes 2 + 4 + 1 = 7 bytes and \X takes 5.
std::string subdir(unsigned disk_index, const char* path) { return u16(disk_index) + path + "\n"; }

// Pads with zero bytes up to the width. The text must not be longer than the width, because the
// copy goes by the length of the text.
std::string fixed_name(const char* text, std::size_t width)
{
    std::string s(width, '\0');
    std::memcpy(s.data(), text, std::strlen(text));
    return s;
}

// The fixed 25 bytes, then the comment marker (and line), then, unless
// `release1`, the category marker (and line).
std::string file(const char* name, const char* ext, unsigned disk_word, unsigned parent,
                 const char* comment = nullptr, const char* category = nullptr, bool release1 = false)
{
    // Dates, times and sizes are the same in every record; the tests vary the names, the disk
    // word, the parent and the strings. The widths add up to 9 + 4 + 2 + 2 + 4 + 2 + 2 = 25.
    std::string b = fixed_name(name, 9) + fixed_name(ext, 4) + u16(0x2065) + u16(0x7800) + u32(1234) +
                    u16(disk_word) + u16(parent);
    // An absent string is a single blank with no newline, while a present one is C, the text and a
    // newline.
    b += comment ? std::string("C") + comment + "\n" : std::string(" ");
    if (!release1)
        b += category ? std::string("C") + category + "\n" : std::string(" ");
    return b;
}

// ---- fixture -------------------------------------------------------------------

bool console_captures()
{
    // Sends a probe through the console and looks for it in the capture. Clearing on both sides
    // keeps old output from faking a hit and the probe out of later searches.
    console_clear_capture();
    put_text("probe");
    bool ok = console_captured_text().find("probe") != std::string::npos;
    console_clear_capture();
    return ok;
}

// Gives each test a catalogue with room for 50 files, 20 subdirectories and 10 disks, and a
// directory tree for its files. The helpers turn bytes into a file, load it and turn a saved
// catalogue back into bytes, so tests can compare whole files.
class Database : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset(METHOD_DOS);
        set_default_settings();
        CatalogueLimits& limits = catalogue_limits();
        // The limits must be in place before allocate_catalogue, which sizes the tables from them.
        // The old tables are released first, so nothing from an earlier test is still held.
        limits.maxFiles = 50;
        limits.maxSubdirs = 20;
        limits.maxDisks = 10;
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        catalogue.dirty = false;
        mergeRequested = false;
        captures = console_captures();
        // A fatal failure in SetUp keeps the test body from running, so captures is true wherever
        // a body checks it.
        ASSERT_TRUE(captures) << "the console must capture what it shows";
    }
    void TearDown() override
    {
        // Lifts the limit even if a test ended before doing so itself.
        limit_file_size_for_test(-1);
        release_catalogue();
    }

    std::string put(const std::string& rel, const std::string& bytes)
    {
        tree.file(rel, bytes);
        return tree.path(rel);
    }
    // Sets the merge flag on each call, so a merge asked for earlier does not carry over. The
    // input goes to IN.DIR each time, which is why the tests that count directory entries leave
    // that name out.
    int load(const std::string& bytes, bool merge = false)
    {
        mergeRequested = merge;
        return load_database(put("IN.DIR", bytes));
    }
    // Uses EXPECT, so a failed write is reported and the caller still gets a string to compare.
    std::string saved(const std::string& rel = "OUT.DIR")
    {
        EXPECT_EQ(write_database(tree.path(rel)), 0);
        return tree.read(rel);
    }
    std::string text() const { return console_captured_text(); }
    // Used where a warning must appear once however many records cause it; a plain find could not
    // tell one from two.
    static std::size_t count(const std::string& hay, const std::string& needle)
    {
        std::size_t n = 0;
        for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
            ++n;
        return n;
    }
    // An empty catalogue still has its Root entry. The ASSERT on the count guards the read of
    // entry 0.
    void expect_empty_root()
    {
        EXPECT_EQ(catalogue.diskCount, 0);
        EXPECT_EQ(catalogue.fileCount, 0);
        ASSERT_EQ(catalogue.subdirCount, 1);
        EXPECT_STREQ(subdir_at(0).path.get(), "Root");
    }

    DisksTree tree;
    bool captures = false;
};

// The smallest complete database used here: 20 bytes of header, 26 of disk and 7 of Root, 53 in
// all.
const std::string ONE_DISK = header(1, 1, 0) + disk("DISK1      ", 1457664, 1024, 0, 0, 0x2065, 'N') +
                             subdir(0, "Root");

// Loading and saving must give back the same bytes, and a plain load leaves the catalogue not
// dirty, since memory and file agree.
TEST_F(Database, OneDiskNoFilesWritesBackIdentical)
{
    ASSERT_EQ(load(ONE_DISK), 0);
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_STREQ(disk_at(0).name, "DISK1      ");
    EXPECT_EQ(disk_at(0).totalBytes, 1457664u);
    EXPECT_EQ(disk_at(0).freeBytes, 1024u);
    EXPECT_EQ(disk_at(0).dateIndexed, 0x2065);
    EXPECT_EQ(disk_at(0).bootable, 'N');
    EXPECT_EQ(catalogue.subdirCount, 1);
    EXPECT_FALSE(catalogue.dirty);
    EXPECT_EQ(saved(), ONE_DISK);
}

// The four files cover a comment alone, a category alone, both and neither. README has disk word
// 0x8000, which is disk 0 with the member bit, so its parent 1 is the index of PKZIP in the file
// table and not a subdirectory.
TEST_F(Database, FilesWithCommentsAndCategoriesWriteBackIdentical)
{
    const std::string bytes = header(2, 3, 4) + disk("ALPHA      ", 100, 50, 3, 1, 0x2100, 'Y') +
                              disk("BETA       ", 200, 60, 1, 1, 0x2101, '?') + subdir(0, "Root") +
                              subdir(0, "\\DOS") + subdir(1, "\\GAMES\\OLD") +
                              file("", "ID", 0, 0, "the disk") + file("PKZIP", "ZIP", 0, 1, nullptr, "tools") +
                              file("README", "TXT", 0x8000, 1, "inside", "doc") + file("DOOM", "EXE", 1, 2);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(catalogue.fileCount, 4);
    EXPECT_STREQ(file_at(0).comment.get(), "the disk");
    EXPECT_FALSE(file_at(1).comment.present());
    EXPECT_STREQ(file_at(1).category.get(), "tools");
    EXPECT_TRUE(file_at(2).is_member());
    EXPECT_EQ(file_at(2).parent, 1);
    EXPECT_EQ(file_at(3).disk(), 1);
    EXPECT_STREQ(subdir_at(2).path.get(), "\\GAMES\\OLD");
    EXPECT_EQ(saved(), bytes);
}

// Version 1.00 tells the loader that no category marker follows the comment. Saving writes the
// present version, so the result has a new version line and one more blank for each of the two
// files.
TEST_F(Database, ReleaseOneFileLoadsWithoutCategoriesAndSavesWithMarkers)
{
    const std::string old = header(1, 1, 2, "1.00") + disk("OLD        ", 1, 1, 2, 0, 0, 'N') + subdir(0, "Root") +
                            file("A", "TXT", 0, 0, "first", nullptr, true) +
                            file("B", "TXT", 0, 0, nullptr, nullptr, true);
    ASSERT_EQ(load(old), 0);
    ASSERT_EQ(catalogue.fileCount, 2);
    EXPECT_STREQ(file_at(0).comment.get(), "first");
    EXPECT_FALSE(file_at(0).category.present());
    EXPECT_FALSE(file_at(1).category.present());
    const std::string expected = header(1, 1, 2) + disk("OLD        ", 1, 1, 2, 0, 0, 'N') + subdir(0, "Root") +
                                 file("A", "TXT", 0, 0, "first") + file("B", "TXT", 0, 0);
    EXPECT_EQ(saved(), expected);
}

// Added disks move up by 5. Added subdirectories move up by 3, because the Root of the file falls
// together with the Root in memory: 4 + 3 - 1 gives 6 entries.
TEST_F(Database, MergeOffsetsDisksSubdirectoriesAndParents)
{
    // In memory: 5 disks, 4 subdirectory entries, 3 files.
    std::string mem = header(5, 4, 3);
    for (char c = '1'; c <= '5'; ++c)
        mem += disk((std::string("MEM") + c + "       ").c_str(), 1, 1, 0, 0, 0, 'N');
    mem += subdir(0, "Root") + subdir(0, "\\A") + subdir(1, "\\B") + subdir(4, "\\C");
    mem += file("X", "", 0, 1) + file("Y", "", 1, 2) + file("Z", "", 4, 3);
    ASSERT_EQ(load(mem), 0);

    // The file: 2 disks, 3 subdirectory records (Root and two more).
    const std::string in = header(2, 3, 4) + disk("NEW1       ", 1, 1, 0, 0, 0, 'N') +
                           disk("NEW2       ", 1, 1, 0, 0, 0, 'N') + subdir(0, "Root") + subdir(0, "\\P") +
                           subdir(1, "\\Q") + file("ROOTF", "", 0, 0) + file("ARC", "ZIP", 1, 2) +
                           file("MEMB", "", 0x8001, 1) + file("P", "", 0, 1);
    catalogue.dirty = false;
    ASSERT_EQ(load(in, true), 0);
    EXPECT_EQ(catalogue.diskCount, 7);
    EXPECT_EQ(catalogue.subdirCount, 6);
    EXPECT_EQ(catalogue.fileCount, 7);
    EXPECT_STREQ(disk_at(5).name, "NEW1       ");
    EXPECT_STREQ(subdir_at(4).path.get(), "\\P");
    EXPECT_EQ(subdir_at(4).diskIndex, 5);
    EXPECT_EQ(subdir_at(5).diskIndex, 6);
    EXPECT_EQ(file_at(3).parent, 0);  // parent 0 keeps 0
    EXPECT_EQ(file_at(3).disk(), 5);
    EXPECT_EQ(file_at(4).parent, 5);  // parent 2 becomes 5
    EXPECT_EQ(file_at(4).disk(), 6);
    EXPECT_TRUE(file_at(5).is_member());
    // The parent of a member is a file index, so it moves by the file count to 4, where ARC now
    // stands. P below also ends at 4, but as a subdirectory: 1 + 3.
    EXPECT_EQ(file_at(5).parent, 4);  // member: 1 + old file count 3
    EXPECT_EQ(file_at(6).parent, 4);
    // After a merge the memory matches neither file, so it counts as unsaved. The merge request is
    // used up by the load.
    EXPECT_TRUE(catalogue.dirty);
    EXPECT_FALSE(mergeRequested);
}

// The header asks for 51 files with room for 50, and no file record follows it. The size message
// instead of a read error shows that the counts are checked before the records are read.
TEST_F(Database, PlainLoadOverTheLimitsEmptiesTheCatalogue)
{
    ASSERT_EQ(load(ONE_DISK), 0);
    const std::string big = header(1, 1, 51) + disk("BIG        ", 1, 1, 0, 0, 0, 'N') + subdir(0, "Root");
    EXPECT_EQ(load(big), 1);
    expect_empty_root();
    if (captures) {
        EXPECT_NE(text().find("Database too large, requires 51 files, 1 subdirectories, 1 disks"), std::string::npos);
        EXPECT_NE(text().find("Configuration info must be changed to read this database."), std::string::npos);
    }
    // A merge over the limits leaves the catalogue as it was.
    ASSERT_EQ(load(ONE_DISK), 0);
    EXPECT_EQ(load(big, true), 1);
    EXPECT_EQ(catalogue.diskCount, 1);
    EXPECT_STREQ(disk_at(0).name, "DISK1      ");
}

TEST_F(Database, LongCommentIsCutWithOneWarning)
{
    // The blanks take positions 61 to 64, so the cut to 64 characters falls right behind them. Two
    // files carry this comment, yet one load gives one warning.
    std::string comment = std::string(60, 'a') + "    " + std::string(36, 'b');  // 100 characters
    const std::string bytes = header(1, 1, 2) + disk("D          ", 1, 1, 2, 0, 0, 'N') + subdir(0, "Root") +
                              file("A", "", 0, 0, comment.c_str()) + file("B", "", 0, 0, comment.c_str());
    ASSERT_EQ(load(bytes), 0);
    // Cut to 64, then the blanks at the cut go.
    EXPECT_EQ(std::string(file_at(0).comment.get()), std::string(60, 'a'));
    EXPECT_EQ(std::string(file_at(1).comment.get()), std::string(60, 'a'));
    if (captures)
        EXPECT_EQ(count(text(), "Warning, long comment(s) were found and truncated"), 1u);
}

// M1 and M2 name disk 1, the disk of the file before them, but their archive ARC is on disk 0. The
// disk number is kept and the link is given up: they become plain files with parent 0. The advice
// to reindex appears once for both.
TEST_F(Database, MemberOfAnArchiveOnAnotherDiskBecomesARootFile)
{
    const std::string bytes = header(2, 2, 4) + disk("ONE        ", 1, 1, 1, 0, 0, 'N') +
                              disk("TWO        ", 1, 1, 2, 1, 0, 'N') + subdir(0, "Root") + subdir(1, "\\S") +
                              file("ARC", "ZIP", 0, 0) + file("F", "", 1, 1) + file("M1", "", 0x8001, 0) +
                              file("M2", "", 0x8001, 0);
    ASSERT_EQ(load(bytes), 0);
    for (int i : {2, 3}) {
        EXPECT_FALSE(file_at(i).is_member()) << i;
        EXPECT_EQ(file_at(i).parent, 0) << i;
        EXPECT_EQ(file_at(i).disk(), 1) << i;
    }
    if (captures)
        EXPECT_EQ(count(text(), "Please reindex TWO"), 1u);
}

// Here the archive is on disk 0, the disk being read, and only the disk numbers of the members are
// off: 1 for M1 and 77 for M2. Both stay members and take disk 0. The plain file on disk 300, with
// two disks in the table, also ends on disk 0.
TEST_F(Database, MemberWithAWrongDiskNumberIsMovedToTheCurrentDisk)
{
    const std::string bytes = header(2, 1, 4) + disk("ONE        ", 1, 1, 2, 0, 0, 'N') +
                              disk("TWO        ", 1, 1, 0, 0, 0, 'N') + subdir(0, "Root") +
                              file("ARC", "ZIP", 0, 0) + file("M1", "", 0x8001, 0) + file("M2", "", 0x8000 | 77, 0) +
                              file("P", "", 300, 0);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(file_at(3).disk(), 0);  // a plain file on a disk that is not there
    EXPECT_TRUE(file_at(1).is_member());
    EXPECT_EQ(file_at(1).disk(), 0);
    EXPECT_TRUE(file_at(2).is_member());
    EXPECT_EQ(file_at(2).disk(), 0);
    if (captures)
        EXPECT_EQ(count(text(), "Invalid volume number found for archive file member(s)."), 1u);
}

// Loads every proper prefix of a valid file. Each one must fail with 1, leave just Root after a
// plain load and leave the old data untouched after a merge.
TEST_F(Database, CutShortAtEveryOffset)
{
    const std::string bytes = header(2, 2, 2) + disk("ALPHA      ", 1, 1, 1, 1, 0, 'N') +
                              disk("BETA       ", 1, 1, 1, 0, 0, 'N') + subdir(0, "Root") + subdir(0, "\\X") +
                              file("A", "TXT", 0, 1, "comment") + file("B", "", 1, 0, nullptr, "cat");
    // The header ends at 20, the two disks of 26 bytes at 72, the subdirectories of 7 and 5 bytes
    // at 84. The first file takes 25 bytes, 9 for its comment and 1 blank, so the second starts at
    // 119.
    const std::size_t disks_at = 9 + 5 + 6, subdirs_at = disks_at + 52;
    const std::size_t files_at = subdirs_at + 7 + 5;
    const std::size_t second_file = files_at + 25 + 9 + 1;

    std::string before = header(1, 1, 1) + disk("KEEP       ", 1, 1, 1, 0, 0, 'N') + subdir(0, "Root") +
                         file("K", "", 0, 0, "kept");
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        console_clear_capture();
        EXPECT_EQ(load(bytes.substr(0, n)), 1) << n;
        expect_empty_root();

        // nv and nf give the record being read when the bytes ran out, ns the last subdirectory
        // read whole, and -1 means none yet. Cut at 30 the message shows 0, -1, -1; at 80 it shows
        // 1, 0, -1; at 90 it shows 1, 1, 0.
        int nv = n < disks_at ? -1 : n < disks_at + 26 ? 0 : 1;
        int ns = n < subdirs_at + 7 ? -1 : n < files_at ? 0 : 1;
        int nf = n < files_at ? -1 : n < second_file ? 0 : 1;
        // Eight bytes complete the magic word. From there on the file counts as a database that
        // ends too soon, even without the newline.
        if (n < 8) {
            // Not even the magic word: no database at all.
            EXPECT_NE(text().find("IN.DIR is not a KATALOGR database!"), std::string::npos) << n;
        } else {
            char expect[80];
            std::snprintf(expect, sizeof expect, "Error reading database, nv, ns, nf = %d, %d, %d.", nv, ns, nf);
            EXPECT_NE(text().find(expect), std::string::npos) << n << ": " << text();
        }

        // A merge of the same cut file leaves the catalogue as it was.
        ASSERT_EQ(load(before), 0);
        EXPECT_EQ(load(bytes.substr(0, n), true), 1) << n;
        EXPECT_EQ(catalogue.diskCount, 1);
        EXPECT_EQ(catalogue.subdirCount, 1);
        EXPECT_EQ(catalogue.fileCount, 1);
        EXPECT_STREQ(file_at(0).comment.get(), "kept");
    }
    // The whole file loads, so the failures above come from the cut and not from the contents.
    EXPECT_EQ(load(bytes), 0);
}

// The wide form is recognised by its own magic word and gets its own message, while other text is
// called no database at all. Both leave the catalogue with just Root, and a missing file also
// returns 1.
TEST_F(Database, WideAndForeignFilesAreRefused)
{
    EXPECT_EQ(load("KATALOGW\n6.01\n" + u32(0) + u32(1) + u32(0)), 1);
    expect_empty_root();
    EXPECT_EQ(load("HELLO\nworld\n"), 1);
    expect_empty_root();
    if (captures) {
        EXPECT_NE(text().find("This database requires KATALOGR/Wide"), std::string::npos);
        EXPECT_NE(text().find("is not a KATALOGR database!"), std::string::npos);
    }
    EXPECT_EQ(load_database(tree.path("MISSING.DIR")), 1);
}

// The file being replaced becomes A.BAK, so the older backup is lost and the contents of the old
// A.DIR are kept. A successful save also clears the dirty flag.
TEST_F(Database, SavingOverAnOldFileKeepsItAsTheBackup)
{
    settings.createBakFiles = 1;
    const std::string old_dir = ONE_DISK;
    put("A.DIR", old_dir);
    put("A.BAK", "older backup");
    const std::string bytes = header(1, 1, 1) + disk("NEW        ", 1, 1, 1, 0, 0, 'N') + subdir(0, "Root") +
                              file("N", "", 0, 0);
    ASSERT_EQ(load(bytes), 0);
    ASSERT_EQ(write_database(tree.path("A.DIR")), 0);
    EXPECT_EQ(tree.read("A.BAK"), old_dir);
    EXPECT_EQ(tree.read("A.DIR"), bytes);
    EXPECT_FALSE(catalogue.dirty);
    // Nothing but the two files is left in the directory.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tree.root()))
        entries += e.path().filename() != "IN.DIR";
    // A.DIR and A.BAK, with IN.DIR left out; a leftover temporary file would make it three.
    EXPECT_EQ(entries, 2u);
}

TEST_F(Database, FailedSavesLeaveThePreviousDatabaseIntact)
{
    settings.createBakFiles = 0;
    // The comment is cut to 64 characters on loading, but the saved file would still be 145 bytes
    // long, well over the 60 allowed below.
    ASSERT_EQ(load(header(1, 1, 1) + disk("NEW        ", 1, 1, 1, 0, 0, 'N') + subdir(0, "Root") +
                   file("N", "", 0, 0, std::string(900, 'c').c_str())),
              0);
    // A plain load clears the flag, so it is set by hand to show that a failed save does not clear
    // it.
    catalogue.dirty = true;

    // A directory that does not exist (root ignores permission bits).
    EXPECT_EQ(write_database(tree.path("NODIR/A.DIR")), 1);
    if (captures)
        EXPECT_NE(text().find("Unable to open file"), std::string::npos);
    // A directory without write permission, where permissions apply.
    if (permissions_apply()) {
        tree.dir("RO");
        put("RO/A.DIR", ONE_DISK);
        // Without write permission on the directory no new file can be created in it, and the
        // A.DIR inside must keep its contents.
        std::filesystem::permissions(tree.path("RO"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        settings.createBakFiles = 1;
        EXPECT_EQ(write_database(tree.path("RO/A.DIR")), 1);
        EXPECT_EQ(tree.read("RO/A.DIR"), ONE_DISK);
        settings.createBakFiles = 0;
    }

    // A full disk: the old file stays, whole and loadable, with or without .BAK.
    for (uint16_t bak : {0, 1}) {
        settings.createBakFiles = bak;
        put("A.DIR", ONE_DISK);
        // With no backup there beforehand, finding one afterwards would mean that the failed save
        // had already moved the old file aside.
        std::filesystem::remove(tree.path("A.BAK"));
        console_clear_capture();
        console_script_keys("Y");
        // Header, disk and Root take 53 bytes, so the limit falls inside the first file record and
        // the output breaks off partway.
        limit_file_size_for_test(60);
        EXPECT_EQ(write_database(tree.path("A.DIR")), 1);
        limit_file_size_for_test(-1);
        EXPECT_EQ(tree.read("A.DIR"), ONE_DISK) << bak;
        EXPECT_FALSE(std::filesystem::exists(tree.path("A.BAK"))) << bak;
        if (captures)
            EXPECT_NE(text().find("Error writing file"), std::string::npos);
        EXPECT_TRUE(catalogue.dirty);
        // Counts regular files only, as the RO directory may exist. Apart from IN.DIR just A.DIR
        // may remain.
        std::size_t entries = 0;
        for (auto& e : std::filesystem::directory_iterator(tree.root()))
            entries += e.is_regular_file() && e.path().filename() != "IN.DIR";
        EXPECT_EQ(entries, 1u) << "temporary file left behind";
    }
    ASSERT_EQ(load_database(tree.path("A.DIR")), 0);
    EXPECT_STREQ(disk_at(0).name, "DISK1      ");
}

// Walks one catalogue through a series of commands, each building on the state before it. The
// scripted keys follow the order of the questions, so a new question in getktg would shift the
// answers.
TEST_F(Database, GetAndWriteCommandsAskWhatThePartsSay)
{
    // Nothing to write.
    save_catalogue();
    EXPECT_NE(text().find("No disks in database"), std::string::npos);

    // Load through the name prompt.
    databaseFileName = put("A.DIR", ONE_DISK);
    // Return accepts the name the prompt proposes, which is the one in databaseFileName.
    console_script_keys("\r");
    getktg(0);
    EXPECT_NE(text().find("Enter/edit input database file name"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 1);

    // Disks held: a merge when asked for.
    console_script_keys("Y\r");
    getktg(0);
    EXPECT_NE(text().find("Merge with in-memory database? "), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);
    EXPECT_TRUE(catalogue.dirty);

    // No merge, unsaved data, and the user keeps it.
    console_clear_capture();
    // The first N declines the merge. The merge before left the data unsaved, so a second question
    // follows, and its N keeps the two disks.
    console_script_keys("NN");
    getktg(0);
    EXPECT_NE(text().find("Database has not been saved, reading will destroy the in-memory data."),
              std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);

    // A name given on the command line skips the prompt, once.
    catalogue.dirty = false;
    databaseNameGiven = true;
    databaseFileName = tree.path("GONE.DIR");
    console_clear_capture();
    console_script_keys("N");
    getktg(0);
    EXPECT_EQ(text().find("Enter/edit input database file name"), std::string::npos);
    EXPECT_NE(text().find("File " + databaseFileName + " not found, any in-memory\ndata preserved, default name updated"),
              std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);
    // The flag is used up even though the file was not found, so the next command prompts for a
    // name again.
    EXPECT_FALSE(databaseNameGiven);
    EXPECT_FALSE(mergeRequested);
}

// Return accepts the proposed name in each of the three attempts. The first is refused for its
// extension while backups are on, the second stops at the overwrite question and the third writes
// the file.
TEST_F(Database, WriteCommandRefusalsAndTheOverwriteQuestion)
{
    ASSERT_EQ(load(ONE_DISK), 0);
    settings.createBakFiles = 1;
    databaseFileName = tree.path("A.BAK");
    console_script_keys("\r");
    save_catalogue();
    EXPECT_NE(text().find("You don't really want to use .BAK as the file extension do you?"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree.path("A.BAK")));

    settings.createBakFiles = 0;
    put("A.DIR", "old");
    databaseFileName = tree.path("A.DIR");
    // N has to leave the existing file as it was; the same question answered with Y below replaces
    // it.
    console_script_keys("\rN");
    save_catalogue();
    EXPECT_NE(text().find(databaseFileName + " already exists, OK to overwrite it (Y/N)? "), std::string::npos);
    EXPECT_NE(text().find("Database not saved"), std::string::npos);
    EXPECT_EQ(tree.read("A.DIR"), "old");

    console_script_keys("\rY");
    save_catalogue();
    EXPECT_EQ(tree.read("A.DIR"), ONE_DISK);
    EXPECT_NE(text().find("Ready"), std::string::npos);
}

// A and B are on disk 1 but name entry 1, which belongs to disk 0; such a parent is reported and
// kept as read. Parent 9 lies past the two entries and becomes 0, since it could not be used as an
// index.
TEST_F(Database, InconsistentSubdirectoryReferenceIsReportedOnce)
{
    // \\S belongs to disk 0, but two files of disk 1 claim it; a third points
    // past the table.
    const std::string bytes = header(2, 2, 3) + disk("ONE        ", 1, 1, 0, 1, 0, 'N') +
                              disk("TWO        ", 1, 1, 3, 0, 0, 'N') + subdir(0, "Root") + subdir(0, "\\S") +
                              file("A", "", 1, 1) + file("B", "", 1, 1) + file("C", "", 1, 9);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(file_at(0).parent, 1);  // kept as read
    EXPECT_EQ(file_at(2).parent, 0);  // past the table: a root file
    if (captures) {
        EXPECT_EQ(count(text(), "Inconsistent subdirectory info found starting at disk TWO"), 1u);
        EXPECT_EQ(count(text(), "Contact Quillon for help with data recovery"), 1u);
    }
}

// The header of the first file announces no disks but one file, so a repair has no disk to give
// it. The load has to fail with nv = -1, as no disk was read.
TEST_F(Database, FilesWithoutADiskAreADamagedFile)
{
    // No disk number the repairs could give these files would point into
    // the disk table. The second file is what the fuzzer found.
    static const unsigned char found_bytes[] = {
        0x4b, 0x41, 0x54, 0x41, 0x4c, 0x4f, 0x47, 0x52, 0x0a, 0x00, 0x00, 0x4b, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x20, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x44, 0x41, 0x54, 0x00, 0x96, 0x5d, 0x89, 0x14, 0x02, 0x42, 0x01,
        0x00, 0x41, 0x54, 0x41, 0x4c, 0x4f, 0x00, 0x00, 0x01, 0x47, 0x52, 0x0a, 0xff, 0xff, 0xff,
        0xff, 0xff, 0x01, 0x2d, 0x00, 0x00, 0xa1, 0x00, 0x20, 0x20, 0x58, 0x4e, 0x00, 0x4b};
    // The length is given explicitly because the bytes contain zeros.
    const std::string found(reinterpret_cast<const char*>(found_bytes), sizeof found_bytes);
    const std::string hand = header(0, 1, 1) + subdir(0, "Root") + file("A", "", 0, 0);
    // Fills all ten disk slots. In a merge, disk 0 of the added file would become number 10, one
    // past the last slot.
    const std::string full = header(10, 1, 0) + [] {
        std::string d;
        for (int i = 0; i < 10; ++i)
            d += disk("FULL       ", 1, 1, 0, 0, 0, 'N');
        return d;
    }() + subdir(0, "Root");
    for (const std::string& bytes : {hand, found}) {
        console_clear_capture();
        EXPECT_EQ(load(bytes), 1);
        expect_empty_root();
        EXPECT_NE(text().find("Error reading database, nv, ns, nf = -1, "), std::string::npos) << text();
        // Merged behind a full disk table: the catalogue stays as it was.
        ASSERT_EQ(load(full), 0);
        EXPECT_EQ(load(bytes, true), 1);
        EXPECT_EQ(catalogue.diskCount, 10);
        EXPECT_EQ(catalogue.fileCount, 0);
    }
}

// "^G get database and CNF file": a configuration file is chosen, and the
// database of the same name (extension .DIR) is loaded without a prompt,
// whether that configuration file could be read or not.
TEST_F(Database, GetDatabaseAndConfigurationFile)
{
    const std::string two = header(1, 1, 1) + disk("SECOND     ", 1, 1, 1, 0, 0, 'N') + subdir(0, "Root") +
                            file("S", "", 0, 0);
    put("OTHER.DIR", two);
    {
        DosFile out;
        ASSERT_TRUE(out.open_host(tree.path("OTHER.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(out, settings));
        ASSERT_TRUE(out.close());
    }
    // Has no configuration file beside it, so the second case shows that the database is loaded
    // even when the configuration cannot be read.
    put("NOCNF.DIR", ONE_DISK);

    struct Case {
        const char* config;    // chosen at the prompt
        bool config_read;
        const char* database;  // expected to be loaded
        const char* first_disk;
    };
    for (const Case& c : {Case{"OTHER.CNF", true, "OTHER.DIR", "SECOND     "},
                          Case{"NOCNF.CNF", false, "NOCNF.DIR", "DISK1      "}}) {
        SCOPED_TRACE(c.config);
        // With no disks held there is no merge question, so one Return is enough. Freeing removes
        // Root too, so it is made again at once.
        free_catalogue_contents();
        create_root_entry();
        console_clear_capture();
        configFileName = tree.path(c.config);
        // A name that must not be used: afterwards databaseFileName has to be the one made from
        // the configuration name, such as OTHER.DIR from OTHER.CNF.
        databaseFileName = tree.path("UNUSED.DIR");
        console_script_keys("\r");
        getktg(1);
        EXPECT_NE(text().find("Enter/edit input configuration file name"), std::string::npos);
        EXPECT_EQ(text().find("Enter/edit input database file name"), std::string::npos);
        EXPECT_EQ(text().find("Configuration initialized from file ") != std::string::npos, c.config_read);
        EXPECT_EQ(databaseFileName, tree.path(c.database));
        EXPECT_FALSE(databaseNameGiven);
        ASSERT_EQ(catalogue.diskCount, 1);
        EXPECT_STREQ(disk_at(0).name, c.first_disk);
        EXPECT_FALSE(catalogue.dirty);
    }

    // Disks held and a merge asked for: the chosen database joins them.
    console_clear_capture();
    configFileName = tree.path("OTHER.CNF");
    // Y asks for the merge and Return accepts the configuration name. DISK1 is still held from the
    // second case, so SECOND becomes disk 1.
    console_script_keys("Y\r");
    getktg(1);
    EXPECT_NE(text().find("Merge with in-memory database? "), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 2);
    EXPECT_STREQ(disk_at(1).name, "SECOND     ");
    EXPECT_TRUE(catalogue.dirty);
    EXPECT_FALSE(mergeRequested);

    // Esc at the configuration prompt: nothing is read, the merge is off.
    console_script_keys("Y\x1b\x1b");
    getktg(1);
    EXPECT_EQ(catalogue.diskCount, 2);
    EXPECT_FALSE(mergeRequested);
}

}  // namespace
