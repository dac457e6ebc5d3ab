/*
 * Scans real directory trees mapped to DOS drive letters and compares the catalogue records, name
 * lists and messages that result. ktgifl walks a tree and fills the global catalogue, filedirx
 * reads a single directory, and the extension table decides which reader is offered a file.
 * Catalogue, settings, stop flag, attribute source and readers are shared by the whole process, so
 * fixtures set them up and put them back. A second scan within a test needs an emptied catalogue
 * with a new root entry, or a fresh catalogue altogether.
 */
#include "indexing/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/extensions.h"
#include "platform/critical.h"
#include "platform/dosfs.h"
#include "platform/memory.h"
#include "support/disks_catalogue.h"
#include "support/disks_tree.h"

namespace {

// DOS stamps hold local time, so the expected values fit whatever time zone the tests run in. Noon
// stays clear of a change of date, and -1 lets mktime work out daylight saving. For 1994, 1, 31
// the fields become 94, 0 and 31.
int64_t local_time(int year, int month, int day)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

// 31 January 1994, 12:00 local time: DOS date 1C3F, time 6000.
const int64_t T1994 = local_time(1994, 1, 31);

// The tree of the scan tests: nested and mixed-case directories, long names,
// two names differing only in case, a dot-file, an empty directory, a
// zero-length ZIP, TEST.EXE, SONG.AU, NOTES.ASM, a FIFO, links to a file and
// to a directory, an unreadable directory and a file dated 1975.
void build_tree(DisksTree& t)
{
    t.file("A.ZIP", "", T1994);
    t.file("TEST.EXE", "MZ executable", T1994);
    t.file("SONG.AU", ".snd sound", T1994);
    t.file("NOTES.ASM", "; notes\n", T1994);
    t.file("README.TXT", "upper", T1994);
    t.file("Readme.txt", "mixed", T1994);
    // Too long for a DOS name: spaces go, six letters and ~1 remain, and the extension is cut to
    // three, giving LONGFI~1.TEX.
    t.file("Long file name.text", "long", T1994);
    t.file(".profile", "dot", T1994);
    t.file("old.txt", "old", local_time(1975, 6, 1));
    t.fifo("fifo");
    t.symlink("NOTES.ASM", "link.asm");
    t.symlink("Games", "gamelink");
    t.dir("Empty");
    t.file("Games/Doom/doom.wad", "wad data", T1994);
    t.file("Games/Quake Arena/q3.pk3", "pk3", T1994);
    t.file("Locked/secret.txt", "secret", T1994);
}

// Builds the whole tree anew for each test on drive C, so a test may add files or change settings
// before it scans.
class ScanTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        disks_fresh_catalogue();
        tree.map_drive('C');
        build_tree(tree);
        // Where permissions do not bind the test process, as for a superuser, chmod would leave
        // the directory readable, so EACCES is injected for that path instead.
        if (permissions_apply())
            ::chmod(tree.path("Locked").c_str(), 0);
        else
            set_directory_fault(tree.path("Locked"), EACCES);
    }
    void TearDown() override
    {
        // These hooks outlive the tree. The next test must start with no fault, no attribute
        // source and no test readers.
        set_directory_fault("", 0);
        set_attribute_source(nullptr);
        for (int row = 0; row < EXTENSION_ROWS; ++row)
            set_extension_reader(row, nullptr);
        disks_release_catalogue();
    }
    DisksTree tree;
};

