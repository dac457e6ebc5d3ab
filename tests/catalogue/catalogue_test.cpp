/*
 * Drives the in-memory catalogue through allocation, commits, refusals, erasing and lookup, and
 * checks the outcome in the record counts, the limits, stop_requested and the captured console
 * text. Most of this is global state that tests share, so the fixture resets it around each body.
 * A typical test sets the wanted maximums, lets allocate_catalogue build the tables, fills a
 * scratch slot, commits it and reads the record back by index. Keys have to be scripted before the
 * call that asks a question, because the question is put and answered inside that call. HeapString
 * and FileRecord are tested on local values, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "catalogue/startup.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/file.h"
#include "platform/memory.h"

namespace {

// Each test starts from unallocated tables, a quiet console and the real
// free-memory figure.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset();
        set_free_memory_for_test(-1);
        release_catalogue();
        stop_requested = 0;
    }
    // Runs even when an ASSERT ends the body early, so a faked memory figure or a stop request
    // does not reach the next test.
    void TearDown() override
    {
        release_catalogue();
        set_free_memory_for_test(-1);
        stop_requested = 0;
    }

    // The limits are passed through the shared record, which is where allocate_catalogue finds the
    // sizes. A failed ASSERT here returns from this helper but not from the test that called it.
    static void allocate(uint16_t files, uint16_t subdirs, uint16_t disks)
    {
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = files;
        limits.maxSubdirs = subdirs;
        limits.maxDisks = disks;
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    }

    // Fills the scratch file slot and commits it.
    static int add_file(const char* name, uint16_t disk, const char* comment = nullptr)
    {
        // The slot lies one past the last counted file. The record joins the catalogue when the
        // commit raises fileCount; a result of 1 means that it was refused.
        FileRecord& r = next_file_slot();
        set_file_name(r, name, "TXT");
        r.diskWord = disk;
        // A null comment leaves the field absent, which is a different state from an empty
        // comment.
        if (comment)
            r.comment.assign(comment);
        return commit_file_record();
    }

    // Disks have no commit step here: room is checked first, the slot past the last disk is
    // filled, and the count is raised last.
    static void add_disk(const char* name)
    {
        ASSERT_EQ(check_disk_room(), 0);
        set_disk_name(disk_at(catalogue.diskCount), name);
        ++catalogue.diskCount;
    }
};

}  // namespace

// The larger set needs more than 119000 bytes: 119000 still gives 1000 files and 119001 gives
// 3000. Even with nothing free, the smaller set is used rather than zero.
TEST_F(CatalogueTest, DefaultLimitsFollowTheFreeMemory)
{
    struct Case {
        int64_t free;
        uint16_t files, subdirs, disks;
    };
    const Case cases[] = {
        {119000, 1000, 200, 100},
        {119001, 3000, 600, 300},
        {0, 1000, 200, 100},
    };
    for (const Case& c : cases) {
        set_free_memory_for_test(c.free);
        CatalogueLimits& limits = catalogue_limits();
        // Preset to another value in each round, so the 64 checked below must have been written by
        // set_default_limits.
        limits.longestComment = 500;
        set_default_limits();
        EXPECT_EQ(limits.maxFiles, c.files) << c.free;
        EXPECT_EQ(limits.maxSubdirs, c.subdirs);
        EXPECT_EQ(limits.maxDisks, c.disks);
        EXPECT_EQ(limits.longestComment, 64);
        EXPECT_EQ(limits.longestCategory, 64);
    }
}

// Requests for 20000 files and 65535 subdirectories are cut to 16384, while 16384 disks pass
// unchanged. The cut is also written back to maxFiles, so the requested and the allocated size
// agree.
TEST_F(CatalogueTest, AllocationCapsAt16384AndCreatesRoot)
{
    allocate(20000, 65535, 16384);
    const CatalogueLimits& limits = catalogue_limits();
    EXPECT_EQ(limits.allocatedFiles, 16384);
    EXPECT_EQ(limits.allocatedSubdirs, 16384);
    EXPECT_EQ(limits.allocatedDisks, 16384);
    EXPECT_EQ(limits.maxFiles, 16384);
    ASSERT_EQ(catalogue.subdirCount, 1);
    EXPECT_STREQ(subdir_at(0).path.get(), "Root");
    EXPECT_EQ(subdir_at(0).diskIndex, 0);
    EXPECT_EQ(catalogue.fileCount, 0);
    EXPECT_EQ(catalogue.diskCount, 0);
    // The tables are zero-filled and reachable to their last slot.
    EXPECT_EQ(file_at(16383).size, 0u);
    EXPECT_FALSE(file_at(16383).comment.present());
    EXPECT_EQ(disk_at(16383).totalBytes, 0u);
}

// One of the ten slots stays reserved as scratch space, so the tenth commit is refused with 1 and
// the count stays at 9. The message still quotes the configured limit of 10.
TEST_F(CatalogueTest, FileLimitOfTenCommitsNineRecords)
{
    allocate(10, 5, 2);
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(add_file("F", 0), 0) << i;
    EXPECT_EQ(catalogue.fileCount, 9);
    EXPECT_EQ(stop_requested, 0);
    // Drops earlier output, so the text found below comes from the refused commit.
    console_clear_capture();
    EXPECT_EQ(add_file("LAST", 0, "dropped"), 1);
    EXPECT_EQ(catalogue.fileCount, 9);
    EXPECT_NE(stop_requested, 0);
    EXPECT_NE(console_captured_text().find("Reached limit of 10 files"), std::string::npos);
    // The dropped record leaves its slot clean for the next producer.
    EXPECT_FALSE(file_at(9).comment.present());
}

// With a limit of 3, Root and \A take two entries and the third slot is the scratch slot, so
// committing \B is refused.
TEST_F(CatalogueTest, SubdirectoryLimitCountsTheRoot)
{
    allocate(10, 3, 2);
    SubdirEntry& a = next_subdir_slot();
    a.path.assign("\\A");
    EXPECT_EQ(commit_subdir_entry(), 0);
    console_clear_capture();
    SubdirEntry& b = next_subdir_slot();
    b.path.assign("\\B");
    EXPECT_EQ(commit_subdir_entry(), 1);
    EXPECT_EQ(catalogue.subdirCount, 2);
    EXPECT_NE(stop_requested, 0);
    EXPECT_NE(console_captured_text().find("Reached limit of 3 subdirectories"), std::string::npos);
}

// Unlike files and subdirectories, disks give up no slot as scratch space: a limit of 2 holds two
// disks. The refusal comes from check_disk_room, before anything is written to the table.
TEST_F(CatalogueTest, DiskLimitOfTwoAcceptsTheSecondAndRefusesTheThird)
{
    allocate(10, 5, 2);
    add_disk("ONE");
    add_disk("TWO");
    EXPECT_EQ(stop_requested, 0);
    console_clear_capture();
    EXPECT_EQ(check_disk_room(), 1);
    EXPECT_NE(stop_requested, 0);
    EXPECT_NE(console_captured_text().find("Reached limit of 2 disks"), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);
}

// WORK gets seven blanks behind it, and the sixteen characters of the second name are cut to the
// first eleven.
TEST_F(CatalogueTest, VolumeNamesArePaddedToElevenCharacters)
{
    DiskRecord d;
    set_disk_name(d, "WORK");
    EXPECT_STREQ(d.name, "WORK       ");
    set_disk_name(d, "A_VERY_LONG_NAME");
    EXPECT_STREQ(d.name, "A_VERY_LONG");
}

// Declining still returns 0. The requested 500 files and 7 disks fall back to the allocated 10 and
// 2, so the limits describe the tables that were kept.
TEST_F(CatalogueTest, NoToTheEraseQuestionRestoresTheRequestedLimits)
{
    allocate(10, 5, 2);
    add_disk("KEEP");
    ASSERT_EQ(add_file("KEPT", 0, "still here"), 0);
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 500;
    limits.maxDisks = 7;
    console_script_keys("N");
    EXPECT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    EXPECT_EQ(limits.maxFiles, 10);
    EXPECT_EQ(limits.maxDisks, 2);
    EXPECT_EQ(limits.allocatedFiles, 10);
    EXPECT_EQ(catalogue.diskCount, 1);
    EXPECT_STREQ(file_at(0).comment.get(), "still here");
    EXPECT_NE(console_captured_text().find("Do you want to erase data in memory?"), std::string::npos);
}

// After Y the old records go and the tables are rebuilt for 50 files. The single subdirectory left
// is the newly made Root.
TEST_F(CatalogueTest, YesToTheEraseQuestionReallocatesEmpty)
{
    allocate(10, 5, 2);
    add_disk("GONE");
    ASSERT_EQ(add_file("GONE", 0, "freed"), 0);
    // Both are set by hand, so the false values checked below can only come from the reallocation.
    catalogue.tagsValid = catalogue.selectionValid = true;
    catalogue_limits().maxFiles = 50;
    console_script_keys("Y");
    EXPECT_EQ(allocate_catalogue(ALLOC_AND_STATUS), 0);
    EXPECT_EQ(catalogue_limits().allocatedFiles, 50);
    EXPECT_EQ(catalogue.diskCount, 0);
    EXPECT_EQ(catalogue.fileCount, 0);
    EXPECT_EQ(catalogue.subdirCount, 1);
    EXPECT_FALSE(catalogue.tagsValid);
    EXPECT_FALSE(catalogue.selectionValid);
}

// The catalogue holds nothing but Root here, and no key is scripted. The status line has to quote
// the new limit of 25, not the 10 of the first allocation.
TEST_F(CatalogueTest, AllocateAndDisplayStatusShowsTheNewCapacities)
{
    allocate(10, 5, 2);
    catalogue_limits().maxFiles = 25;
    console_clear_capture();
    EXPECT_EQ(allocate_catalogue(ALLOC_AND_STATUS), 0);
    EXPECT_NE(console_captured_text().find("files          (25 max)"), std::string::npos);
}

// No maximum differs from its allocated size, so the second call succeeds and leaves both records
// in place.
TEST_F(CatalogueTest, UnchangedLimitsKeepTheData)
{
    allocate(10, 5, 2);
    add_disk("STAY");
    ASSERT_EQ(add_file("STAY", 0), 0);
    EXPECT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    EXPECT_EQ(catalogue.fileCount, 1);
    EXPECT_EQ(catalogue.diskCount, 1);
}

// Tables for 3000 files do not fit in 1000 bytes. N means that the user does not give up: the call
// returns 1 with no table left and allocatedFiles at 0, and a later call can start again.
TEST_F(CatalogueTest, FailedAllocationLeavesNoTablesWhenTheUserCarriesOn)
{
    set_free_memory_for_test(1000);
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 3000;
    limits.maxSubdirs = 600;
    limits.maxDisks = 300;
    console_script_keys("N");
    EXPECT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 1);
    EXPECT_FALSE(catalogue.allocated());
    EXPECT_EQ(limits.allocatedFiles, 0);
    EXPECT_NE(console_captured_text().find("Not enough memory.  Do you want to give up and return to DOS?"),
              std::string::npos);
    // Smaller limits then fit.
    set_free_memory_for_test(-1);
    limits.maxFiles = 10;
    EXPECT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    EXPECT_EQ(limits.allocatedFiles, 10);
}

// Thrown by the exit hook in place of ending the process, which carries the exit code back to the
// test.
struct ProgramEnded {
    int code;
};

TEST_F(CatalogueTest, GivingUpAfterAFailedAllocationEndsWithCodeOne)
{
    set_free_memory_for_test(1000);
    catalogue_limits().maxFiles = 3000;
    set_program_exit([](int code) { throw ProgramEnded{code}; });
    console_script_keys("Y");
    // Keeps this value if the exit hook is not called, so the check for 1 also proves that it ran.
    int code = -1;
    try {
        allocate_catalogue(ALLOC_LEAVE_CONFIG);
    } catch (const ProgramEnded& e) {
        code = e.code;
    }
    // Taken out again before the test ends; otherwise a later exit in this process would throw
    // ProgramEnded with nobody to catch it.
    set_program_exit(nullptr);
    EXPECT_EQ(code, 1);
}

// Freeing the contents removes Root as well but leaves the tables allocated, which is why slots
// can still be read afterwards. create_root_entry has to follow before the catalogue is usable
// again.
TEST_F(CatalogueTest, FreeingContentsAndClearingLeaveOnlyRoot)
{
    allocate(10, 5, 2);
    add_disk("D");
    SubdirEntry& s = next_subdir_slot();
    s.path.assign("\\DOS");
    ASSERT_EQ(commit_subdir_entry(), 0);
    ASSERT_EQ(add_file("A", 0, "c"), 0);
    file_at(0).category.assign("cat");
    free_catalogue_contents();
    EXPECT_EQ(catalogue.fileCount, 0);
    EXPECT_EQ(catalogue.subdirCount, 0);
    EXPECT_EQ(catalogue.diskCount, 0);
    // These slots now lie beyond the counts; reading them shows that the strings were released and
    // not merely left uncounted.
    EXPECT_FALSE(file_at(0).comment.present());
    EXPECT_FALSE(file_at(0).category.present());
    EXPECT_FALSE(subdir_at(1).path.present());
    create_root_entry();
    EXPECT_EQ(catalogue.subdirCount, 1);
    EXPECT_STREQ(subdir_at(0).path.get(), "Root");
}

// The table must be sorted by disk number. The result is the first index in the range whose disk
// is not below the one asked for: disk 1 gives 2, the absent disk 2 gives 5 where disk 3 begins,
// and disk 5 gives 8, the end.
TEST_F(CatalogueTest, FirstFileOfDiskBinarySearch)
{
    allocate(20, 5, 5);
    // The fourth entry carries the member bit, so the search has to compare disk numbers without
    // it or the order would break.
    const uint16_t disks[] = {0, 0, 1, 1 | ARCHIVE_MEMBER, 1, 3, 3, 4};
    for (uint16_t d : disks)
        ASSERT_EQ(add_file("F", d), 0);
    const unsigned n = catalogue.fileCount;
    struct Case {
        unsigned disk, first;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {2, 5}, {3, 5}, {4, 7}, {5, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(first_file_of_disk(c.disk, 0, n), c.first) << c.disk;
    // The range starts inside the run of disk 1, so its own start is returned and not index 2. An
    // empty range likewise gives its start.
    EXPECT_EQ(first_file_of_disk(1, 3, n), 3u);
    EXPECT_EQ(first_file_of_disk(0, 0, 0), 0u);
}

// An absent string has a null pointer, while an assigned empty one is present. A copy owns its own
// text, so changing the source later does not alter it, and copying an absent string gives an
// absent one.
TEST(HeapStringTest, NoneIsDistinctFromEmpty)
{
    HeapString none;
    EXPECT_FALSE(none.present());
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_STREQ(none.or_else("(none)"), "(none)");
    HeapString empty;
    ASSERT_TRUE(empty.assign(""));
    EXPECT_TRUE(empty.present());
    EXPECT_STREQ(empty.get(), "");
    HeapString text;
    text.assign("comment");
    HeapString copy = text.copy();
    text.assign("changed");
    EXPECT_STREQ(copy.get(), "comment");
    EXPECT_EQ(copy.length(), 7u);
    EXPECT_FALSE(none.copy().present());
}

TEST(FileRecordTest, IdEntriesMembersAndTags)
{
    FileRecord r;
    set_file_name(r, "", "ID");
    EXPECT_TRUE(r.is_id_entry());
    // Overlong parts are cut without an error, the name to eight characters and the extension to
    // three.
    set_file_name(r, "LONGNAMEX", "TEXT");
    EXPECT_STREQ(r.name, "LONGNAME");
    EXPECT_STREQ(r.ext, "TEX");
    EXPECT_FALSE(r.is_id_entry());
    // The disk number and the member bit share one word, and disk() has to strip the bit.
    r.diskWord = 5 | ARCHIVE_MEMBER;
    EXPECT_EQ(r.disk(), 5);
    EXPECT_TRUE(r.is_member());
    // The subset mark lives in the same flags field but does not count as a tag.
    r.flags = SUBSET_MARK;
    EXPECT_FALSE(r.is_tagged());
    r.flags = TAG_BY_DISK;
    EXPECT_TRUE(r.is_tagged());
}

namespace {

// A configuration file asking for other size limits, next to no database.
std::string write_config_with_limits(uint16_t files, uint16_t subdirs, uint16_t disks)
{
    // The process number keeps test processes that run at the same time from writing the same
    // file.
    std::string path = ::testing::TempDir() + "ktgmodel" + std::to_string(::getpid()) + ".CNF";
    // The writer takes the whole settings record, so the limits are swapped in for the write and
    // put back before returning.
    CatalogueLimits keep = settings.limits;
    settings.limits.maxFiles = files;
    settings.limits.maxSubdirs = subdirs;
    settings.limits.maxDisks = disks;
    DosFile out;
    EXPECT_TRUE(out.open_host(path, OpenMode::Write));
    EXPECT_TRUE(write_configuration_stream(out, settings));
    EXPECT_TRUE(out.close());
    settings.limits = keep;
    return path;
}

}  // namespace

// Without a merge the old disk is dropped with no question, and the tables take the sizes 50, 8
// and 4 from the file. The call returns 0 although the database it then looks for does not exist.
TEST_F(CatalogueTest, NewConfigurationReallocatesWithoutAskingAndLoadsItsDatabase)
{
    allocate(10, 5, 2);
    add_disk("OLD");
    std::string path = write_config_with_limits(50, 8, 4);
    configFileName = path;
    mergeRequested = false;
    console_clear_capture();
    EXPECT_EQ(allocate_catalogue(ALLOC_NEW_CONFIG), 0);
    EXPECT_EQ(catalogue_limits().allocatedFiles, 50);
    EXPECT_EQ(catalogue_limits().allocatedDisks, 4);
    EXPECT_EQ(catalogue.diskCount, 0);
    std::string out = console_captured_text();
    EXPECT_EQ(out.find("Do you want to erase data in memory?"), std::string::npos);
    // The database named after the configuration file is looked for.
    EXPECT_NE(out.find("ktgmodel" + std::to_string(::getpid()) + ".DIR"), std::string::npos);
    std::remove(path.c_str());
}

// The same change as above, but a merge needs the data in memory, so the user is asked. N keeps
// the disk and puts the file limit back to 10.
TEST_F(CatalogueTest, NewConfigurationForAMergeAsksBeforeDroppingTheData)
{
    allocate(10, 5, 2);
    add_disk("KEEP");
    std::string path = write_config_with_limits(50, 8, 4);
    configFileName = path;
    mergeRequested = true;
    console_script_keys("N");
    allocate_catalogue(ALLOC_NEW_CONFIG);
    EXPECT_NE(console_captured_text().find("Do you want to erase data in memory?"), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 1);
    EXPECT_EQ(catalogue_limits().allocatedFiles, 10);
    EXPECT_EQ(catalogue_limits().maxFiles, 10);
    // The fixture does not reset this flag, so it is cleared here for the tests that follow.
    mergeRequested = false;
    std::remove(path.c_str());
}

// A database may fill every slot of a table; the producers still fill their
// scratch slot before the commit refuses it, and tiny limits from a
// configuration file still leave room for "Root" and the scratch slots.
TEST_F(CatalogueTest, FullOrTinyTablesStillHaveTheirScratchSlots)
{
    struct Case {
        uint16_t files, subdirs;
    };
    const Case cases[] = {{3, 2}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        allocate(c.files, c.subdirs, 1);
        catalogue.fileCount = c.files;  // as the loader leaves a full table
        ASSERT_GE(catalogue.subdirCount, 1);
        // With a limit of 2 the count is raised to fill the table. With 1 or 0, Root already takes
        // the one counted entry, and the count must not drop below it.
        if (c.subdirs > 1)
            catalogue.subdirCount = c.subdirs;
        EXPECT_EQ(add_file("OVER", 0, "dropped"), 1) << c.files;
        EXPECT_EQ(catalogue.fileCount, c.files);
        const uint16_t subdirs = catalogue.subdirCount;
        next_subdir_slot().path.assign("\\OVER");
        EXPECT_EQ(commit_subdir_entry(), 1) << c.subdirs;
        EXPECT_EQ(catalogue.subdirCount, subdirs);
        // The counts were set by hand, so they go back to what the tables really hold, no files
        // and Root, before the release.
        catalogue.fileCount = 0;
        catalogue.subdirCount = 1;
        release_catalogue();
        catalogue_limits().maxFiles = 10;  // force the next reallocation
    }
}
