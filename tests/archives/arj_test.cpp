/*
 * Checks what arjadd reports for real ARJ files from the test data and for altered copies of them.
 * Stored files go through call_reader with a directory, a name and a mode, where 1 lists members
 * and 2 gives the archive comment alone. Altered copies are read with slurp, patched at offsets
 * worked out from the main header's size, and passed to run as bytes. Several tests share
 * COMMENT_ARJ as the expected listing, so a change to COMMENT.ARJ touches them all.
 */
#include "archives/arj.h"

#include <fstream>
#include <sstream>

#include "reader_fixture.h"

namespace {

const std::string DATA = std::string(KTG_TEST_DATA) + "/archives";

// Binary mode keeps the bytes unchanged, which the offset arithmetic below needs. A file that
// cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ArjTest : public ReaderTest {};

// What `arj l` reports for the archives of tests/data/archives (README.md).
const std::vector<Expected> COMMENT_ARJ = {
    {"README.TXT", 12, dos_date_of(1994, 3, 15), dos_time_of(12, 30, 20)},
    {"NUMBERS.DAT", 8893, dos_date_of(1995, 12, 31), dos_time_of(23, 59, 58)},
};

TEST_F(ArjTest, ArchiveAndMemberCommentsFromArj)
{
    ReaderOutcome out = call_reader(arjadd, DATA, "COMMENT.ARJ", 1);
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, COMMENT_ARJ);
    EXPECT_EQ(out.archiveComment, "Archive comment line");
    ASSERT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.members[0].comment, "Member comment");
    EXPECT_FALSE(out.members[1].comment.has_value());
    EXPECT_EQ(out.output, "");
}

TEST_F(ArjTest, CommentsOffLeavesRecordsWithout)
{
    reset_archive_world(false);
    ReaderOutcome out = call_reader(arjadd, DATA, "COMMENT.ARJ", 1);
    expect_members(out, COMMENT_ARJ);
    EXPECT_FALSE(out.archiveComment.has_value());
    EXPECT_FALSE(out.members[0].comment.has_value());
}

TEST_F(ArjTest, OnlyCommentsGivesTheArchiveCommentAlone)
{
    ReaderOutcome out = call_reader(arjadd, DATA, "COMMENT.ARJ", 2);
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_TRUE(out.members.empty());
    EXPECT_EQ(out.archiveComment, "Archive comment line");
}

// A member split over volumes is listed once, in the part where it ends: BIG.DAT appears under
// MULTI.A02 only. A part with no member ending in it, MULTI.A01, is still a good archive with an
// empty list.
TEST_F(ArjTest, MultiVolumePartsListOnlyMembersThatEndInThem)
{
    const uint16_t d = dos_date_of(2000, 1, 2), t = dos_time_of(3, 4, 6);
    struct Case {
        const char* part;
        std::vector<Expected> members;
    };
    const Case cases[] = {
        {"MULTI.ARJ", {{"A.TXT", 6, d, t}}},
        {"MULTI.A01", {}},
        {"MULTI.A02", {{"BIG.DAT", 2517, d, t}, {"Z.TXT", 9, d, t}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        reset_archive_world(true);
        ReaderOutcome out = call_reader(arjadd, DATA, c.part, 1);
        EXPECT_EQ(out.result, READER_DONE);
        expect_members(out, c.members);
        EXPECT_EQ(out.output, "");
    }
}

TEST_F(ArjTest, FoldersStoredAsEntriesGiveNoRecord)
{
    ReaderOutcome out = call_reader(arjadd, DATA, "DIRS.ARJ", 1);
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"INNER.TXT", 12, dos_date_of(1998, 6, 7), dos_time_of(8, 9, 10)}});
}

TEST_F(ArjTest, SelfExtractorFoundPastFalseHeaderIds)
{
    ReaderOutcome out = call_reader(arjadd, DATA, "ARJSFX.EXE", 1);
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, COMMENT_ARJ);
    EXPECT_EQ(out.archiveComment, "Archive comment line");
}

TEST_F(ArjTest, ArchiveMadeOnDos)
{
    if (!std::ifstream(legacy_fixture("bla.arj")))
        GTEST_SKIP() << "no shared fixtures";
    ReaderOutcome out = call_reader(arjadd, std::string(KTG_SHARED_FIXTURES) + "/legacy", "bla.arj", 1);
    EXPECT_EQ(out.result, READER_DONE);
    // As `arj v` lists them: 08-10-06 23:50:52.
    const uint16_t d = dos_date_of(2008, 10, 6), t = dos_time_of(23, 50, 52);
    expect_members(out, {{"TEST1.XML", 30, d, t}, {"TEST2.XML", 31, d, t}});
}