// Fields are name, parent entry, size, date and time; an .ID line has just the entry it describes.
// Files follow the byte order of their host names, so link.asm and old.txt come after TEST.EXE.
// 1C3F is year 14 from 1980 (1C00), month 1 (20) and day 31 (1F). The 1975 file predates the DOS
// range and gets 0021, 1 January 1980. The dot-file, the FIFO and the directory link are left out,
// while the file link appears with its target's size.
const std::vector<std::string> EXPECTED_FILES = {
    "A.ZIP 0 0 1C3F 6000",
    "LONGFI~1.TEX 0 4 1C3F 6000",
    "NOTES.ASM 0 8 1C3F 6000",
    "README.TXT 0 5 1C3F 6000",
    "README~1.TXT 0 5 1C3F 6000",
    "SONG.AU 0 10 1C3F 6000",
    "TEST.EXE 0 13 1C3F 6000",
    "LINK.ASM 0 8 1C3F 6000",
    "OLD.TXT 0 3 0021 0000",
    ".ID 1",
    ".ID 2",
    ".ID 3",
    "DOOM.WAD 3 8 1C3F 6000",
    ".ID 4",
    "Q3.PK3 4 3 1C3F 6000",
    ".ID 5",
};
// Entry 0 is the root and is not listed. The walk goes depth first, so the two directories below
// GAMES are numbered before LOCKED, which gets an entry although it cannot be read. These numbers
// are the parents in EXPECTED_FILES.
const std::vector<std::string> EXPECTED_SUBDIRS = {
    "1 \\EMPTY", "2 \\GAMES", "3 \\GAMES\\DOOM", "4 \\GAMES\\QUAKEA~1", "5 \\LOCKED",
};

}  // namespace

TEST_F(ScanTree, GivesTheRecordsInWalkOrderAndTheSameOnASecondScan)
{
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_EQ(disks_file_lines(), EXPECTED_FILES);
    EXPECT_EQ(disks_subdir_lines(), EXPECTED_SUBDIRS);
    EXPECT_FALSE(stop_requested);
    EXPECT_NE(console_captured_text().find("Unable to read directory C:\\LOCKED\\, skipped"), std::string::npos);

    // Scanning the same tree again (as a new disk) gives the same records.
    std::vector<std::string> first_files = disks_file_lines();
    std::vector<std::string> first_subdirs = disks_subdir_lines();
    free_catalogue_contents();
    // The root has to be back as entry 0 and be the current one, or the parent numbers of the
    // second scan would not match the first.
    create_root_entry();
    current_subdir = 0;
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_EQ(disks_file_lines(), first_files);
    EXPECT_EQ(disks_subdir_lines(), first_subdirs);
}

TEST_F(ScanTree, DirectoriesOnlyAndWithoutIdEntries)
{
    // .ID records count as files, so they must be off for the file count to stay 0.
    settings.makeIdEntries = 0;
    ktgifl("C:\\", SCAN_DUMMY, true);
    EXPECT_EQ(catalogue.fileCount, 0);
    EXPECT_EQ(disks_subdir_lines(), EXPECTED_SUBDIRS);
}

TEST_F(ScanTree, HiddenFilesOnlyWhenIndexed)
{
    settings.indexHidden = 1;
    ktgifl("C:\\", SCAN_INDEX, false);
    ASSERT_GT(catalogue.fileCount, 0);
    // The dot sorts before the letters, so .profile comes first; its short name drops the dot.
    EXPECT_STREQ(file_at(0).name, "PROFIL~1");
    EXPECT_EQ(catalogue.fileCount, EXPECTED_FILES.size() + 1);
}

TEST_F(ScanTree, ListingModeStoresNothingAndPrintsNames)
{
    ktgifl("C:\\", SCAN_LIST, false);
    EXPECT_EQ(catalogue.fileCount, 0);
    // The one entry is the root created with the catalogue; the walk adds none in this mode.
    EXPECT_EQ(catalogue.subdirCount, 1);
    std::string text = console_captured_text();
    EXPECT_NE(text.find("C:\\*.*\n  A.ZIP\n  LONGFI~1.TEX\n"), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\GAMES\\DOOM\\*.*\n  DOOM.WAD\n"), std::string::npos) << text;
}

TEST_F(ScanTree, AutoCategoryOnFilesAndIdRecords)
{
    settings.autoCategory = 1;
    settings.autoCategoryString = "CD-ROM";
    // The scan starts below the root, so GAMES itself gets no .ID record and Doom becomes entry 1.
    // Two directories with one file each give the 4 lines.
    ktgifl("C:\\GAMES\\", SCAN_INDEX, false);
    auto lines = disks_file_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], ".ID 1 [CD-ROM]");
    EXPECT_NE(lines[1].find("DOOM.WAD"), std::string::npos);
    EXPECT_NE(lines[1].find("[CD-ROM]"), std::string::npos);
}

