/*
 * Each test builds a scratch directory tree, maps drive letters onto it, calls the DOS-style file
 * functions and compares their exact results: short names, date words, attribute bits, status
 * codes and host paths. Most searches go through search(), which returns the whole listing, and
 * short_of() reduces that to names in their order. Some state outlives a single call: crit_error,
 * the drive variables in the environment, and the hooks that replace attributes, faults or the
 * label directory. So crit_error is zeroed before a call whose value of it is checked, and each
 * hook is reset before any check that can leave the test.
 */
#include "platform/dosfs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <ctime>
#include <string>
#include <vector>

#include "platform/critical.h"
#include "platform/file.h"
#include "support/disks_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Takes calendar fields as people write them and goes through mktime, so the result is a moment in
// the machine's own time zone. The expected DOS words therefore hold in whatever zone the tests
// run.
int64_t local_time(int year, int month, int day, int hour, int minute, int second)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value makes mktime work out itself whether summer time applies; a fixed 0 would
    // shift summer dates by an hour in zones that have it.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

// Runs a search to its end and returns the entries in the order they came. When first() gives
// anything but SEARCH_OK, next() is not called and the list is empty, so a caller that must tell
// an error from an empty directory passes status.
std::vector<DosDirEntry> search(const std::string& pattern, uint8_t attrib, int* status = nullptr)
{
    DosSearch s;
    int st = s.first(pattern, attrib);
    if (status)
        *status = st;
    std::vector<DosDirEntry> out;
    DosDirEntry e;
    while (st == SEARCH_OK && s.next(e))
        out.push_back(e);
    return out;
}

// Order is kept, so comparing the result with a list checks the sorting as well as the names.
std::vector<std::string> short_of(const std::vector<DosDirEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.shortName);
    return out;
}

}  // namespace

TEST(ShortNames, ValidNamesKeepTheirFormAndOthersGetNumberedAliases)
{
    // Input sorted by byte order, as the search gives it.
    std::vector<std::string> names = {
        ".hidden",         // leading dot
        "A.B.C",           // several dots
        "LONGNA~1.TXT",    // a real name that looks like an alias keeps it
        "Long Name.txt",   // blanks, too long
        "Long Name2.txt",
        "README",
        "a+b.txt",         // a character DOS forbids
        "archive.tar.gz",
        "readme",          // clashes with README in case only
        "song.au",
        "x.html",          // extension too long
        "\xc3\xa9t\xc3\xa9.doc",  // UTF-8: CP437 has e-acute
        "\xe2\x82\xac.txt",       // the euro sign: CP437 lacks it
    };
    // Matched by position with the input. "Long Name.txt" loses its blank, is cut to LONGNA and
    // would be LONGNA~1.TXT, but a real file has that name, so it gets ~2 and the next one ~3.
    // "x.html" needs a number although its base is short, because its extension was cut.
    std::vector<std::string> want = {
        "HIDDEN~1", "AB~1.C", "LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "README", "A_B~1.TXT",
        "ARCHIV~1.GZ", "README~1", "SONG.AU", "X~1.HTM", "\x90T\x90.DOC", "_~1.TXT",
    };
    EXPECT_EQ(short_names(names), want);
    // Deterministic: the same names give the same aliases.
    EXPECT_EQ(short_names(names), want);
}

// The twelve names share one base, so the number alone tells them apart. The tenth needs two
// digits, and the base gives up a letter for it: VERYLO~9 and VERYL~10 are both eight characters.
TEST(ShortNames, AliasNumbersGrowPastNine)
{
    std::vector<std::string> names;
    for (int i = 10; i < 22; ++i)
        names.push_back("verylongname" + std::to_string(i) + ".txt");
    auto got = short_names(names);
    EXPECT_EQ(got[0], "VERYLO~1.TXT");
    EXPECT_EQ(got[8], "VERYLO~9.TXT");
    EXPECT_EQ(got[9], "VERYL~10.TXT");
    EXPECT_EQ(got[11], "VERYL~12.TXT");
}

