/*
 * Checks the stream reader and writer against two catalogues spelled out byte by byte, one narrow
 * and one wide, that hold the same records. load() and save() pass whole files through the classes
 * by way of a Loaded value, in the order header, disks, subdirectories, files. The tests read both
 * samples, convert each into the other, and then feed the reader cut files, foreign headers, too
 * large counts and overlong lines.
 */
#include "utilities/dbstream.h"

#include <gtest/gtest.h>

#include "support/disks_tree.h"
#include "support/maint_files.h"

namespace {

// One disk, entry 0 and \GAMES, an archive GAMES.ZIP in \GAMES with a
// category, and its member PONG.EXE with a comment: written out byte by
// byte from the record tables.
Bytes narrow_sample()
{
    // Every number here is built with the little-endian helpers, so the sample doesn't depend on
    // the writer under test.
    Bytes b;
    maint_put_text(b, "KATALOGR\n6.01\n");
    maint_put16(b, 1);
    maint_put16(b, 2);
    maint_put16(b, 2);
    // disk record, 26 bytes
    maint_put_text(b, "WORK       ");
    maint_put32(b, 1457664);
    maint_put32(b, 1000);
    maint_put16(b, 2);
    maint_put16(b, 1);
    maint_put16(b, 0x2A21);
    b.push_back('N');
    // subdirectory records
    maint_put16(b, 0);
    maint_put_text(b, "Root\n");
    maint_put16(b, 0);
    maint_put_text(b, "\\GAMES\n");
    // GAMES.ZIP: name 9, ext 4, date, time, size, disk word, parent
    maint_put_text(b, std::string("GAMES\0\0\0\0", 9));
    maint_put_text(b, std::string("ZIP\0", 4));
    maint_put16(b, 0x2A21);
    maint_put16(b, 0x6000);
    maint_put32(b, 12345);
    // Bit 15 is clear, so this is no member, and the disk index is 0.
    maint_put16(b, 0x0000);
    // For an ordinary file the parent is a subdirectory entry, here 1 for \GAMES.
    maint_put16(b, 1);
    // A blank stands for a missing comment, and C opens a text that runs to the line end, here the
    // category.
    maint_put_text(b, " CArcade\n");
    // PONG.EXE, member of record 0
    maint_put_text(b, std::string("PONG\0\0\0\0\0", 9));
    maint_put_text(b, std::string("EXE\0", 4));
    maint_put16(b, 0x2A20);
    maint_put16(b, 0x0001);
    maint_put32(b, 777);
    // Bit 15 marks a member; the bits below it still give disk 0.
    maint_put16(b, 0x8000);
    // For a member the parent is a file record, here 0 for GAMES.ZIP.
    maint_put16(b, 0);
    maint_put_text(b, "CA game\n ");
    return b;
}

// The same catalogue in the wide variant.
Bytes wide_sample()
{
    Bytes b;
    maint_put_text(b, "KATALOGW\n6.01\n");
    // The three counts take four bytes here, as do the disk's file count and each file's disk word
    // and parent; the other fields keep their narrow sizes.
    maint_put32(b, 1);
    maint_put32(b, 2);
    maint_put32(b, 2);
    maint_put_text(b, "WORK       ");
    maint_put32(b, 1457664);
    maint_put32(b, 1000);
    maint_put32(b, 2);
    maint_put16(b, 1);
    maint_put16(b, 0x2A21);
    b.push_back('N');
    maint_put32(b, 0);
    maint_put_text(b, "Root\n");
    maint_put32(b, 0);
    maint_put_text(b, "\\GAMES\n");
    maint_put_text(b, std::string("GAMES\0\0\0\0", 9));
    maint_put_text(b, std::string("ZIP\0", 4));
    maint_put16(b, 0x2A21);
    maint_put16(b, 0x6000);
    maint_put32(b, 12345);
    maint_put32(b, 0);
    maint_put32(b, 1);
    maint_put_text(b, " CArcade\n");
    maint_put_text(b, std::string("PONG\0\0\0\0\0", 9));
    maint_put_text(b, std::string("EXE\0", 4));
    maint_put16(b, 0x2A20);
    maint_put16(b, 0x0001);
    maint_put32(b, 777);
    // The member flag sits in bit 31 of the wider disk word, again with disk 0 below it.
    maint_put32(b, 0x80000000u);
    maint_put32(b, 0);
    maint_put_text(b, "CA game\n ");
    return b;
}

// A whole file in memory, with the records in file order, so that an index in one record can be
// followed into the vectors.
struct Loaded {
    StreamCounts counts;
    bool wide = false;
    std::vector<StreamDisk> disks;
    std::vector<StreamSubdir> subdirs;
    std::vector<StreamFile> files;
};

// Reads a whole file; false at the first failing read.
bool load(const std::string& path, Loaded& out)
{
    StreamReader r;
    if (r.open(path) != STREAM_OK)
        return false;
    out.counts = r.counts();
    out.wide = r.wide();
    // The records carry no type mark, so they must be read in the order in which the file holds
    // them, as often as the header's counts say.
    for (uint32_t i = 0; i < out.counts.disks; ++i) {
        StreamDisk d;
        if (!r.read_disk(d))
            return false;
        out.disks.push_back(d);
    }
    for (uint32_t i = 0; i < out.counts.subdirs; ++i) {
        StreamSubdir s;
        if (!r.read_subdir(s))
            return false;
        out.subdirs.push_back(s);
    }
    for (uint32_t i = 0; i < out.counts.files; ++i) {
        StreamFile f;
        if (!r.read_file(f))
            return false;
        out.files.push_back(f);
    }
    return true;
}

// Writes the records in the variant asked for, whatever variant they were read from. The counts
// come from the loaded header, so the vectors must still have those lengths.
bool save(const std::string& path, const Loaded& in, bool wide)
{
    StreamWriter w;
    if (!w.open(path) || !w.write_header(wide, "6.01", in.counts))
        return false;
    for (auto& d : in.disks)
        w.write_disk(d);
    for (auto& s : in.subdirs)
        w.write_subdir(s);
    for (auto& f : in.files)
        w.write_file(f);
    return w.close();
}

TEST(DbStream, ReadsBothVariantsOfTheHandWrittenFile)
{
    DisksTree dir;
    for (bool wide : {false, true}) {
        // Names the variant in the message of a failing check, as both pass through the same
        // lines.
        SCOPED_TRACE(wide ? "wide" : "narrow");
        std::string path = dir.path(wide ? "W.DIR" : "N.DIR");
        ASSERT_TRUE(maint_write_file(path, wide ? wide_sample() : narrow_sample()));
        Loaded db;
        ASSERT_TRUE(load(path, db));
        EXPECT_EQ(db.wide, wide);
        ASSERT_EQ(db.disks.size(), 1u);
        EXPECT_EQ(db.disks[0].name_text(), "WORK       ");
        EXPECT_EQ(db.disks[0].totalBytes, 1457664u);
        EXPECT_EQ(db.disks[0].fileCount, 2u);
        EXPECT_EQ(db.disks[0].dateIndexed, 0x2A21);
        EXPECT_EQ(db.disks[0].bootable, 'N');
        ASSERT_EQ(db.subdirs.size(), 2u);
        EXPECT_EQ(db.subdirs[0].path, "Root");
        EXPECT_EQ(db.subdirs[1].path, "\\GAMES");
        ASSERT_EQ(db.files.size(), 2u);
        const StreamFile& zip = db.files[0];
        EXPECT_STREQ(zip.name, "GAMES");
        EXPECT_STREQ(zip.ext, "ZIP");
        EXPECT_EQ(zip.size, 12345u);
        EXPECT_FALSE(zip.member);
        EXPECT_EQ(zip.parent, 1u);
        EXPECT_FALSE(zip.hasComment);
        EXPECT_TRUE(zip.hasCategory);
        EXPECT_EQ(zip.category, "Arcade");
        const StreamFile& pong = db.files[1];
        // Only the flag tells the two meanings of parent apart: 0 is the archive's record here,
        // while the archive's own parent 1 is \GAMES.
        EXPECT_TRUE(pong.member);
        EXPECT_EQ(pong.disk, 0u);
        EXPECT_EQ(pong.parent, 0u);
        EXPECT_EQ(pong.comment, "A game");
        EXPECT_FALSE(pong.hasCategory);
    }
}

TEST(DbStream, WritesEachVariantByteForByte)
{
    DisksTree dir;
    // Narrow to narrow and wide to wide give the same bytes; each converts
    // into the other's exact bytes, the member flag moving between bit 15
    // and bit 31.
    ASSERT_TRUE(maint_write_file(dir.path("N.DIR"), narrow_sample()));
    ASSERT_TRUE(maint_write_file(dir.path("W.DIR"), wide_sample()));
    // Two sources and two targets give four conversions, each compared with the handwritten bytes.
    for (const char* source : {"N.DIR", "W.DIR"}) {
        Loaded db;
        ASSERT_TRUE(load(dir.path(source), db));
        ASSERT_TRUE(save(dir.path("OUT_N.DIR"), db, false));
        ASSERT_TRUE(save(dir.path("OUT_W.DIR"), db, true));
        EXPECT_EQ(maint_read_file(dir.path("OUT_N.DIR")), narrow_sample()) << source;
        EXPECT_EQ(maint_read_file(dir.path("OUT_W.DIR")), wide_sample()) << source;
    }
}

TEST(DbStream, EveryTruncationIsAReadFailure)
{
    DisksTree dir;
    for (const Bytes& whole : {narrow_sample(), wide_sample()}) {
        // Cuts run from 0 bytes to one short of the whole. Even the last byte counts, being the
        // blank that says PONG.EXE has no category.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
            ASSERT_TRUE(maint_write_file(dir.path("CUT.DIR"), part));
            Loaded db;
            EXPECT_FALSE(load(dir.path("CUT.DIR"), db)) << "cut at " << cut;
        }
    }
}