// ---- reader dispatch ------------------------------------------------------

namespace {

// One call of a test reader, copied into strings because the arguments belong to the caller.
struct Call {
    int row;
    std::string pattern;
    std::string name;
    int setting;
    std::string last_record;  // name.ext of the last record when called
};
// Shared with the readers, which are plain functions without a context argument. Clear it before
// the scan to be checked.
std::vector<Call> calls;

// A reader is not told its row, so there is one instance per row with the number built in. It
// records the call and claims nothing.
template <int ROW>
int test_reader(const char* pattern, const char* name, int setting)
{
    // The scan adds the file's record before calling its reader, so the last record exists and
    // belongs to that file.
    const FileRecord& last = file_at(catalogue.fileCount - 1u);
    calls.push_back({ROW, pattern, name, setting, std::string(last.name) + "." + last.ext});
    // Refusing the file lets the scan go on to the next matching row, which is how one EXE reaches
    // four readers.
    return READER_NOT_FORMAT;
}

// Expands to one set_extension_reader call for each number in the sequence, from 0 to
// EXTENSION_ROWS - 1.
template <int... ROWS>
void install_test_readers(std::integer_sequence<int, ROWS...>)
{
    (set_extension_reader(ROWS, test_reader<ROWS>), ...);
}

// Rows stay in call order and repeats are kept, so comparing the result checks order and number of
// offers together. It is empty if the name was not offered.
std::vector<int> rows_called_for(const std::string& name)
{
    std::vector<int> rows;
    for (const auto& c : calls)
        if (c.name == name)
            rows.push_back(c.row);
    return rows;
}

}  // namespace

TEST_F(ScanTree, DispatchOffersFilesToTheirRowsInTableOrder)
{
    install_test_readers(std::make_integer_sequence<int, EXTENSION_ROWS>{});
    // These rows are off by default and would not be offered anything.
    for (int row : {ROW_EXE_ARJ, ROW_EXE_LZH, ROW_EXE_ZIP, ROW_EXE_PAK, ROW_AU})
        set_extension_value(row, 1);
    set_extension_value(ROW_EXE_ZIP, 2);  // "Only comments" reaches the reader as its setting
    calls.clear();
    ktgifl("C:\\", SCAN_INDEX, false);

    EXPECT_EQ(rows_called_for("TEST.EXE"),
              (std::vector<int>{ROW_EXE_ARJ, ROW_EXE_LZH, ROW_EXE_ZIP, ROW_EXE_PAK}));
    EXPECT_EQ(rows_called_for("SONG.AU"), std::vector<int>{ROW_AU});
    // No row takes ASM, so the file is catalogued without a reader being called.
    EXPECT_TRUE(rows_called_for("NOTES.ASM").empty());
    EXPECT_TRUE(rows_called_for("A.ZIP").empty());  // zero length
    for (const auto& c : calls) {
        EXPECT_EQ(c.pattern, "C:\\*.*");
        EXPECT_EQ(c.last_record, c.name) << "the reader's file is the last record";
        if (c.row == ROW_EXE_ZIP) {
            EXPECT_EQ(c.setting, 2);
        }
    }
    // Four calls for TEST.EXE and one for SONG.AU: nothing else in the tree reached a reader.
    EXPECT_EQ(calls.size(), 5u);
}