TEST(DosPattern, MatchesLikeDos)
{
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.*", "README", true},      {"*.*", "A.ZIP", true},     {"*.ZIP", "A.ZIP", true},
        {"*.ZIP", "A.ZI", false},     {"*", "README", true},      {"*", "A.ZIP", false},
        {"READ?.*", "READ.ME", true}, {"READ?.*", "READX.ME", true}, {"READ?.*", "READXY.ME", false},
        {"a*.zip", "ABC.ZIP", true},  {"A??", "AB", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos_pattern_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosDateTime, WordsAndClamps)
{
    uint16_t d = 0, t = 0;
    dos_date_time(local_time(1999, 12, 31, 23, 59, 59), d, t);
    // The date word holds the years since 1980, the month and the day: 1999 gives 19. The time
    // word counts in steps of two seconds, so 59 seconds become 29.
    EXPECT_EQ(d, (19 << 9) | (12 << 5) | 31);
    EXPECT_EQ(t, (23 << 11) | (59 << 5) | 29);
    dos_date_time(local_time(1975, 6, 1, 12, 0, 0), d, t);
    // The earliest date is year 0, month 1, day 1: (1 << 5) | 1 = 0x21. A date before 1980 also
    // loses its time of day, so noon becomes 0.
    EXPECT_EQ(d, 0x21);  // 1 January 1980
    EXPECT_EQ(t, 0);
    dos_date_time(local_time(2200, 1, 1, 0, 0, 0), d, t);
    // Seven bits hold the year, so the last one is 1980 + 127 = 2107: (127 << 9) | (12 << 5) | 31
    // = 0xFF9F.
    EXPECT_EQ(d, 0xFF9F);  // 31 December 2107
    EXPECT_EQ(t, 0xBF7D);  // 23:59:58
    // Times beyond what the calendar can hold clamp to the nearer end.
    dos_date_time(INT64_C(1) << 60, d, t);
    EXPECT_EQ(d, 0xFF9F);
    EXPECT_EQ(t, 0xBF7D);
    dos_date_time(-(INT64_C(1) << 60), d, t);
    EXPECT_EQ(d, 0x21);
    EXPECT_EQ(t, 0);
}

TEST(Drives, LettersMapToDirectoriesAndUnsetOnesAreUnknown)
{
    DisksTree tree;
    tree.map_drive('C');
    EXPECT_EQ(drive_directory('C'), tree.root());
    EXPECT_EQ(drive_directory('c'), tree.root());
    EXPECT_TRUE(drive_known('A'));  // the start directory
    EXPECT_FALSE(drive_known('Q'));
    EXPECT_EQ(path_drive("c:\\x"), 'C');
    // Zero means that the path names no drive, so callers can tell it from any letter.
    EXPECT_EQ(path_drive("\\x"), 0);
    EXPECT_EQ(dos_current_directory('C'), "\\");
}

TEST(HostPath, ResolvesCaseInsensitivelyAndByShortName)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("Games/Long Directory Name/Read Me.txt", "x");
    tree.file("Games/doom.wad", "x");
    std::string r = tree.root();
    // Each part of the result is spelled as it is on the disk, not as it was asked for.
    EXPECT_EQ(host_path("C:\\GAMES\\DOOM.WAD", false), r + "/Games/doom.wad");
    // Aliases work in the middle of a path as well as at its end, and forward slashes count as
    // separators. "Read Me.txt" is README~1.TXT because dropping the blank changed the name.
    EXPECT_EQ(host_path("C:/games/LONGDI~1/README~1.TXT", false), r + "/Games/Long Directory Name/Read Me.txt");
    // A closing separator survives the translation, here and for the bare root below.
    EXPECT_EQ(host_path("C:\\GAMES\\", false), r + "/Games/");
    EXPECT_EQ(host_path("C:\\", false), r + "/");
    // A new file keeps the name as given; .. never leaves the drive.
    EXPECT_EQ(host_path("C:\\GAMES\\NEW.TXT", true), r + "/Games/NEW.TXT");
    EXPECT_EQ(host_path("C:\\..\\..\\GAMES", false), r + "/Games");
    // Unknown drive: a path that never exists.
    DosFile f;
    EXPECT_FALSE(f.open("Q:\\GAMES\\DOOM.WAD", OpenMode::Read));
    // Real paths without a drive letter resolve the same way.
    EXPECT_EQ(host_path(r + "/GAMES/DOOM.WAD", false), r + "/Games/doom.wad");
}

