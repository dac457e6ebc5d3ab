/*
 * Checks `zooadd`, the reader for ZOO archives, on archives that `zoo_archive` builds from three
 * member specs, one of them marked as deleted. `run` returns the result code, members, comments
 * and console output together in one outcome. The damage cases patch or cut a good archive at
 * positions from `zoo_entry_position`.
 */
#include "archives/zoo.h"

#include "reader_fixture.h"

namespace {

// The seconds are even because DOS times count in steps of two; an odd value could not come back
// unchanged.
const uint16_t D = dos_date_of(1992, 2, 29);
const uint16_t T = dos_time_of(13, 14, 16);

std::vector<MemberSpec> members()
{
    return {{"one.txt", D, T, 111, "data1", "First member's comment"},
            {"gone.txt", D, T, 222, "data2", "deleted comment", true},
            {"THREE.DAT", D, T, 333, "data3", ""}};
}

class ZooTest : public ReaderTest {};

TEST_F(ZooTest, ListsLiveMembersWithComments)
{
    ReaderOutcome out = run(zooadd, "TEST.ZOO", zoo_archive(members(), "The archive comment"));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"ONE.TXT", 111, D, T}, {"THREE.DAT", 333, D, T}});
    EXPECT_EQ(out.archiveComment, "The archive comment");
    EXPECT_EQ(out.members[0].comment, "First member's comment");
    // Index 1 is THREE.DAT, as the deleted entry takes no place in the list. Its empty comment
    // comes back as no comment at all.
    EXPECT_FALSE(out.members[1].comment.has_value());
    EXPECT_EQ(out.output, "");
}

TEST_F(ZooTest, OnlyCommentsGivesTheArchiveComment)
{
    ReaderOutcome out = run(zooadd, "TEST.ZOO", zoo_archive(members(), "The archive comment"), 2);
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_TRUE(out.members.empty());
    EXPECT_EQ(out.archiveComment, "The archive comment");
}

TEST_F(ZooTest, CommentsOffReadsNone)
{
    reset_archive_world(false);
    ReaderOutcome out = run(zooadd, "TEST.ZOO", zoo_archive(members(), "The archive comment"));
    // Both live members remain; only the comments are gone.
    EXPECT_EQ(out.members.size(), 2u);
    EXPECT_FALSE(out.archiveComment.has_value());
    EXPECT_FALSE(out.members[0].comment.has_value());
}

TEST_F(ZooTest, DamageIsReported)
{
    const auto m = members();
    // Built without an archive comment, so each zoo_entry_position call below must pass "" as well
    // for the positions to match.
    const std::string good = zoo_archive(m);
    std::string bad_tag = good;
    bad_tag[20] = 0;
    // The third entry's next pointer leads back to the first: a loop.
    std::string loop = good;
    const std::size_t third = zoo_entry_position(m, "", 2);
    const uint32_t first = static_cast<uint32_t>(zoo_entry_position(m, "", 0));
    // The pointer is four bytes at offset 6 of the entry, low byte first.
    for (int i = 0; i < 4; ++i)
        loop[third + 6 + i] = static_cast<char>((first >> (8 * i)) & 0xFF);
    std::string bad_comment = good;
    bad_comment[zoo_entry_position(m, "", 0) + 32] = '\x7F';  // comment position far beyond the end
    bad_comment[zoo_entry_position(m, "", 0) + 35] = '\x7F';
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    // Entries read before the damage are kept. The loop is noticed after all three, two of them
    // live; the cut inside the third leaves only the first, since the second is deleted.
    const Case cases[] = {
        {"a wrong archive tag", bad_tag, 0},
        {"cut inside the header", good.substr(0, 30), 0},
        {"a chain that points back", loop, 2},
        {"a chain running off the file", good.substr(0, zoo_entry_position(m, "", 2) + 20), 1},
        {"a comment beyond the end", bad_comment, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(zooadd, "BAD.ZOO", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.ZOO is corrupted or not a ZOO archive\n"), std::string::npos) << out.output;
    }
}

}  // namespace