// Checks the matching by itself, without a scan and regardless of which rows are switched on.
// Numbered volumes need two digits: A01 belongs to the ARJ row, while A9 and ABC match nothing.
TEST(ExtensionTable, RowsMatchTheirExtensions)
{
    struct Case {
        const char* ext;
        std::vector<int> rows;  // every row that applies
    } cases[] = {
        {"ARJ", {ROW_ARJ}}, {"A01", {ROW_ARJ}},   {"A9", {}},       {"ABC", {}},
        {"AU", {ROW_AU}},   {"ARC", {ROW_ARC}},   {"R01", {ROW_RAR}}, {"RAR", {ROW_RAR}},
        {"ZIP", {ROW_ZIP}}, {"EXE", {ROW_EXE_ARJ, ROW_EXE_LZH, ROW_EXE_ZIP, ROW_EXE_PAK}},
        {"EX", {}},         {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<int> rows;
        // Goes through the whole table instead of stopping at a match, so an unwanted extra row
        // would fail the comparison too.
        for (int row = 0; row < EXTENSION_ROWS; ++row)
            if (extension_row_matches(row, c.ext))
                rows.push_back(row);
        EXPECT_EQ(rows, c.rows) << c.ext;
    }
    // Groups and defaults as the configuration menus show them.
    EXPECT_STREQ(extensionTable[ROW_HAP].pattern, "HAP");
    EXPECT_EQ(extensionTable[ROW_EXE_PAK].group, GROUP_SELF_EXTRACTING);
    EXPECT_EQ(extensionTable[ROW_AU].defaultValue, 0);
    EXPECT_EQ(extensionTable[ROW_RAR].defaultValue, 1);
    // The default is available from the table and from a function; the two must agree for each
    // row.
    for (int row = 0; row < EXTENSION_ROWS; ++row)
        EXPECT_EQ(extensionTable[row].defaultValue, default_extension_value(row)) << row;
}

TEST_F(ScanTree, DisabledRowsAndTheFirstMatchOnly)
{
    install_test_readers(std::make_integer_sequence<int, EXTENSION_ROWS>{});
    tree.file("PIC.GIF", "GIF89a", T1994);
    tree.file("PARTS.A01", "part", T1994);
    tree.file("PARTS.ARK", "ark", T1994);
    // Switching the row off affects its numbered volumes as well, so PARTS.A01 is offered to
    // nobody.
    set_extension_value(ROW_ARJ, 0);
    calls.clear();
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_EQ(rows_called_for("PIC.GIF"), std::vector<int>{10});
    // The list holds a single row, so the file was offered once.
    EXPECT_EQ(rows_called_for("PARTS.ARK"), std::vector<int>{1});
    EXPECT_TRUE(rows_called_for("PARTS.A01").empty());
    EXPECT_TRUE(rows_called_for("TEST.EXE").empty());  // self-extracting rows off by default
}

// ---- index-time lists, backed-up files, empty directories ------------------

TEST_F(ScanTree, InclusionAndExclusionLists)
{
    settings.useIndexLists = 1;
    settings.warnEmptySubdirs = 1;
    // A file must match the inclusion list and must not match the exclusion list. README.TXT and
    // README~1.TXT pass the first through *.TXT but fall to README*, which leaves OLD.TXT and
    // DOOM.WAD.
    settings.inclusionList.append("*", "TXT");
    settings.inclusionList.append("*", "WAD");
    settings.exclusionList.append("README*", "*");
    ktgifl("C:\\", SCAN_INDEX, false);
    std::vector<std::string> names;
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        if (!file_at(i).is_id_entry())
            names.push_back(std::string(file_at(i).name) + "." + file_at(i).ext);
    EXPECT_EQ(names, (std::vector<std::string>{"OLD.TXT", "DOOM.WAD"}));
    // Directories whose files were all excluded are not empty ones.
    std::string text = console_captured_text();
    EXPECT_EQ(text.find("No files match C:\\*.*"), std::string::npos);
    EXPECT_EQ(text.find("No files match C:\\GAMES\\QUAKEA~1\\*.*"), std::string::npos);
    EXPECT_NE(text.find("No files match C:\\EMPTY\\*.*\n"), std::string::npos);
    // GAMES holds nothing but subdirectories, and these do not count as files, so it is reported.
    EXPECT_NE(text.find("No files match C:\\GAMES\\*.*\n"), std::string::npos);
    // The lists do nothing while they are not in use.
    settings.useIndexLists = 0;
    // Remove the first scan's records, or the count below would include them.
    free_catalogue_contents();
    create_root_entry();
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_EQ(catalogue.fileCount, EXPECTED_FILES.size());
}

// A file skipped as backed up counts as not found, so its directory is reported as empty, unlike
// one whose files were dropped by the lists.
TEST_F(ScanTree, IgnoredBackedUpFilesAreNeitherCataloguedNorFound)
{
    settings.ignoreBackedUp = 1;
    settings.warnEmptySubdirs = 1;
    // Everything but DOOM.WAD has been backed up (archive bit clear).
    set_attribute_source([](const std::string& path, uint8_t a) -> uint8_t {
        // The path is the host's, hence the lower case. The length test comes first because size()
        // - 8 would wrap round for a shorter path.
        return path.size() >= 8 && path.compare(path.size() - 8, 8, "doom.wad") == 0 ? a
                                                                                      : a & ~DOS_ATTR_ARCHIVE;
    });
    ktgifl("C:\\", SCAN_INDEX, false);
    std::vector<std::string> names;
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        if (!file_at(i).is_id_entry())
            names.push_back(file_at(i).name);
    EXPECT_EQ(names, std::vector<std::string>{"DOOM"});
    std::string text = console_captured_text();
    EXPECT_NE(text.find("No files match C:\\*.*\n"), std::string::npos);
    EXPECT_NE(text.find("No files match C:\\GAMES\\QUAKEA~1\\*.*\n"), std::string::npos);
    EXPECT_EQ(text.find("No files match C:\\GAMES\\DOOM\\*.*"), std::string::npos);
}

TEST(ScanPaging, EmptyDirectoryWarningsStopWithMore)
{
    disks_fresh_catalogue();
    DisksTree tree;
    tree.map_drive('C');
    for (int i = 0; i < 30; ++i)
        tree.dir("D" + std::to_string(10 + i));
    settings.warnEmptySubdirs = 1;
    clear_screen();  // the page starts at the top row
    console_clear_capture();
    ktgifl("C:\\", SCAN_INDEX, false);
    std::string text = console_captured_text();
    // 31 warnings (the root is empty too) on 25 rows: one stop, after 24.
    std::size_t more = text.find("--More--");
    ASSERT_NE(more, std::string::npos) << text;
    EXPECT_EQ(text.find("--More--", more + 1), std::string::npos);
    // The root's warning and those for D10 to D32 make 1 + 23 = 24 lines, so D33 opens the second
    // page.
    EXPECT_LT(text.find("No files match C:\\D32\\*.*"), more);
    EXPECT_GT(text.find("No files match C:\\D33\\*.*"), more);
    EXPECT_NE(text.find("No files match C:\\D39\\*.*"), std::string::npos);
    // The 30 directories and the root.
    EXPECT_EQ(catalogue.subdirCount, 31);
    disks_release_catalogue();
}

// ---- limits and stops ---------------------------------------------------------

TEST(ScanLimits, FileAndSubdirectoryLimitsStopTheWalk)
{
    DisksTree tree;
    tree.map_drive('C');
    for (int i = 0; i < 6; ++i)
        tree.file("F" + std::to_string(i) + ".TXT", "x");
    for (int i = 0; i < 4; ++i)
        tree.file("S" + std::to_string(i) + "/X.TXT", "x");

    // With a limit of 5 the walk stops at 4 records. It is still among the root's files then, so
    // no subdirectory has been added.
    disks_fresh_catalogue(5, 100);
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_TRUE(stop_requested);
    EXPECT_EQ(catalogue.fileCount, 4);
    EXPECT_EQ(catalogue.subdirCount, 1);
    EXPECT_NE(console_captured_text().find("Reached limit of 5 files"), std::string::npos);

    // The fresh catalogue also lowers the stop flag left by the first scan; otherwise the walk
    // would end at once. With a limit of 3 there is room for the root and one subdirectory.
    disks_fresh_catalogue(100, 3);
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_TRUE(stop_requested);
    EXPECT_EQ(catalogue.subdirCount, 2);
    EXPECT_NE(console_captured_text().find("Reached limit of 3 subdirectories"), std::string::npos);
    disks_release_catalogue();
}

TEST(ScanLimits, PathsLongerThanADatabaseLineAreNotDescended)
{
    DisksTree tree;
    tree.map_drive('C');
    // 20 levels of 12 characters: \ + 12 = 13 per level, 260 in all.
    std::string rel;
    // The slash goes between levels but not in front of the first, since the path is relative to
    // the tree.
    for (int i = 0; i < 20; ++i)
        rel += (i ? "/" : "") + std::string("LEVEL") + static_cast<char>('A' + i) + "12.ABC";
    tree.file(rel + "/DEEP.TXT", "x");
    disks_fresh_catalogue();
    ktgifl("C:\\", SCAN_INDEX, false);
    // The root plus 19 levels. Nineteen make 19 x 13 = 247 characters and are stored; the
    // twentieth would make 260 and is refused.
    EXPECT_EQ(catalogue.subdirCount, 1 + 19);
    for (unsigned i = 1; i < catalogue.subdirCount; ++i)
        EXPECT_LE(subdir_at(i).path.length(), static_cast<std::size_t>(MAX_CATALOGUE_PATH));
    EXPECT_NE(console_captured_text().find("Path too long, not indexed: C:\\LEVELA12.ABC\\"), std::string::npos);
    disks_release_catalogue();
}

TEST(ScanLimits, StopFlagEndsTheWalkAtOnce)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("A.TXT", "x");
    disks_fresh_catalogue();
    // Raise the flag after the fresh catalogue, which resets it. ktgifl does not clear it on
    // entry, so a stop asked for earlier still holds.
    stop_requested = 1;
    ktgifl("C:\\", SCAN_INDEX, false);
    EXPECT_EQ(catalogue.fileCount, 0);
    disks_release_catalogue();
}

