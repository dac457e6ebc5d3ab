/*
 * Checks how the LBR reader turns directory entries into records, using libraries built in memory.
 * Sizes come from a count of 128-byte sectors less a pad count, and dates from either day numbers
 * or text. Deleted entries are stepped over, an unused one ends the list, and a file whose
 * directory entry is unsound is refused with a message.
 */
#include "archives/lbr.h"

#include "reader_fixture.h"

namespace {

class LbrTest : public ReaderTest {};

TEST_F(LbrTest, ActiveEntriesWithPadCountsAndDayNumbers)
{
    // LATER has 2 sectors and a pad count of 28, so 2 * 128 - 28 = 228 bytes. Its day is 1 January
    // 1980 plus the 366 days of that leap year plus 31, which is 1 February 1981. Day 730 is too
    // early for a DOS date and is raised to 1 January 1980.
    std::vector<LbrMember> members = {
        {"README", "DOC", 0x00, 3, 100, 731, dos_time_of(9, 30, 0), ""},
        {"OLDFILE", "TXT", 0xFE, 2, 0, 5000, 0, ""},   // deleted
        {"prog", "com", 0x00, 1, 0, 730, 0, ""},        // before 1980
        {"LATER", "", 0x00, 2, 28, 731 + 366 + 31, 0, ""},
    };
    ReaderOutcome out = run(lbradd, "TEST.LBR", lbr_library(members, 2));
    EXPECT_EQ(out.result, READER_DONE);
    // 3 sectors with a pad count of 100: 284 bytes. Day 731 is 1 January 1980.
    // Names keep the case they were stored in.
    expect_members(out, {{"README.DOC", 284, dos_date_of(1980, 1, 1), dos_time_of(9, 30, 0)},
                         {"prog.com", 128, dos_date_of(1980, 1, 1), 0},
                         {"LATER", 228, dos_date_of(1981, 2, 1), 0}});
    EXPECT_EQ(out.output, "");
}

TEST_F(LbrTest, TextDatesOfTheStarDirVariant)
{
    // The text is month/day/year followed by the time with no space between. Year 89 means 1989
    // and 03 means 2003. Text that is no date still gives a record, with date and time 0.
    std::vector<LbrMember> members = {
        {"A", "TXT", 0, 1, 0, 0, 0, "12/25/8914:30:20"},
        {"B", "TXT", 0, 1, 0, 0, 0, "01/02/0305:06:08"},
        {"C", "TXT", 0, 1, 0, 0, 0, "garbage"},
    };
    ReaderOutcome out = run(lbradd, "TEXT.LBR", lbr_library(members, 1, true));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"A.TXT", 128, dos_date_of(1989, 12, 25), dos_time_of(14, 30, 20)},
                         {"B.TXT", 128, dos_date_of(2003, 1, 2), dos_time_of(5, 6, 8)},
                         {"C.TXT", 128, 0, 0}});
}

TEST_F(LbrTest, DirectoryEndsAtTheFirstUnusedEntry)
{
    // Status 0xFF stops the reading, unlike the deleted 0xFE above, so TWO is not reached.
    std::vector<LbrMember> members = {{"ONE", "", 0, 1, 0, 731, 0, ""},
                                      {"", "", 0xFF, 1, 0, 0, 0, ""},
                                      {"TWO", "", 0, 1, 0, 731, 0, ""}};
    ReaderOutcome out = run(lbradd, "END.LBR", lbr_library(members, 1));
    EXPECT_EQ(out.members.size(), 1u);
}

TEST_F(LbrTest, APadCountLargerThanTheMemberGivesSizeZero)
{
    // No sectors less 100 bytes of padding must stop at 0, not wrap round to a huge unsigned size.
    ReaderOutcome out = run(lbradd, "PAD.LBR", lbr_library({{"EMPTY", "", 0, 0, 100, 731, 0, ""}}, 1));
    ASSERT_EQ(out.members.size(), 1u);
    EXPECT_EQ(out.members[0].size, 0u);
}

TEST_F(LbrTest, ANonLibraryIsRefused)
{
    // The directory describes itself in the first entry, whose name must be blank and whose length
    // must not be zero. Each edit breaks one of these rules.
    std::string not_dir = lbr_library({}, 1);
    not_dir[1] = 'X';
    std::string no_sectors = lbr_library({}, 1);
    no_sectors[14] = 0;
    for (const std::string& bytes : {std::string("short"), not_dir, no_sectors}) {
        reset_archive_world(true);
        ReaderOutcome out = run(lbradd, "BAD.LBR", bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_NE(out.output.find("BAD.LBR is not a valid Novosielski .LBR file\n"), std::string::npos)
            << out.output;
    }
}

}  // namespace

TEST_F(LbrTest, AMemberStoredAsDotIdIsNoIdEntry)
{
    // With an empty name the extension moves into the name, so the record reads ID and not .ID.
    std::vector<LbrMember> members = {{"", "ID", 0x00, 1, 0, 731, 0, ""}};
    ReaderOutcome out = run(lbradd, "ID.LBR", lbr_library(members, 1));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"ID", 128, dos_date_of(1980, 1, 1), 0}});
}