// The names sit just outside the accepted volume pattern of A and two digits, as in MULTI.A01: one
// digit too few, a letter before the digit, or a letter after it.
TEST_F(ArjTest, OtherExtensionsBeginningWithAAreNeverOpened)
{
    // NOTES.ASM does not even exist: opening it would print "Unable to open".
    for (const char* name : {"NOTES.ASM", "SONG.AU", "X.A1", "X.AB1", "X.A0X"}) {
        SCOPED_TRACE(name);
        reset_archive_world(true);
        ReaderOutcome out = call_reader(arjadd, tree.root(), name, 1);
        EXPECT_EQ(out.result, READER_NOT_FORMAT);
        EXPECT_EQ(out.output, "");
    }
}

TEST_F(ArjTest, ExtendedHeadersAreSteppedOver)
{
    // After the main header's CRC: one extended header of 5 bytes with its
    // CRC, then the size 0 that ends the chain.
    std::string arj = slurp(real_fixture("COMMENT.ARJ"));
    // The size is stored low byte first in bytes 2 and 3. The casts to uint8_t stop a byte of 128
    // or more from turning negative and spoiling the sum.
    const std::size_t main_size = static_cast<uint8_t>(arj[2]) | (static_cast<uint8_t>(arj[3]) << 8);
    // Skips the id and size (4 bytes), the header itself and its CRC (4 bytes).
    const std::size_t after_crc = 4 + main_size + 4;
    ASSERT_EQ(arj.substr(after_crc, 2), std::string("\0\0", 2));
    // The 11 bytes are a size of 5, five data bytes and four CRC bytes; the size 0 already in the
    // file then ends the chain. "CRC!" is no computed checksum, so the reader has to pass over it
    // unchecked. The literal is split because "\x00" would otherwise swallow the digits after it.
    arj.insert(after_crc, std::string("\x05\x00" "12345" "CRC!", 11));
    ReaderOutcome out = run(arjadd, "EXT.ARJ", arj);
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, COMMENT_ARJ);
}

TEST_F(ArjTest, DamageIsReported)
{
    const std::string good = slurp(real_fixture("COMMENT.ARJ"));
    const std::size_t main_size = static_cast<uint8_t>(good[2]) | (static_cast<uint8_t>(good[3]) << 8);
    // The last 2 are the main header's empty extended-header size, so this is where the first
    // member's id begins.
    const std::size_t first_member = 4 + main_size + 4 + 2;
    std::string bad_id = good;
    bad_id[first_member] = 'X';
    std::string bad_fixed = good;
    // Two bytes of id and two of size come first, so offset 4 is the byte that gives the length of
    // the fixed part.
    bad_fixed[first_member + 4] = 3;  // fixed part too small for its fields
    std::string no_name_end = good.substr(0, 4 + main_size);
    // The name begins after the fixed part, whose length is in byte 4. Overwriting everything from
    // there to the header's end removes each terminating zero while the size stays valid.
    for (std::size_t i = 4 + good[4]; i < no_name_end.size(); ++i)
        no_name_end[i] = 'n';
    no_name_end += good.substr(4 + main_size);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    // As with ARC, members met before the damage stay: a cut within the header at 20 gives none,
    // one within the data at 90 gives 1, and a missing four-byte end header gives both.
    const Case cases[] = {
        {"no header id", "MZ not an archive at all", 0},
        {"a member without the header id", bad_id, 0},
        {"a fixed part too small", bad_fixed, 0},
        {"an archive name without its end", no_name_end, 0},
        {"cut inside the first member's header", good.substr(0, first_member + 20), 0},
        {"cut inside the first member's data", good.substr(0, first_member + 90), 1},
        {"no end header", good.substr(0, good.size() - 4), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(arjadd, "BAD.ARJ", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.ARJ is corrupted or not an ARJ archive\n"), std::string::npos)
            << out.output;
    }
}

TEST_F(ArjTest, SelfExtractorSearchStopsAt25000Bytes)
{
    const std::string arj = slurp(real_fixture("COMMENT.ARJ"));
    struct Case {
        std::size_t stub;
        int result;
    };
    // The two stubs put the archive 10 bytes before and 10 bytes after the 25000 limit. Beyond it
    // the program is simply not an archive, with no members.
    for (Case c : {Case{24990, READER_DONE}, Case{25010, READER_NOT_FORMAT}}) {
        SCOPED_TRACE(c.stub);
        reset_archive_world(true);
        ReaderOutcome out = run(arjadd, "BIG.EXE", std::string(c.stub, 'q') + arj);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.members.size(), c.result == READER_DONE ? 2u : 0u);
    }
}

}  // namespace