// ---- the directory reader's other kinds -------------------------------------------

TEST_F(ScanTree, NameListsForThePopupAndSubdirectories)
{
    // The link to Games is missing from the names: directory links are not followed, which also
    // keeps the walk from going round in circles.
    FiledirResult subs = filedirx("C:\\*.*", KIND_SUBDIRS, SCAN_INDEX);
    EXPECT_EQ(subs.names, (std::vector<std::string>{"EMPTY", "GAMES", "LOCKED"}));
    FiledirResult popup = filedirx("C:\\GAMES\\*.*", KIND_SUBDIRS, SCAN_NAMES);
    // In name-list mode a directory below the root also offers .. as the way up.
    EXPECT_EQ(popup.names, (std::vector<std::string>{"..", "DOOM", "QUAKEA~1"}));
    FiledirResult files = filedirx("C:\\*.TXT", KIND_FILES, SCAN_NAMES);
    // The pattern is matched against short names in upper case, so Readme.txt is found as
    // README~1.TXT, while LONGFI~1.TEX does not match.
    EXPECT_EQ(files.names, (std::vector<std::string>{"README.TXT", "README~1.TXT", "OLD.TXT"}));
    // Listing names leaves the catalogue untouched.
    EXPECT_EQ(catalogue.fileCount, 0);
    // A starting directory is found by its name.
    EXPECT_EQ(filedirx("C:\\GAMES", KIND_SUBDIRS, SCAN_INDEX).names, std::vector<std::string>{"GAMES"});
    EXPECT_TRUE(filedirx("C:\\NOPE", KIND_SUBDIRS, SCAN_INDEX).names.empty());
}