TEST(DbStream, RefusesWhatIsNotADatabase)
{
    DisksTree dir;
    StreamReader r;
    EXPECT_EQ(r.open(dir.path("MISSING.DIR")), STREAM_CANT_OPEN);
    // The last head has the right shape and a version line, but neither variant's letter in eighth
    // place.
    for (std::string head : {"", "KTGCONfig\n", "KATALOGX\n6.01\n"}) {
        ASSERT_TRUE(maint_write_file(dir.path("X.DIR"), Bytes(head.begin(), head.end())));
        EXPECT_EQ(r.open(dir.path("X.DIR")), STREAM_NOT_DATABASE) << head;
    }
}

TEST(DbStream, CountsLargerThanTheFileAreDamage)
{
    DisksTree dir;
    Bytes b = narrow_sample();
    StreamReader r;
    ASSERT_TRUE(maint_write_file(dir.path("OK.DIR"), b));
    ASSERT_EQ(r.open(dir.path("OK.DIR")), STREAM_OK);
    EXPECT_TRUE(r.counts_plausible());
    // Both bytes of the file count at offset 18 are set, which claims 65535 files where two
    // follow. Opening still succeeds; counts_plausible() is the separate check that notices.
    b[18] = 0xFF;  // file count 0xFF02
    b[19] = 0xFF;
    ASSERT_TRUE(maint_write_file(dir.path("BIG.DIR"), b));
    ASSERT_EQ(r.open(dir.path("BIG.DIR")), STREAM_OK);
    EXPECT_FALSE(r.counts_plausible());
}

TEST(DbStream, ALongLineIsReadToItsEndAndCut)
{
    // A category longer than the utilities' line would otherwise be read as
    // the start of the next record.
    DisksTree dir;
    Loaded db;
    ASSERT_TRUE(maint_write_file(dir.path("N.DIR"), narrow_sample()));
    ASSERT_TRUE(load(dir.path("N.DIR"), db));
    // Both texts are longer than the reader keeps. The category comes directly before the PONG
    // record, whose name shows below whether the rest of the line was consumed.
    db.files[0].category = std::string(300, 'k');
    db.files[1].comment = std::string(2000, 'c');
    ASSERT_TRUE(save(dir.path("LONG.DIR"), db, false));
    Loaded back;
    ASSERT_TRUE(load(dir.path("LONG.DIR"), back));
    EXPECT_EQ(back.files[0].category, std::string(STREAM_MAX_CATEGORY, 'k'));
    EXPECT_EQ(back.files[1].comment, std::string(STREAM_MAX_COMMENT, 'c'));
    EXPECT_STREQ(back.files[1].name, "PONG");
}

}  // namespace