TEST(HostPath, LargeDirectoriesResolveTheSame)
{
    DisksTree tree;
    tree.map_drive('C');
    // Makes file100.txt to file199.txt, enough entries that a lookup tuned for big directories has
    // to agree with the small cases above.
    for (int i = 0; i < 100; ++i)
        tree.file("file" + std::to_string(100 + i) + ".txt");
    tree.file("Long name one.txt");
    tree.file("Long name two.txt");
    tree.file("FILE150.TXT");  // sorts first: the exact upper-case name
    std::string r = tree.root();
    EXPECT_EQ(host_path("C:\\FILE120.TXT", false), r + "/file120.txt");
    EXPECT_EQ(host_path("C:\\FILE150.TXT", false), r + "/FILE150.TXT");
    // Both spellings of this name exist, so an exact match has to be tried before one that ignores
    // case; otherwise the upper-case file, which sorts first, would be returned.
    EXPECT_EQ(host_path("C:\\file150.txt", false), r + "/file150.txt");
    // Aliases are numbered in byte order of the real names: "one" comes before "two", so the
    // second file has ~2.
    EXPECT_EQ(host_path("C:\\LONGNA~2.TXT", false), r + "/Long name two.txt");
    EXPECT_EQ(host_path("C:\\NOSUCH.TXT", true), r + "/NOSUCH.TXT");
}

TEST(HostPath, ExactRealNameWinsOverCaseFold)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("README", "upper");
    tree.file("readme", "lower");
    EXPECT_EQ(host_path("C:\\readme", false), tree.root() + "/readme");
    EXPECT_EQ(host_path("C:\\README", false), tree.root() + "/README");
    // README sorts first and keeps the plain name, so the lower-case file is also reachable
    // through its alias. Both files can be opened from DOS names.
    EXPECT_EQ(host_path("C:\\README~1", false), tree.root() + "/readme");
}

TEST(DosSearch, SortedRegularFilesAndDirectoriesOnly)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("b.txt", "12345");
    tree.file("A.TXT", "1");
    tree.dir("Sub");
    tree.fifo("pipe");
    tree.symlink("b.txt", "link.txt");
    tree.symlink("Sub", "dirlink");
    tree.symlink("nowhere", "broken");
    tree.file(".hidden", "h");

    // With no attribute bits asked for, only ordinary files come back. The pipe, the broken link
    // and the link to a directory appear in neither this list nor the fuller one below, while a
    // link to a file counts as a file.
    auto files = search("C:\\*.*", 0);
    EXPECT_EQ(short_of(files), (std::vector<std::string>{"A.TXT", "B.TXT", "LINK.TXT"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].size, 5u);  // the link's target
    EXPECT_EQ(files[1].attrib & DOS_ATTR_ARCHIVE, DOS_ATTR_ARCHIVE);

    auto all = search("C:\\*.*", DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    // The order follows the bytes of the real names, not the short ones: "Sub" comes before
    // "b.txt" because capitals sort before small letters.
    EXPECT_EQ(short_of(all), (std::vector<std::string>{"HIDDEN~1", "A.TXT", "SUB", "B.TXT", "LINK.TXT"}));
    EXPECT_EQ(all[0].attrib & DOS_ATTR_HIDDEN, DOS_ATTR_HIDDEN);
    EXPECT_EQ(all[2].attrib & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);

    EXPECT_EQ(short_of(search("C:\\*.TXT", 0)), (std::vector<std::string>{"A.TXT", "B.TXT", "LINK.TXT"}));
    EXPECT_EQ(short_of(search("C:\\SUB\\*.*", 0)), std::vector<std::string>{});
}

TEST(DosSearch, SizesClampAndDatesAreWords)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("old.txt", "x", local_time(1975, 3, 4, 5, 6, 7));
    tree.file("y2k.txt", "x", local_time(2000, 1, 2, 3, 4, 6));
    // A sparse file of 5 GiB costs no space.
    tree.file("big.bin");
    // 5 GiB is 5368709120 bytes, more than 32 bits can hold. The size must stop at 4294967295;
    // cutting off the high bits would show 1 GiB.
    ASSERT_EQ(::truncate(tree.path("big.bin").c_str(), 5LL << 30), 0);
    auto e = search("C:\\*.*", 0);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].shortName, "BIG.BIN");
    EXPECT_EQ(e[0].size, 4294967295u);
    EXPECT_EQ(e[1].date, 0x21);
    EXPECT_EQ(e[1].time, 0);
    // 2000 - 1980 = 20 for the year, and 6 seconds are stored as 3.
    EXPECT_EQ(e[2].date, (20 << 9) | (1 << 5) | 2);
    EXPECT_EQ(e[2].time, (3 << 11) | (4 << 5) | 3);
}

