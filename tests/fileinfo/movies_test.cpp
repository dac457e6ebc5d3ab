/*
 * Feeds movie headers to fliadd and mpgadd, first valid ones whose description must appear as the
 * category, then damaged ones. The damaged calls pass "KEEP" as the category, which must survive
 * the rejection.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "fileinfo/fixture_writers.h"

using namespace fixture;

TEST_F(FileInfoTest, FliAndFlcHeaders)
{
    EXPECT_EQ(scan_bytes(fliadd, "T.FLC", fixture::fli_movie(true, 100, 640, 480, 8)), READER_DONE);
    EXPECT_EQ(category(), "100 frames, 640x480x8 bits");
    EXPECT_EQ(scan_bytes(fliadd, "T.FLI", fixture::fli_movie(false, 65535, 320, 200, 8)), READER_DONE);
    EXPECT_EQ(category(), "65535 frames, 320x200x8 bits");

    std::string wrong = fixture::fli_movie(true, 1, 8, 8, 8);
    // Byte 4 is the low half of the type word, which now marks neither FLI nor FLC.
    wrong[4] = 0x13;
    EXPECT_EQ(scan_bytes(fliadd, "T.FLC", wrong, "KEEP"), READER_DAMAGED);
    // The depth field takes bytes 12 and 13, so 13 bytes cut it in half.
    EXPECT_EQ(scan_bytes(fliadd, "T.FLC", fixture::fli_movie(true, 1, 8, 8, 8).substr(0, 13), "KEEP"), READER_DAMAGED);
    EXPECT_EQ(category(), "KEEP");
    EXPECT_NE(output().find("/T.FLC is corrupted or not a FLI/FLC movie file\n"), std::string::npos);
}

TEST_F(FileInfoTest, MpegSequenceHeader)
{
    EXPECT_EQ(scan_data(mpgadd, "mpg_352x240.mpg"), READER_DONE);
    EXPECT_EQ(category(), "352x240");
    // 4095 by 4095: the largest the 12-bit fields hold
    EXPECT_EQ(scan_bytes(mpgadd, "T.MPG", std::string("\0\0\x01\xB3\xFF\xFF\xFF", 7)), READER_DONE);
    EXPECT_EQ(category(), "4095x4095");

    // A program stream begins with a pack header, not a sequence header.
    EXPECT_EQ(scan_bytes(mpgadd, "T.MPG", std::string("\0\0\x01\xBA\x21\x00\x01\x00", 8), "KEEP"), READER_DAMAGED);
    // Width and height share three bytes after the start code; here the third is absent.
    EXPECT_EQ(scan_bytes(mpgadd, "T.MPG", std::string("\0\0\x01\xB3\x16\x00", 6), "KEEP"), READER_DAMAGED);
    EXPECT_EQ(category(), "KEEP");
    EXPECT_NE(output().find("/T.MPG is corrupted or not an MPEG movie file\n"), std::string::npos);
}
