/*
 * Checks the operations that remove and rename disks, purge duplicates, clear the catalogue and
 * print statistics. They work on one global catalogue and talk through the console, so a test of
 * them first resets the console and calls fresh_catalogue(), fills the tables through a Builder,
 * scripts any keys before the call that reads them, and then looks at the tables and the captured
 * text. expect_invariants() checks the order of the records and the links between disks, files and
 * subdirectories. Settings are global as well and stay as a test leaves them.
 */
#include "catalogue/maintenance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/disks_tree.h"

namespace {

// The limits are set after the old tables are released and before the new ones are allocated.
// Allocation also puts the Root entry in place, so the first subdirectory a Builder adds gets
// index 1. The ASSERT leaves only this function, not the test that called it.
void fresh_catalogue(uint16_t files = 3000, uint16_t subdirs = 600, uint16_t disks = 300)
{
    release_catalogue();
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = files;
    limits.maxSubdirs = subdirs;
    limits.maxDisks = disks;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    catalogue.dirty = false;
}

// Builds catalogues the way indexing does: a disk's .ID entry first, its
// root files, then each subdirectory registered with its .ID entry and its
// files; archives followed by their members.
struct Builder {
    unsigned serial = 0;
    std::mt19937 rng{1};

    // Writes the slot just past the last used one and returns its index, which is the count before
    // the increment. The add functions check no limit, so the tables must be big enough.
    unsigned add_disk(const std::string& name, uint16_t date = 0x2A21, uint16_t files = 0)
    {
        DiskRecord& d = disk_at(catalogue.diskCount);
        d = DiskRecord();
        set_disk_name(d, name);
        d.dateIndexed = date;
        d.fileCount = files;
        return catalogue.diskCount++;
    }
    unsigned add_subdir(unsigned disk, const std::string& path)
    {
        SubdirEntry& e = subdir_at(catalogue.subdirCount);
        e.diskIndex = static_cast<uint16_t>(disk);
        e.path.assign(path);
        return catalogue.subdirCount++;
    }
    // The meaning of parent depends on member: for an archive member it is the file index of the
    // archive, otherwise the subdirectory index, with 0 for the root. An .ID entry has an empty
    // name and the extension ID.
    unsigned add_file(unsigned disk, unsigned parent, bool member, const char* ext = "TXT", bool id = false)
    {
        FileRecord& f = file_at(catalogue.fileCount);
        f = FileRecord();
        char name[9];
        std::snprintf(name, sizeof name, "F%05u", serial++ % 100000);
        set_file_name(f, id ? "" : name, id ? "ID" : ext);
        f.size = 1 + rng() % 5000;
        // One word holds the disk index and the member flag, so a renumbering must change the
        // index and leave the flag.
        f.diskWord = static_cast<uint16_t>(disk | (member ? ARCHIVE_MEMBER : 0));
        f.parent = static_cast<uint16_t>(parent);
        if (rng() % 3 == 0)
            f.comment.assign("comment " + std::to_string(serial));
        if (rng() % 4 == 0)
            f.category.assign("cat " + std::to_string(serial));
        return catalogue.fileCount++;
    }
    // Adds none to three entries; about one in three is an archive, followed at once by one to
    // three members that point back to it.
    void add_files_in(unsigned disk, unsigned subdir)
    {
        int n = static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                unsigned arc = add_file(disk, subdir, false, "ZIP");
                int members = 1 + static_cast<int>(rng() % 3);
                for (int m = 0; m < members; ++m)
                    add_file(disk, arc, true);
            } else {
                add_file(disk, subdir, false);
            }
        }
    }
    // Makes up to two children per directory and stops below the third level, so a disk gets at
    // most 2 + 4 + 8 = 14 subdirectories. A directory's own files are added before its children,
    // which keeps them together.
    void add_tree(unsigned disk, const std::string& path, int depth)
    {
        int n = depth > 2 ? 0 : static_cast<int>(rng() % 3);
        for (int i = 0; i < n; ++i) {
            std::string child = path + "\\D" + std::to_string(serial++ % 1000);
            unsigned sub = add_subdir(disk, child);
            add_file(disk, sub, false, "ID", true);
            add_files_in(disk, sub);
            add_tree(disk, child, depth + 1);
        }
    }
    void random_disk(const std::string& name)
    {
        unsigned disk = add_disk(name);
        add_file(disk, 0, false, "ID", true);
        add_files_in(disk, 0);
        add_tree(disk, "", 0);
    }
};