TEST(DosSearch, MissingUnknownAndUnreadableDirectories)
{
    DisksTree tree;
    tree.map_drive('C');
    // The directory "gone" is never created, so D: is a known drive with nothing behind it. That
    // is a disk error with crit_error set, unlike a missing directory on a working drive or a
    // letter with no mapping.
    tree.map_drive('D', "gone");
    tree.dir("locked");
    int st = 0;
    search("C:\\NOPE\\*.*", 0, &st);
    EXPECT_EQ(st, SEARCH_NO_PATH);
    search("Q:\\*.*", 0, &st);
    EXPECT_EQ(st, SEARCH_BAD_DRIVE);
    crit_error = 0;
    search("D:\\*.*", 0, &st);
    EXPECT_EQ(st, SEARCH_DISK_ERROR);
    EXPECT_EQ(crit_error, CRIT_NOT_READY);

    // Removing the permission bits does not stop a privileged process from reading, so where they
    // have no effect the same error is injected for that path.
    if (permissions_apply())
        ::chmod(tree.path("locked").c_str(), 0);
    else
        set_directory_fault(tree.path("locked"), EACCES);
    search("C:\\LOCKED\\*.*", 0, &st);
    // Cleared straight after the search, so that later tests do not meet the fault.
    set_directory_fault("", 0);
    EXPECT_EQ(st, SEARCH_UNREADABLE);
}

TEST(DosSearch, LabelFileIsTheVolumeEntryOnly)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("a.txt");
    tree.file("katalogr-x");
    tree.file(".katalogr-label", "my disk\nsecond line\n", local_time(1994, 5, 6, 7, 8, 10));
    auto files = search("C:\\*.*", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY);
    // Not a file, and it takes no alias number from one.
    EXPECT_EQ(short_of(files), (std::vector<std::string>{"A.TXT", "KATALO~1"}));
    // Asking for the volume bit gives the label alone, without a.txt. Only the first line of the
    // file counts, in upper case and padded to eleven characters; date and time are those of the
    // label file.
    auto label = search("C:\\*.*", DOS_ATTR_VOLUME);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].shortName, "MY DISK    ");
    EXPECT_EQ(label[0].attrib, DOS_ATTR_VOLUME);
    EXPECT_EQ(label[0].date, (14 << 9) | (5 << 5) | 6);
    EXPECT_EQ(label[0].time, (7 << 11) | (8 << 5) | 5);
}

TEST(DosSearch, ReadOnlyFromTheWritePermission)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("ro.txt");
    tree.file("rw.txt");
    ::chmod(tree.path("ro.txt").c_str(), 0444);
    auto e = search("C:\\*.*", 0);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].attrib, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
    EXPECT_EQ(e[1].attrib, DOS_ATTR_ARCHIVE);
}

TEST(HostPath, NewNamesInCp437BecomeUtf8)
{
    DisksTree tree;
    tree.map_drive('C');
    // E-acute is 0x90 in CP437, C3 89 in UTF-8.
    EXPECT_EQ(host_path("C:\\\x90T\x90.TXT", true), tree.root() + "/\xc3\x89T\xc3\x89.TXT");
    // Once a file with small accented letters exists, the same DOS name leads to it, because case
    // is folded for accented letters too, and the result has the real spelling.
    tree.file("\xc3\xa9t\xc3\xa9.txt", "x");
    EXPECT_EQ(host_path("C:\\\x90T\x90.TXT", false), tree.root() + "/\xc3\xa9t\xc3\xa9.txt");
}

