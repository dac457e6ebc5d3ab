/*
 * Runs the LZH reader over archives on disk and over ones built in memory, covering header levels
 * 0 to 2, self-extractors and damage. Records are expected in upper case without folders, and
 * folder members give none. The reader distinguishes three outcomes: a clean end, damage with a
 * message, and a file that is simply not its format. Loops that try several archives reset the
 * archive world before each read.
 */
#include "archives/lzh.h"

#include <fstream>

#include "reader_fixture.h"

namespace {

const std::string DATA = std::string(KTG_TEST_DATA) + "/archives";

class LzhTest : public ReaderTest {};

// What lha l and 7z l report for LEVEL0-2.LZH (tests/data/archives/README.md);
// the folder docs, a member of method -lhd-, gives no record.
const std::vector<Expected> JLHA = {
    {"README.TXT", 10, dos_date_of(1994, 3, 15), dos_time_of(12, 30, 20)},
    {"NUMBERS.DAT", 1892, dos_date_of(1995, 12, 31), dos_time_of(23, 59, 58)},
};

TEST_F(LzhTest, LevelsZeroToTwoFromLha)
{
    // The same members packed at each level, and behind a self-extractor, must give identical
    // records.
    for (const char* name : {"LEVEL0.LZH", "LEVEL1.LZH", "LEVEL2.LZH", "LZHSFX.EXE"}) {
        SCOPED_TRACE(name);
        reset_archive_world(true);
        ReaderOutcome out = call_reader(lzhadd, DATA, name, 1);
        EXPECT_EQ(out.result, READER_DONE);
        expect_members(out, JLHA);
        EXPECT_EQ(out.output, "");
    }
}

TEST_F(LzhTest, ArchivesMadeOnDos)
{
    // The shared fixtures may be absent, so the test is skipped rather than failed without them.
    if (!std::ifstream(legacy_fixture("test-msdos-l0.lha")))
        GTEST_SKIP() << "no shared fixtures";
    // 7z l: dir1/dir1-1/test1.txt and dir1/dir1-2/test2.txt, 14 bytes each,
    // 2025-08-13 10:34:36; the three folders give no records.
    const uint16_t d = dos_date_of(2025, 8, 13), t = dos_time_of(10, 34, 36);
    for (const char* name : {"test-msdos-l0.lha", "test-msdos-l1.lha", "test-msdos-l2.lha"}) {
        SCOPED_TRACE(name);
        reset_archive_world(true);
        ReaderOutcome out = call_reader(lzhadd, std::string(KTG_SHARED_FIXTURES) + "/legacy", name, 1);
        EXPECT_EQ(out.result, READER_DONE);
        expect_members(out, {{"TEST1.TXT", 14, d, t}, {"TEST2.TXT", 14, d, t}});
    }
}

TEST_F(LzhTest, NamesFromTheHeadersOtherSystemsWrite)
{
    const uint16_t d = dos_date_of(1993, 6, 1), t = dos_time_of(8, 0, 0);
    LzhMember l0{0, "-lh5-", "SRC\\MAIN.C", "", false, 0, d, t, 100, "packed"};
    LzhMember l0_slash{0, "-lh5-", "src/util.c", "", false, 0, d, t, 200, "packed"};
    // Byte 0xFF is a folder separator here, like the slash and backslash above. The hex escape
    // ends at the h, which is no hex digit.
    LzhMember l0_ff{0, "-lh5-", "src\xFFhead.h", "", false, 0, d, t, 300, "packed"};
    // Level 1 with an empty base name: the name is in an extended header.
    LzhMember l1_ext{1, "-lh5-", "", "longname.text", false, 0, d, t, 400, "packed"};
    // Level 2 with the CRC header before the name header.
    LzhMember l2_crc{2, "-lh5-", "", "later.dat", true, 739000000, 0, 0, 500, "packed"};
    LzhMember folder{0, "-lhd-", "SRC\\", "", false, 0, d, t, 0, ""};
    // The folder comes first, so the reader must also step over it correctly to reach the files.
    // In the results longname.text loses the fourth letter of its extension. The level-2 member
    // gets its date from a count of seconds, its DOS date and time being 0.
    ReaderOutcome out = run(lzhadd, "MIXED.LZH", lzh_archive({folder, l0, l0_slash, l0_ff, l1_ext, l2_crc}));
    EXPECT_EQ(out.result, READER_DONE);
    // 739000000 is 1993-06-02 05:46:40 UTC.
    expect_members(out, {{"MAIN.C", 100, d, t},
                         {"UTIL.C", 200, d, t},
                         {"HEAD.H", 300, d, t},
                         {"LONGNAME.TEX", 400, d, t},
                         {"LATER.DAT", 500, dos_date_of(1993, 6, 2), dos_time_of(5, 46, 40)}});
}

TEST_F(LzhTest, LevelTwoTimesBefore1980BecomeItsFirstMidnight)
{
    // DOS dates begin in 1980, so an earlier time has no form of its own and is raised to the
    // first one.
    LzhMember old{2, "-lh0-", "", "OLD.TXT", false, 200000000, 0, 0, 5, "12345"};  // 1976
    ReaderOutcome out = run(lzhadd, "OLD.LZH", lzh_archive({old}));
    expect_members(out, {{"OLD.TXT", 5, dos_date_of(1980, 1, 1), 0}});
}

TEST_F(LzhTest, AnArchiveWithoutItsEndMarkEndsCleanly)
{
    LzhMember m{0, "-lh0-", "A.TXT", "", false, 0, 1, 2, 3, "abc"};
    // The file ends exactly where another header would start, which counts as the end and not as a
    // cut.
    ReaderOutcome out = run(lzhadd, "NOEND.LZH", lzh_archive({m, m}, false));
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_EQ(out.members.size(), 2u);
    EXPECT_EQ(out.output, "");
}

TEST_F(LzhTest, DamageIsReported)
{
    LzhMember m{1, "-lh5-", "A.TXT", "", false, 0, 1, 2, 3, "abcdef"};
    // Two equal members, so a fault in the first leaves no records and one at the end can still
    // leave both.
    const std::string good = lzh_archive({m, m});
    std::string name_too_long = good;
    // Byte 21 of a level-1 header is the length of the name.
    name_too_long[21] = 100;  // runs past its header
    LzhMember l2{2, "-lh5-", "", std::string(300, 'n'), false, 400000000, 0, 0, 3, "abc"};
    LzhMember l2_bad = l2;
    l2_bad.ext_name = "A.TXT";
    std::string bad_ext = lzh_archive({l2_bad});
    // Byte 24 begins the size of the first extended header in a level-2 header.
    bad_ext[24] = 99;  // first extended header runs past the header
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    // The cut of 4 bytes takes more than the end mark and reaches into the last member's data. Its
    // header was whole, so its record was already made and 2 are expected.
    const Case cases[] = {
        {"cut inside a header", good.substr(0, 10), 0},
        {"a name past its header", name_too_long, 0},
        {"cut inside the last data", good.substr(0, good.size() - 4), 2},
        {"a level-2 name of more than 255 characters", lzh_archive({l2}), 0},
        {"an extended header past the header", bad_ext, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(lzhadd, "BAD.LZH", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.LZH is corrupted or not an LZH archive\n"), std::string::npos)
            << out.output;
    }
}

TEST_F(LzhTest, AnUnknownHeaderLevelIsNamed)
{
    // A level above 2 has its own message, different from the one for damage, and is refused
    // before any record is made.
    LzhMember m{3, "-lh5-", "", "A.TXT", false, 400000000, 0, 0, 3, "abc"};
    ReaderOutcome out = run(lzhadd, "LEVEL3.LZH", lzh_archive({m}));
    EXPECT_EQ(out.result, READER_DAMAGED);
    EXPECT_TRUE(out.members.empty());
    EXPECT_NE(out.output.find("LEVEL3.LZH header format not recognized or not an LZH archive\n"),
              std::string::npos)
        << out.output;
}

TEST_F(LzhTest, SelfExtractorSearchKeepsToTheFirst4000Bytes)
{
    LzhMember m{0, "-lh0-", "A.TXT", "", false, 0, 1, 2, 3, "abc"};
    const std::string lzh = lzh_archive({m});
    for (std::size_t stub : {std::size_t{3000}, std::size_t{3998}, std::size_t{4100}}) {
        SCOPED_TRACE(stub);
        reset_archive_world(true);
        ReaderOutcome out = run(lzhadd, "SFX.EXE", std::string(stub, 'k') + lzh);
        // The method mark -lh0- starts 2 bytes into the header, and that start must lie below
        // 4000. A stub of 3000 puts it at 3002, which is found; 3998 puts it at exactly 4000,
        // which is not. A miss means another format, so nothing is printed.
        const bool found = stub + 2 < 4000;
        EXPECT_EQ(out.result, found ? READER_DONE : READER_NOT_FORMAT);
        EXPECT_EQ(out.members.size(), found ? 1u : 0u);
        EXPECT_EQ(out.output, "");
    }
}

}  // namespace