// What identifies a record whatever its index: disk name, name, extension,
// comment, category, subdirectory path and archive.
using Identity = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::string>;

Identity identity_of(unsigned i)
{
    const FileRecord& f = file_at(i);
    // A member has no subdirectory index of its own, so the way goes through its archive; one step
    // is enough because an archive is not itself a member.
    unsigned sub = f.is_member() ? file_at(f.parent).parent : f.parent;
    std::string archive = f.is_member() ? std::string(file_at(f.parent).name) + "." + file_at(f.parent).ext : "";
    return {std::string(disk_at(f.disk()).name), f.name, f.ext, f.comment.or_else("(none)"),
            f.category.or_else("(none)"), sub == 0 ? "" : subdir_at(sub).path.or_else("?"), archive};
}

// Kept in record order, so comparing two lists also checks that the order is unchanged.
std::vector<Identity> identities()
{
    std::vector<Identity> all;
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        all.push_back(identity_of(i));
    return all;
}

// Files are grouped by disk in disk order, each group led by the disk's .ID entry. A member comes
// after its archive on the same disk, and a file's subdirectory belongs to the file's disk. An
// index that fails its ASSERT is not used for a lookup, but the calling test goes on.
void expect_invariants()
{
    ASSERT_GE(catalogue.subdirCount, 1);
    EXPECT_STREQ(subdir_at(0).path.get(), "Root");
    EXPECT_EQ(subdir_at(0).diskIndex, 0);
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        const FileRecord& f = file_at(i);
        ASSERT_LT(f.disk(), catalogue.diskCount) << i;
        if (i > 0)
            EXPECT_GE(f.disk(), file_at(i - 1).disk()) << "disk order at " << i;
        if (i == 0 || file_at(i - 1).disk() != f.disk())
            EXPECT_TRUE(f.is_id_entry() && f.parent == 0) << "disk .ID entry first at " << i;
        if (f.is_member()) {
            ASSERT_LT(f.parent, i) << i;
            EXPECT_EQ(file_at(f.parent).disk(), f.disk()) << i;
            EXPECT_FALSE(file_at(f.parent).is_member()) << i;
        } else if (f.parent != 0) {
            ASSERT_LT(f.parent, catalogue.subdirCount) << i;
            EXPECT_EQ(subdir_at(f.parent).diskIndex, f.disk()) << i;
        }
    }
    for (unsigned s = 2; s < catalogue.subdirCount; ++s)
        EXPECT_GE(subdir_at(s).diskIndex, subdir_at(s - 1).diskIndex) << "subdirectory order at " << s;
}

TEST(RemoveDisk, KeepsTheInvariantsAndEverySurvivorsIdentity)
{
    console_test_reset();
    // Each seed gives two to five disks. A disk has at most 15 directories of 13 records, so five
    // disks need no more than 975 of the 3000 records.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        fresh_catalogue();
        Builder b;
        b.rng.seed(seed);
        int disks = 2 + static_cast<int>(seed % 4);
        for (int d = 0; d < disks; ++d)
            b.random_disk("DISK" + std::to_string(d));
        expect_invariants();
        unsigned victim = b.rng() % catalogue.diskCount;
        std::string victim_name(disk_at(victim).name);
        // The expected list is taken before the removal and leaves out the victim's records; the
        // rest must come back unchanged, whatever their new indexes.
        std::vector<Identity> expected;
        for (auto& id : identities())
            if (std::get<0>(id) != victim_name)
                expected.push_back(id);
        // Starts at 1 to count Root, which the loop skips: Root has disk index 0 and would be
        // taken for the victim's when disk 0 goes.
        unsigned subdirs_left = 1;
        for (unsigned s = 1; s < catalogue.subdirCount; ++s)
            subdirs_left += subdir_at(s).diskIndex != victim;

        ASSERT_EQ(remove_disk(victim_name.c_str(), "deleted", 0), 0) << "seed " << seed;
        SCOPED_TRACE("seed " + std::to_string(seed) + " removed disk " + std::to_string(victim));
        EXPECT_EQ(catalogue.diskCount, disks - 1);
        EXPECT_EQ(catalogue.subdirCount, subdirs_left);
        expect_invariants();
        EXPECT_EQ(identities(), expected);
        EXPECT_TRUE(catalogue.dirty);
    }
}