TEST(DosSearch, AttributeSourceOverridesBits)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("a.txt");
    // The hook receives the attribute byte already worked out and returns the one to use; this one
    // only takes the archive bit away.
    set_attribute_source([](const std::string&, uint8_t a) -> uint8_t { return a & ~DOS_ATTR_ARCHIVE; });
    auto e = search("C:\\*.*", 0);
    // Reset before the ASSERT below, which returns from the test on failure and would leave the
    // hook in place for the tests that follow.
    set_attribute_source(nullptr);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].attrib & DOS_ATTR_ARCHIVE, 0);
}

TEST(DosSearch, SeesChangesMadeRightAfterASearch)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.file("one.txt");
    // The second file is added at once, so a listing remembered from this search and checked only
    // against a coarse timestamp would miss it.
    EXPECT_EQ(search("C:\\*.*", 0).size(), 1u);
    tree.file("two.txt");
    EXPECT_EQ(search("C:\\*.*", 0).size(), 2u);
}

TEST(FreeSpace, FiguresUnknownDrivesAndVanishedDirectories)
{
    DisksTree tree;
    tree.map_drive('C');
    tree.map_drive('D', "gone");
    DiskSpace sp;
    ASSERT_EQ(disk_free_space('C', sp), SPACE_OK);
    EXPECT_GT(sp.totalBytes, 0u);
    EXPECT_LE(sp.freeBytes, sp.totalBytes);
    EXPECT_FALSE(sp.noSize);
    EXPECT_EQ(disk_free_space('Q', sp), SPACE_BAD_DRIVE);
    crit_error = 0;
    EXPECT_EQ(disk_free_space('D', sp), SPACE_DISK_ERROR);
    EXPECT_EQ(crit_error, CRIT_NOT_READY);
    // /proc reports no size at all.
    ::setenv("KTGDRIVE_P", "/proc", 1);
    ASSERT_EQ(disk_free_space('P', sp), SPACE_OK);
    ::unsetenv("KTGDRIVE_P");
    // With no size to report, the call still succeeds: noSize tells the caller not to trust the
    // figures, which are the largest 16-bit cluster count and nothing free.
    EXPECT_TRUE(sp.noSize);
    EXPECT_EQ(sp.totalClusters, 65535u);
    EXPECT_EQ(sp.freeClusters, 0u);
}

TEST(VolumeLabelFile, ReadWritePadAndUpperCase)
{
    DisksTree tree;
    tree.map_drive('C');
    VolumeLabel vl;
    // A drive without a label file is no error: the read succeeds, present is false and the date
    // is 0.
    ASSERT_TRUE(read_volume_label('C', vl));
    EXPECT_FALSE(vl.present);
    EXPECT_EQ(vl.date, 0);
    ASSERT_TRUE(write_volume_label('C', "Games01    "));
    // Writing drops the padding, adds a newline and keeps the letters as given; reading is what
    // turns them to upper case and pads them again.
    EXPECT_EQ(tree.read(".katalogr-label"), "Games01\n");
    ASSERT_TRUE(read_volume_label('C', vl));
    EXPECT_TRUE(vl.present);
    EXPECT_EQ(vl.label, "GAMES01    ");
    EXPECT_NE(vl.date, 0);
    tree.file(".katalogr-label", "a label far too long\n");
    ASSERT_TRUE(read_volume_label('C', vl));
    EXPECT_EQ(vl.label, "A LABEL FAR");
    tree.file(".katalogr-label", "   \n");
    ASSERT_TRUE(read_volume_label('C', vl));
    // A label of blanks only counts as no label.
    EXPECT_FALSE(vl.present);
    // A label file is outside text that reaches the screen: no control byte
    // of it may reach the terminal.
    tree.file(".katalogr-label", "a\x1b[2Jb\x7f\x9b\n");
    ASSERT_TRUE(read_volume_label('C', vl));
    // Escape and 0x7F each become a blank, so the rest keeps its place. 0x9B stays, as it is a
    // printable character in CP437. Three blanks fill the label up to eleven.
    EXPECT_EQ(vl.label, "A [2JB \x9b   ");
}

