// The record codec the utilities stream with, in its wide form: bytes
// written out by hand from the wide layout.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/database.h"
#include "config/line_io.h"
#include "platform/file.h"
#include "support/disks_tree.h"

namespace {

// Low byte first, and anything above 16 bits is dropped: 0x2065 becomes the bytes 65 20.
std::string u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low word first: 70000 is 0x11170 and becomes 70 11 01 00.
std::string u32(unsigned long v) { return u16(v & 0xFFFF) + u16((v >> 16) & 0xFFFF); }

// Decodes hand-made bytes and encodes the result again, so a mistake in either direction shows.
// The file count 100000 and the parent 70000 do not fit in 16 bits, and disk 40000 does not fit in
// the 15 bits beside a narrow member bit.
TEST(DatabaseCodec, WideRecordsReadAndWriteByTheWideLayout)
{
    // Name fields are built with explicit lengths, since a plain literal would stop at its first
    // zero byte.
    const std::string bytes = std::string("KATALOGW\n6.01\n") + u32(1) + u32(1) + u32(1) +
                              // disk: name 11, total 4, free 4, files 32 bits, subdirs 2, date 2, boot 1
                              "WIDE       " + u32(70000) + u32(5) + u32(100000) + u16(3) + u16(0x2065) + "Y" +
                              u32(0) + "Root\n" +
                              // file: 21 bytes, disk word 32 bits (member in bit 31), parent 32 bits
                              std::string("NAME\0\0\0\0\0", 9) + std::string("EXT\0", 4) + u16(1) + u16(2) + u32(3) +
                              u32(0x80000000u | 40000) + u32(70000) + "Cwide comment\n" + " ";
    DisksTree tree;
    tree.file("W.DIR", bytes);
    DosFile f;
    ASSERT_TRUE(f.open_host(tree.path("W.DIR"), OpenMode::Read));
    ByteReader in(f);
    DbHeader h;
    ASSERT_EQ(db_read_header(in, h), DB_OK);
    EXPECT_TRUE(h.wide);
    EXPECT_EQ(h.fileCount, 1u);
    DbDisk d;
    ASSERT_EQ(db_read_disk(in, true, d), DB_OK);
    EXPECT_STREQ(d.name, "WIDE       ");
    EXPECT_EQ(d.fileCount, 100000u);
    EXPECT_EQ(d.bootable, 'Y');
    DbSubdir s;
    ASSERT_EQ(db_read_subdir(in, true, s), DB_OK);
    EXPECT_EQ(s.path, "Root");
    DbFile r;
    ASSERT_EQ(db_read_file(in, true, false, r), DB_OK);
    EXPECT_STREQ(r.name, "NAME");
    EXPECT_TRUE(r.member);
    EXPECT_EQ(r.disk, 40000u);
    EXPECT_EQ(r.parent, 70000u);
    EXPECT_EQ(r.comment, "wide comment");
    EXPECT_FALSE(r.hasCategory);
    // End of input here proves that the readers took every byte, including the blank that marks
    // the absent category.
    EXPECT_EQ(in.get(), -1);

    std::string out;
    db_put_header(out, h);
    db_put_disk(out, true, d);
    db_put_subdir(out, true, s);
    db_put_file(out, true, r);
    EXPECT_EQ(out, bytes);
}

// The 25 bytes are the fixed part of a narrow record. FF where the comment marker belongs is
// reported in the same way as a file that ends too soon.
TEST(DatabaseCodec, MarkerFFIsTheEnd)
{
    DisksTree tree;
    tree.file("F.DIR", std::string(25, '\0') + "\xFF");
    DosFile f;
    ASSERT_TRUE(f.open_host(tree.path("F.DIR"), OpenMode::Read));
    ByteReader in(f);
    DbFile r;
    EXPECT_EQ(db_read_file(in, false, false, r), DB_SHORT);
}

// A dot counts only in the last part of the path, so dir.v2/NAME gains an extension and keeps its
// directory name.
TEST(DatabaseCodec, ExtensionReplacement)
{
    EXPECT_EQ(replace_extension("A:\\CAT\\MY.CNF", ".DIR"), "A:\\CAT\\MY.DIR");
    EXPECT_EQ(replace_extension("MY", ".BAK"), "MY.BAK");
    EXPECT_EQ(replace_extension("dir.v2/NAME", ".BAK"), "dir.v2/NAME.BAK");
}

}  // namespace
