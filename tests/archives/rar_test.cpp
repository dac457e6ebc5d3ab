/*
 * Checks the RAR reader against archives from a builder and one written out byte by byte. A file
 * is taken up by its extension, then needs a marker block and an archive header before its blocks
 * are walked by their head sizes. Bad heads are damage, while data missing at the end of the file
 * is not. Names are expected in upper case, without folders or leading dots.
 */
#include "archives/rar.h"

#include "reader_fixture.h"

namespace {

const uint16_t D = dos_date_of(1997, 8, 9);
const uint16_t T = dos_time_of(10, 11, 12);

std::vector<MemberSpec> members()
{
    return {{"DOCS/", D, T, 0, ""},
            {"DOCS\\README.TXT", D, T, 4321, std::string(100, 'r')},
            {"src/main.c", D, T, 999, std::string(50, 'c')},
            {"TOP.EXE", D, T, 70000, std::string(3000, 'e')}};
}

// DOCS/ is a folder and gives no record; both kinds of slash separate folders from names.
const std::vector<Expected> LISTED = {
    {"README.TXT", 4321, D, T}, {"MAIN.C", 999, D, T}, {"TOP.EXE", 70000, D, T}};

class RarTest : public ReaderTest {};

TEST_F(RarTest, MembersInFoldersGetTheirBareNames)
{
    ReaderOutcome out = run(raradd, "TEST.RAR", rar_archive(members()));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, LISTED);
    EXPECT_EQ(out.output, "");
}

TEST_F(RarTest, BlocksWithExtraDataArePassedOver)
{
    // The extension R00 is accepted like RAR.
    ReaderOutcome out = run(raradd, "TEST.R00", rar_archive(members(), true));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, LISTED);
}

TEST_F(RarTest, ByteForByteFromTheTable)
{
    // The length is passed because the text holds zero bytes that would otherwise end it. The
    // literal is split where a hex escape would swallow what follows, as with the A of the name,
    // itself a hex digit.
    const std::string bytes("Rar!\x1A\x07\x00"
                            "\xCF\x90\x73\x00\x00\x0D\x00" "\x00\x00\x00\x00\x00\x00"
                            "\x00\x00\x74\x00\x80\x25\x00"
                            "\x02\x00\x00\x00" "\x0A\x00\x00\x00" "\x00" "\x00\x00\x00\x00"
                            "\x0B\x70" "\x21\x16" "\x14" "\x30" "\x05\x00" "\x20\x00\x00\x00"
                            "A\\B.C" "zz",
                            7 + 13 + 7 + 25 + 5 + 2);
    ReaderOutcome out = run(raradd, "ONE.RAR", bytes);
    EXPECT_EQ(out.result, READER_DONE);
    // Date and time are given as raw words, so this check does not lean on the date helpers or the
    // archive builder.
    expect_members(out, {{"B.C", 10, 0x1621, 0x700B}});
}

TEST_F(RarTest, OtherExtensionsAreNotOpened)
{
    // An R needs two digits after it to name a volume, so X.R1 is refused, and without a message.
    for (const char* name : {"NOTES.RTF", "X.R1", "X.RA"}) {
        SCOPED_TRACE(name);
        reset_archive_world(true);
        ReaderOutcome out = call_reader(raradd, tree.root(), name, 1);
        EXPECT_EQ(out.result, READER_NOT_FORMAT);
        EXPECT_EQ(out.output, "");
    }
}

TEST_F(RarTest, DamageIsReported)
{
    const std::string good = rar_archive(members());
    std::string no_archive_header = good;
    // Byte 9 is the type of the block after the 7-byte marker, past its 2-byte checksum. It now
    // says file header where the archive header must stand.
    no_archive_header[9] = 0x74;
    // A block head size below the head itself would lead back.
    std::string backwards = good;
    // The first block after marker and archive header starts at 7 + 13 = 20, and its head size is
    // in its bytes 5 and 6, low byte first.
    backwards[20 + 5] = 3;
    backwards[20 + 6] = 0;
    // A file header too short for its name.
    std::string short_head = good;
    const std::size_t second = 20 + 32 + 4;  // after the marker, archive header and the folder's header
    // The fixed part of a file header takes 32 bytes, so a head size of 33 leaves room for one
    // character of DOCS\README.TXT.
    short_head[second + 5] = 33;
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    // All cases expect no records, because only the folder comes before the damaged header.
    const Case cases[] = {
        {"no marker block", "Rar!\x1A\x07\x01\x00 a RAR 5 archive", 0},
        {"no archive header", no_archive_header, 0},
        {"a head size below 7", backwards, 0},
        {"a file header shorter than its name", short_head, 0},
        {"cut inside a file header", good.substr(0, second + 20), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(raradd, "BAD.RAR", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.RAR is corrupted or not an RAR archive\n"), std::string::npos)
            << out.output;
    }
}

TEST_F(RarTest, ACutArchiveEndsAtTheLastWholeHead)
{
    const std::string good = rar_archive(members());
    // The cut removes the 7-byte end block and 1000 of the 3000 data bytes of TOP.EXE. Its header
    // is whole, so it is still listed and the reading ends without damage.
    ReaderOutcome out = run(raradd, "CUT.RAR", good.substr(0, good.size() - 7 - 1000));
    EXPECT_EQ(out.result, READER_DONE);
    EXPECT_EQ(out.members.size(), 3u);
}

}  // namespace

// An empty name with extension ID is how a disk's or directory's own .ID
// entry is known; members made on Unix with dot names must not pose as one.
TEST_F(RarTest, DotNamesLoseTheirLeadingDots)
{
    // Folders go first, then every leading dot, so cfg/.ID and ..ID both come out as plain ID.
    std::vector<MemberSpec> dotted = {{"cfg/.ID", D, T, 5, "hello"},
                                      {".profile", D, T, 3, "abc"},
                                      {"..ID", D, T, 2, "xy"}};
    ReaderOutcome out = run(raradd, "DOTS.RAR", rar_archive(dotted));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"ID", 5, D, T}, {"PROFILE", 3, D, T}, {"ID", 2, D, T}});
    // States the rule itself: no record may pair an empty name with the extension ID.
    for (const SeenRecord& r : out.members)
        EXPECT_FALSE(r.name.empty() && r.ext == "ID") << full_name(r);
}