TEST(VolumeLabelFile, WritingNeverFollowsLinksOnTheDisk)
{
    DisksTree tree;
    tree.dir("stick");
    tree.map_drive('C', "stick");
    tree.file("precious.txt", "keep me\n");
    // Both the label's own name and the .new name beside it are links to a file outside the drive.
    // A write through either one would destroy that file, so the label has to replace the link
    // instead.
    tree.symlink("../precious.txt", "stick/.katalogr-label.new");
    tree.symlink("../precious.txt", "stick/.katalogr-label");
    ASSERT_TRUE(write_volume_label('C', "NEW"));
    EXPECT_EQ(tree.read("precious.txt"), "keep me\n");
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "NEW\n");
}

TEST(VolumeLabelFile, UnwritableDriveFails)
{
    DisksTree tree;
    tree.map_drive('D', "gone");
    crit_error = 0;
    EXPECT_FALSE(write_volume_label('D', "X"));
    EXPECT_EQ(crit_error, CRIT_NOT_READY);
    EXPECT_FALSE(write_volume_label('Q', "X"));
    // A directory closed to writing only refuses a process that is bound by permissions, so this
    // part is left out elsewhere.
    if (permissions_apply()) {
        tree.dir("ro");
        tree.map_drive('E', "ro");
        ::chmod(tree.path("ro").c_str(), 0555);
        EXPECT_FALSE(write_volume_label('E', "X"));
    }
}

// ---- what only a mounted disk gives ------------------------------------------

namespace {

// The FAT attribute bytes the kernel would report, by real name.
std::map<std::string, uint32_t> fat_bytes;

// Looks up only the last part of the path, so equal names in different directories share one byte.
// Returning false means that there is no FAT byte for the entry, and fat is then left untouched.
bool fake_fat_query(const std::string& host_path, uint32_t& fat)
{
    auto it = fat_bytes.find(host_path.substr(host_path.rfind('/') + 1));
    if (it == fat_bytes.end())
        return false;
    fat = it->second;
    return true;
}

}  // namespace

TEST(FatMount, AttributesComeFromTheFatByteWhereTheKernelGivesOne)
{
    DisksTree tree;
    tree.map_drive('C');
    for (const char* name : {"ARCHIVE.TXT", "BACKEDUP.TXT", "READONLY.TXT", "HIDDEN.TXT", "SYSTEM.COM", ".dotfile",
                             "NOFAT.TXT"})
        tree.file(name, "x");
    tree.dir("SUB");
    tree.dir("HIDDIR");
    // Bits are 0x01 read-only, 0x02 hidden, 0x04 system, 0x10 directory and 0x20 archive, so 0x21
    // is a read-only file with the archive bit. NOFAT.TXT is left out on purpose, to take the path
    // where the query returns false.
    fat_bytes = {{"ARCHIVE.TXT", 0x20}, {"BACKEDUP.TXT", 0x00}, {"READONLY.TXT", 0x21}, {"HIDDEN.TXT", 0x22},
                 {"SYSTEM.COM", 0x24}, {".dotfile", 0x20}, {"SUB", 0x10}, {"HIDDIR", 0x12}};
    set_fat_attribute_query(fake_fat_query);
    auto plain = search("C:\\*.*", DOS_ATTR_DIRECTORY);
    auto all = search("C:\\*.*", DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    set_fat_attribute_query(nullptr);

    // Keyed by the real name, so ".dotfile" can be looked up directly; the map also makes the
    // comparison independent of the order of the search.
    auto attributes = [](const std::vector<DosDirEntry>& entries) {
        std::map<std::string, int> out;
        for (const auto& e : entries)
            out[e.name] = e.attrib;
        return out;
    };
    // A dot name is hidden only when FAT says so; hidden and system entries
    // come back only when asked for; the archive and read-only bits are
    // FAT's own; an entry FAT says nothing about keeps what Linux gives.
    const std::map<std::string, int> want_plain = {
        {".dotfile", 0x20}, {"ARCHIVE.TXT", 0x20}, {"BACKEDUP.TXT", 0x00}, {"NOFAT.TXT", 0x20},
        {"READONLY.TXT", 0x21}, {"SUB", 0x10}};
    EXPECT_EQ(attributes(plain), want_plain);
    std::map<std::string, int> want_all = want_plain;
    want_all["HIDDEN.TXT"] = 0x22;
    want_all["SYSTEM.COM"] = 0x24;
    want_all["HIDDIR"] = 0x12;
    EXPECT_EQ(attributes(all), want_all);

    // Without a FAT mount the same tree has Linux's attributes.
    auto host = attributes(search("C:\\*.*", DOS_ATTR_DIRECTORY));
    // With the query gone, the leading dot makes the file hidden again, and this search does not
    // ask for hidden entries.
    EXPECT_EQ(host.count(".dotfile"), 0u);
    EXPECT_EQ(host["BACKEDUP.TXT"], 0x20);
}

namespace {

// The device a directory's filesystem lives on, when the directory is the
// root of a mount; false otherwise.
bool mount_root_device(const std::string& dir, dev_t& device)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, dir.c_str(), 0, STATX_BASIC_STATS, &sx) != 0)
        return false;
    // The mask tells whether the kernel reports this attribute at all. Without that bit a cleared
    // attribute proves nothing, so the answer is false.
    if (!(sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) || !(sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return false;
    device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    return true;
}

}  // namespace