// Removing the first disk moves everything after it: disk indexes drop by 1, file indexes by 2 and
// subdirectory indexes by 1. Of the eight records two belong to ALPHA, which leaves six.
TEST(RemoveDisk, DiskZeroOfThreeRenumbersTheRest)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    unsigned d0 = b.add_disk("ALPHA"), d1 = b.add_disk("BETA"), d2 = b.add_disk("GAMMA");
    b.add_file(d0, 0, false, "ID", true);
    unsigned s0 = b.add_subdir(d0, "\\A");  // 1
    b.add_file(d0, s0, false);
    b.add_file(d1, 0, false, "ID", true);
    unsigned s1 = b.add_subdir(d1, "\\B");  // 2
    unsigned arc = b.add_file(d1, s1, false, "ZIP");
    b.add_file(d1, arc, true);
    b.add_file(d2, 0, false, "ID", true);
    unsigned s2 = b.add_subdir(d2, "\\C");  // 3
    b.add_file(d2, s2, false);
    b.add_file(d2, 0, false);

    // Both flags are set first, so the checks below show that the removal clears them.
    catalogue.tagsValid = catalogue.selectionValid = true;
    // The name passed lies in the record that is being removed, yet the message must still show
    // ALPHA.
    ASSERT_EQ(remove_disk(disk_at(0).name, "deleted", 0), 0);
    EXPECT_NE(console_captured_text().find("Volume ALPHA       deleted"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 2);
    EXPECT_STREQ(disk_at(0).name, "BETA       ");
    ASSERT_EQ(catalogue.fileCount, 6);
    EXPECT_EQ(file_at(0).diskWord, 0);  // BETA's .ID
    EXPECT_EQ(file_at(1).parent, 1);    // the archive in \B, was entry 2
    EXPECT_EQ(file_at(2).diskWord, ARCHIVE_MEMBER | 0);
    EXPECT_EQ(file_at(2).parent, 1);    // its archive, was record 3
    EXPECT_EQ(file_at(4).diskWord, 1);
    EXPECT_EQ(file_at(4).parent, 2);    // in \C, was entry 3
    EXPECT_EQ(file_at(5).parent, 0);    // root stays root
    EXPECT_STREQ(subdir_at(1).path.get(), "\\B");
    EXPECT_EQ(subdir_at(2).diskIndex, 1);
    EXPECT_FALSE(catalogue.tagsValid);
    EXPECT_FALSE(catalogue.selectionValid);
    EXPECT_EQ(remove_disk(pad_volume_name("NOSUCH").c_str(), "deleted", 0), 1);
}