TEST_F(ScanTree, DiskErrorStopsTheReader)
{
    // The directory gone is not created, so the drive exists as a letter but cannot be read.
    tree.map_drive('D', "gone");
    // Cleared first, so that the value checked below comes from this scan.
    crit_error = 0;
    ktgifl("D:\\", SCAN_INDEX, false);
    EXPECT_EQ(crit_error, CRIT_NOT_READY);
    EXPECT_EQ(catalogue.fileCount, 0);
}

TEST_F(ScanTree, EscEndsAListing)
{
    console_script_keys("\x1b\x1b");  // one Esc, read by the keyboard poll
    ktgifl("C:\\", SCAN_LIST, false);
    EXPECT_TRUE(abort_requested);
    std::string text = console_captured_text();
    // DOOM.WAD lies two levels down, past the point where the listing was broken off.
    EXPECT_EQ(text.find("DOOM.WAD"), std::string::npos) << text;
    EXPECT_EQ(catalogue.fileCount, 0);
}

TEST_F(ScanTree, LowMemoryStopsTheDirectory)
{
    // Little enough that the scan gives up after its first record.
    set_free_memory_for_test(4000);
    ktgifl("C:\\", SCAN_INDEX, false);
    // The figure is global, so it is put back before the checks and cannot slow down later tests.
    set_free_memory_for_test(-1);
    EXPECT_TRUE(stop_requested);
    // Running low ends the scan but does not undo it: the record already stored remains valid.
    EXPECT_EQ(catalogue.fileCount, 1);  // the file that was committed stays
    EXPECT_NE(console_captured_text().find("Almost out of memory, directory partially processed"), std::string::npos);
}