// udev's list of labels, faked as a directory of links to device nodes, with
// the real root directory standing for a mounted disk.
TEST(BlockDeviceLabel, TheMountedDevicesLabelWinsOverTheLabelFile)
{
    dev_t root_device = 0;
    if (!mount_root_device("/", root_device))
        GTEST_SKIP() << "/ is not the root of a mount";
    DisksTree tree;
    tree.dir("by-label");
    tree.dir("dev");
    // Making device nodes needs privileges, so the test is skipped where it fails. Nothing global
    // has been changed by then. "disk" carries the root's own device number and "other" a
    // different one.
    if (::mknod(tree.path("dev/disk").c_str(), S_IFBLK | 0600, root_device) != 0
        || ::mknod(tree.path("dev/other").c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here";
    tree.file("dev/plain", "not a device");
    // Two entries that must be passed over: one leads to another device, one to a plain file. Only
    // the third link matches by device number.
    tree.symlink("../dev/other", "by-label/AAA");
    tree.symlink("../dev/plain", "by-label/BBB");
    // udev writes a blank as \x20; the name is UTF-8.
    tree.symlink("../dev/disk", "by-label/M\xc3\xbcsic\\x20disk");
    set_label_directory(tree.path("by-label"));
    ::setenv("KTGDRIVE_R", "/", 1);
    tree.file("stick/.katalogr-label", "STICK\n");
    tree.map_drive('S', "stick");

    VolumeLabel vl;
    // Results are collected first and checked after the clean-up, since a failing ASSERT would
    // skip it. The write further down is tried only if a label was found, because otherwise it
    // could leave a label file in the machine's real root directory.
    bool read_root = read_volume_label('R', vl);
    VolumeLabel stick;
    bool read_stick = read_volume_label('S', stick);
    // The label is the filesystem's own: no label file can take its place.
    bool wrote = read_root && vl.present && write_volume_label('R', "X");
    set_label_directory("");
    ::unsetenv("KTGDRIVE_R");

    ASSERT_TRUE(read_root);
    EXPECT_TRUE(vl.present);
    // The escaped blank is decoded, the small u-umlaut becomes its capital, 0x9A in CP437, and one
    // blank pads the ten characters to eleven.
    EXPECT_EQ(vl.label, "M\x9aSIC DISK ");
    EXPECT_FALSE(wrote);
    // A directory that is no mount root has only its label file, whatever
    // device it lives on.
    ASSERT_TRUE(read_stick);
    EXPECT_EQ(stick.label, "STICK      ");
}