TEST(PurgeDups, KeepsTheNewestThenTheLargerThenTheFirst)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<uint16_t, uint16_t>> disks;  // date, files
        unsigned survivor;                                   // index before the purge
    };
    // Packed as year since 1980, month and day from the high bits down, so comparing the numbers
    // compares the dates: 14 stands for 1994.
    const uint16_t y1994 = (14 << 9) | (3 << 5) | 1, y1995 = (15 << 9) | (3 << 5) | 1, y1996 = (16 << 9) | (3 << 5) | 1;
    // The first case shows that the date comes before the count: the copy of 1996 with 1 file wins
    // over that of 1994 with 9.
    const std::vector<Case> cases = {
        {"three years", {{y1995, 5}, {y1996, 1}, {y1994, 9}}, 1},
        {"same date, more files", {{y1996, 2}, {y1996, 7}}, 1},
        {"same date and files", {{y1996, 3}, {y1996, 3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console_test_reset();
        fresh_catalogue();
        Builder b;
        // OTHER and ZED stand on both sides of the copies and must be left alone. OTHER's .ID
        // entry is file 0, so the survivor's is file 1 whichever copy that is.
        b.add_disk("OTHER");
        b.add_file(0, 0, false, "ID", true);
        for (unsigned i = 0; i < c.disks.size(); ++i) {
            unsigned d = b.add_disk("SAME", std::get<0>(c.disks[i]), std::get<1>(c.disks[i]));
            unsigned id = b.add_file(d, 0, false, "ID", true);
            file_at(id).comment.assign("copy " + std::to_string(i));
        }
        b.add_disk("ZED");
        b.add_file(catalogue.diskCount - 1, 0, false, "ID", true);
        purge_dups();
        std::string out = console_captured_text();
        std::string removed = std::to_string(c.disks.size() - 1) + " duplicates removed";
        EXPECT_NE(out.find(removed), std::string::npos) << out;
        EXPECT_NE(out.find("Volume SAME        - duplicate deleted"), std::string::npos);
        ASSERT_EQ(catalogue.diskCount, 3);
        EXPECT_STREQ(disk_at(0).name, "OTHER      ");
        EXPECT_STREQ(disk_at(1).name, "SAME       ");
        EXPECT_STREQ(disk_at(2).name, "ZED        ");
        EXPECT_EQ(std::string(file_at(1).comment.or_else("")), "copy " + std::to_string(c.survivor));
        expect_invariants();
    }
}

// A refused rename must leave the names and the dirty flag alone, so the flag is checked before
// the one rename that succeeds.
TEST(RenameDisk, RefusesTakenNamesAndKeepsCase)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    b.add_disk("WORK");
    b.add_disk("GAMES");
    // Its own name, another disk's name, a missing old name, then a rename
    // in mixed case.
    console_script_keys("WORK\rWORK\r");
    rename_disk(1);
    EXPECT_NE(console_captured_text().find("That name already exists in the database"), std::string::npos);
    // The message of the first call is still in the capture, so this refusal is judged by the name
    // that stays.
    console_script_keys("work\rgames\r");
    rename_disk(1);
    EXPECT_STREQ(disk_at(0).name, "WORK       ");
    console_clear_capture();
    console_script_keys("NOPE\r");
    rename_disk(1);
    EXPECT_NE(console_captured_text().find("Not found in database"), std::string::npos);
    EXPECT_FALSE(catalogue.dirty);
    console_script_keys("GAMES\rMy Games\r");
    rename_disk(0);
    EXPECT_STREQ(disk_at(1).name, "My Games   ");
    EXPECT_NE(console_captured_text().find("Name changed to My Games    in database."), std::string::npos);
    EXPECT_TRUE(catalogue.dirty);
}

TEST(DeleteDisks, ByTypedNameUntilEnter)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    b.random_disk("ONE");
    b.random_disk("TWO");
    b.random_disk("THREE");
    // E asks for a typed name, which Enter ends; the last Enter alone leaves the loop. An unknown
    // name is reported and the loop goes on.
    console_script_keys("ETWO\rENONE\r\r");
    delete_disks();
    std::string out = console_captured_text();
    EXPECT_NE(out.find("Volume TWO         deleted"), std::string::npos);
    EXPECT_NE(out.find("Volume NONE       not found in database"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 2);
    EXPECT_STREQ(disk_at(1).name, "THREE      ");
    expect_invariants();
}

TEST(DeleteDisks, ByTheLabelOfTheFirstIndexingDrive)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    b.random_disk("ONE");
    b.random_disk("TWO");
    DisksTree tree;
    tree.file("a/.katalogr-label", "TWO\n");
    tree.dir("empty");
    tree.map_drive('A', "a");
    settings.firstIndexingDrive = 'A';
    // The blank takes the label of drive A, which the tree keeps in the label file, and Enter then
    // ends the loop.
    console_script_keys(" \r");
    delete_disks();
    EXPECT_NE(console_captured_text().find("Volume TWO         deleted"), std::string::npos)
        << console_captured_text();
    ASSERT_EQ(catalogue.diskCount, 1);
    // The same drive now leads to a directory without a label file, so there is no name and
    // nothing to delete.
    tree.map_drive('A', "empty");
    console_script_keys(" \r");
    delete_disks();
    EXPECT_NE(console_captured_text().find("No volume name found"), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 1);
}