TEST(ScanMounts, OtherFilesystemsAreNotEntered)
{
    // /proc is a filesystem of its own below the root of every Linux system.
    ::setenv("KTGDRIVE_M", "/", 1);
    disks_fresh_catalogue();
    FiledirResult subs = filedirx("M:\\*.*", KIND_SUBDIRS, SCAN_INDEX);
    ::unsetenv("KTGDRIVE_M");
    EXPECT_EQ(std::find(subs.names.begin(), subs.names.end(), "PROC"), subs.names.end());
    // Finding ETC shows that the root was really read, so the missing PROC is not just an empty
    // list.
    EXPECT_NE(std::find(subs.names.begin(), subs.names.end(), "ETC"), subs.names.end());
    disks_release_catalogue();
}

// Names in a description file are compared without regard to case, and lines may end with or
// without a carriage return. Text for a file goes to its own record, text for a subdirectory to
// that directory's .ID record.
TEST_F(ScanTree, DescriptionFilesDescribeFilesAndSubdirectories)
{
    settings.extractDescriptionFiles = 1;
    tree.file("DESCRIPT.ION", "notes.asm Assembler notes\r\nGAMES All the games\r\n", T1994);
    tree.file("Games/Doom/descript.ion", "DOOM.WAD The shareware episode\n", T1994);
    ktgifl("C:\\", SCAN_INDEX, false);
    // Compares the parent as well, since .ID records all share the same empty name. The two
    // fallback texts tell a record without a comment from a record that is not there.
    auto comment_of = [](const char* name, const char* ext, unsigned parent) -> std::string {
        for (unsigned i = 0; i < catalogue.fileCount; ++i) {
            const FileRecord& f = file_at(i);
            if (std::string(f.name) == name && std::string(f.ext) == ext && f.parent == parent)
                return f.comment.or_else("(none)");
        }
        return "(no record)";
    };
    EXPECT_EQ(comment_of("NOTES", "ASM", 0), "Assembler notes");
    EXPECT_EQ(comment_of("", "ID", 2), "All the games");  // \GAMES is entry 2
    EXPECT_EQ(comment_of("DOOM", "WAD", 3), "The shareware episode");
    EXPECT_EQ(comment_of("SONG", "AU", 0), "(none)");
}
