/*
 * Checks what arcadd reports for archives built in memory: members, comments, messages and the
 * result code. Each test composes bytes with the fixture's builders, passes them to run under a
 * file name and compares the returned outcome. The damage cases cut or overwrite a valid archive
 * at computed offsets, which rest on a 29-byte member header followed directly by the stored data.
 * Loops over cases reset the archive world before each run.
 */
#include "archives/arc.h"

#include "reader_fixture.h"

namespace {

// DOS times count seconds in steps of two, so the seconds used here are even and come back
// exactly.
const uint16_t D1 = dos_date_of(1991, 5, 17);
const uint16_t T1 = dos_time_of(14, 30, 22);
const uint16_t D2 = dos_date_of(1989, 12, 31);
const uint16_t T2 = dos_time_of(23, 59, 58);

// The original sizes (5000, 31000) differ from the stored lengths (1200, 20000), so a test shows
// which of the two the reader took. The lower-case name must come back as README.DOC.
std::vector<MemberSpec> two_members()
{
    return {{"readme.doc", D1, T1, 5000, std::string(1200, 'x'), ""},
            {"PROG.EXE", D2, T2, 31000, std::string(20000, 'y'), ""}};
}

class ArcTest : public ReaderTest {};

TEST_F(ArcTest, ListsMembersWithTheirOriginalSizes)
{
    ReaderOutcome out = run(arcadd, "TEST.ARC", arc_archive(two_members()));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"README.DOC", 5000, D1, T1}, {"PROG.EXE", 31000, D2, T2}});
    EXPECT_EQ(out.output, "");
}

// The explicit length keeps the zero bytes in the string: 2 for mark and type, 13 for the name, 14
// for sizes, date, time and checksum, 3 of data, 2 for the end. Words are stored low byte first,
// so 21 16 is 0x1621, which is 1 January 1991.
TEST_F(ArcTest, ByteForByteArchiveFromTheTable)
{
    // One member HI.TXT, type 2, stored 3 bytes, original 10, then the end mark.
    const std::string bytes("\x1A\x02" "HI.TXT\0\0\0\0\0\0\0"
                            "\x03\x00\x00\x00" "\x21\x16" "\x0B\x70" "\x00\x00" "\x0A\x00\x00\x00"
                            "abc" "\x1A\x00", 2 + 13 + 14 + 3 + 2);
    ReaderOutcome out = run(arcadd, "HI.ARC", bytes);
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"HI.TXT", 10, 0x1621, 0x700B}});
}

// A type 1 header has no field for the original size, so the expected sizes are the data lengths
// 1200 and 20000 instead of 5000 and 31000.
TEST_F(ArcTest, TypeOneHeadersTakeTheStoredSize)
{
    ReaderOutcome out = run(arcadd, "OLD.ARC", arc_archive(two_members(), 1));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"README.DOC", 1200, D1, T1}, {"PROG.EXE", 20000, D2, T2}});
}

TEST_F(ArcTest, PakExtendedRecordsCommentTheArchiveAndTheRightMembers)
{
    // Each record holds a type, a member number and a text. Type 1 is a comment; members count
    // from 1 and 0 means the archive itself, so the records may come in any order.
    const std::string archive = arc_archive(two_members()) +
                                pak_records({{1, 2, "Second member's comment"},
                                             {3, 1, "a record of another type"},
                                             {1, 0, "The archive comment"},
                                             {1, 7, "no such member"}});
    ReaderOutcome out = run(arcadd, "TEST.PAK", archive);
    EXPECT_EQ(out.result, READER_DONE);
    ASSERT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.archiveComment, "The archive comment");
    EXPECT_FALSE(out.members[0].comment.has_value());
    EXPECT_EQ(out.members[1].comment, "Second member's comment");
    // The record after the archive's members is not touched by member 7.
}

TEST_F(ArcTest, OnlyCommentsSkipsMembersAndTheirComments)
{
    const std::string archive =
        arc_archive(two_members()) + pak_records({{1, 1, "member one"}, {1, 0, "The archive comment"}});
    ReaderOutcome out = run(arcadd, "TEST.PAK", archive, 2);
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_TRUE(out.members.empty());
    EXPECT_EQ(out.archiveComment, "The archive comment");
}