TEST(ClearDatabase, NoChangesNothingYesLeavesOnlyRoot)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    b.random_disk("ONE");
    catalogue.dirty = true;
    unsigned files = catalogue.fileCount;
    console_script_keys("N");
    clear_database();
    EXPECT_NE(console_captured_text().find("Warning: in-memory data has not been saved to disk"), std::string::npos);
    EXPECT_EQ(catalogue.fileCount, files);
    EXPECT_TRUE(catalogue.dirty);
    // Enter takes the default, No, while unsaved.
    console_script_keys("\r");
    clear_database();
    EXPECT_EQ(catalogue.diskCount, 1);
    console_script_keys("Y");
    clear_database();
    EXPECT_EQ(catalogue.diskCount, 0);
    EXPECT_EQ(catalogue.fileCount, 0);
    ASSERT_EQ(catalogue.subdirCount, 1);
    EXPECT_STREQ(subdir_at(0).path.get(), "Root");
    EXPECT_FALSE(catalogue.dirty);
    console_clear_capture();
    // No keys are scripted for this call, since an empty catalogue is reported without a question.
    clear_database();
    EXPECT_NE(console_captured_text().find("No disks in database"), std::string::npos);
}

TEST(Statistics, ThousandsSeparators)
{
    struct Case {
        uint32_t value;
        int setting;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, 1, "0"},
                                          {999, 1, "999"},
                                          {1000, 1, "1,000"},
                                          {123456, 2, "123.456"},
                                          {1234567, 3, "1 234 567"},
                                          {4294967295u, 1, "4,294,967,295"},
                                          {1234567, 0, "1234567"}})
        EXPECT_EQ(group_thousands(c.value, c.setting), c.text);
}

TEST(Statistics, CountsRightAlignedWithTheSeparator)
{
    console_test_reset();
    fresh_catalogue(3000, 600, 300);
    Builder b;
    b.add_disk("ONE");
    for (int i = 0; i < 1234; ++i)
        b.add_file(0, 0, false);
    settings.thousandsSeparator = 1;
    show_statistics();
    // Put back at once, as the setting is global and other tests would see the separators.
    settings.thousandsSeparator = 0;
    std::string out = console_captured_text();
    EXPECT_NE(out.find("     1,234  files          (3000 max)\n"), std::string::npos) << out;
    // No subdirectory was added, so the 1 is the Root entry.
    EXPECT_NE(out.find("         1  subdirectories (600 max)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("         1  disks          (300 max)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  bytes of (contiguous) memory remaining."), std::string::npos);
    EXPECT_NE(out.find("\n\nCurrent database name: "), std::string::npos);
}

TEST(Statistics, SelectionRoundsEachFileUpToWholeClusters)
{
    console_test_reset();
    fresh_catalogue();
    Builder b;
    b.add_disk("ONE");
    catalogue.selectionValid = false;
    show_selection_statistics();
    EXPECT_NE(console_captured_text().find("No files selected"), std::string::npos);

    unsigned f = b.add_file(0, 0, false);
    // One byte takes a whole cluster: 512 bytes are less than 1 KB and show as 0, 1024 make 1 KB
    // and 32768 make 32 KB.
    file_at(f).size = 1;
    catalogue.selection[0] = static_cast<uint16_t>(f);
    catalogue.selectionCount = 1;
    catalogue.selectionValid = true;
    console_clear_capture();
    show_selection_statistics();
    std::string out = console_captured_text();
    EXPECT_NE(out.find("1 files selected\n"), std::string::npos);
    EXPECT_NE(out.find("        0 KB assuming cluster size of    512\n"), std::string::npos) << out;
    EXPECT_NE(out.find("        1 KB assuming cluster size of   1024\n"), std::string::npos);
    EXPECT_NE(out.find("       32 KB assuming cluster size of  32768\n"), std::string::npos);

    // Three files of 4 GB minus one: the sum goes beyond 32 bits.
    for (int i = 0; i < 3; ++i) {
        unsigned g = b.add_file(0, 0, false);
        // Each size rounds up to 4294967296 bytes, one more than 32 bits can hold, or 4194304 KB;
        // three give 12582912 KB.
        file_at(g).size = 0xFFFFFFFFu;
        catalogue.selection[i] = static_cast<uint16_t>(g);
    }
    catalogue.selectionCount = 3;
    console_clear_capture();
    show_selection_statistics();
    EXPECT_NE(console_captured_text().find("12582912 KB assuming cluster size of    512\n"), std::string::npos)
        << console_captured_text();
}

}  // namespace