TEST_F(ArcTest, CommentsAreNotReadWhenTheSettingIsOff)
{
    reset_archive_world(false);
    const std::string archive = arc_archive(two_members()) + pak_records({{1, 0, "The archive comment"}});
    ReaderOutcome out = run(arcadd, "TEST.PAK", archive);
    EXPECT_EQ(out.members.size(), 2u);
    EXPECT_FALSE(out.archiveComment.has_value());
}

TEST_F(ArcTest, OlderArchiversCommentBlocks)
{
    std::string archive = arc_archive(two_members());
    archive += old_comment_blocks(archive.size(), "Archive comment", {"First's comment", "Second's"});
    ReaderOutcome out = run(arcadd, "TEST.ARC", archive);
    EXPECT_EQ(out.result, READER_DONE);
    ASSERT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.archiveComment, "Archive comment");
    EXPECT_EQ(out.members[0].comment, "First's comment");
    EXPECT_EQ(out.members[1].comment, "Second's");
}

TEST_F(ArcTest, CommentBlocksStopAtTheEndOfTheMembers)
{
    // More comment blocks than members: the extras belong to nothing.
    std::string archive = arc_archive(two_members());
    archive += old_comment_blocks(archive.size(), "Archive comment", {"one", "two", "three", "four"});
    ReaderOutcome out = run(arcadd, "TEST.ARC", archive);
    ASSERT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.members[1].comment, "two");
}

TEST_F(ArcTest, DamageIsReportedAndEarlierMembersStay)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    std::string good = arc_archive(two_members());
    std::string bad_type = good;
    // The first member takes 29 + 1200 = 1229 bytes, so the second header has its marker at 1229
    // and its type at 1230.
    bad_type[1 + 29 + 1200] = '\x85';  // second header's type
    std::string no_mark = good;
    no_mark[29 + 1200] = 'Q';          // second header's marker
    // A member counts once its header has been read: a cut 600 bytes into the first data still
    // gives 1, and losing just the two-byte end mark gives 2.
    const Case cases[] = {
        {"not starting with 1A", "PK\x03\x04 something", 0},
        {"a header type of 128 or more", bad_type, 1},
        {"no marker after the data", no_mark, 1},
        {"cut inside a header", good.substr(0, 29 + 1200 + 10), 1},
        {"cut inside the data", good.substr(0, 29 + 600), 1},
        {"no end mark", good.substr(0, good.size() - 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(arcadd, "BAD.ARC", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.ARC is corrupted or not an ARC archive\n"), std::string::npos)
            << out.output;
    }
}

TEST_F(ArcTest, SelfExtractingProgramIsFoundAfterItsStub)
{
    std::string program = "MZ" + noise(7000, 7);
    // A chance mark in the noise could be taken for the real one. The loop stops before 7000,
    // where the true mark is set; the archive's own first byte, 1A at 7002, completes it.
    for (std::size_t i = 0; i + 2 < program.size(); ++i)  // no accidental "?" 00 1A
        if (program[i] == '?')
            program[i] = '!';
    program[7000] = '?';
    program[7001] = '\0';
    std::string archive = arc_archive(two_members());
    ReaderOutcome out = run(arcadd, "PAKSFX.EXE", program.substr(0, 7002) + archive);
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_EQ(out.members.size(), 2u);
}

TEST_F(ArcTest, SelfExtractingSearchKeepsToItsBounds)
{
    std::string archive = arc_archive(two_members());
    struct Case {
        const char* what;
        std::size_t mark_at;  // where "?" 00 falls
        std::size_t length;
    };
    const Case cases[] = {
        {"a program of 6599 bytes", 6500, 6599},
        {"mark before the search area", 6590, 9000},
        {"mark after the search area", 8710, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        std::string program(c.length, 'z');
        // The replacement reaches past the end, so the file grows to hold the whole archive. Only
        // the 6599 case is cut back afterwards, which leaves its mark at 6500 in a program that is
        // too short to be searched.
        program.replace(c.mark_at, 2 + archive.size(), std::string("?\0", 2) + archive);
        program.resize(std::max(c.length, c.mark_at + 2 + archive.size()));
        if (c.length == 6599)
            program.resize(6599);
        ReaderOutcome out = run(arcadd, "NOTARC.EXE", program);
        EXPECT_EQ(out.result, READER_NOT_FORMAT);
        EXPECT_EQ(out.output, "");
        EXPECT_TRUE(out.members.empty());
    }
}

}  // namespace
