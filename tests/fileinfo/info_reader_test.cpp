/*
 * Checks the two helpers that word a description and then the rules the readers share: the
 * question asked before extracting, a file that cannot be opened, the stop on low memory and the
 * passing over of empty files. The arithmetic tests call their helper directly. The others run
 * readers, alone or through a directory scan, and compare the returned status, the category in the
 * record and the captured console output. Settings, stop_requested and the free-memory figure are
 * shared state, so a later call in a test sees what an earlier one left.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "fileinfo/info_reader.h"
#include "indexing/extensions.h"
#include "indexing/scan.h"

TEST(InfoArithmetic, ColourCounts)
{
    // A depth of n bits gives 2 to the power n, exact up to 63 bits. At 64 the power no longer
    // fits an unsigned 64-bit integer, so the depth itself is given.
    EXPECT_EQ(colour_count(0), "1");
    EXPECT_EQ(colour_count(1), "2");
    EXPECT_EQ(colour_count(24), "16777216");
    EXPECT_EQ(colour_count(32), "4294967296");
    EXPECT_EQ(colour_count(63), "9223372036854775808");
    EXPECT_EQ(colour_count(64), "64 bits");
}

TEST(InfoArithmetic, PlayingTimes)
{
    // The time is bytes / (rate * channels) to one decimal: 110250 / (11025 * 2) is 5.0. A channel
    // count of 0 works as 1.
    struct {
        uint32_t bytes, rate, channels;
        const char* time;
    } cases[] = {
        {110250, 11025, 1, "10.0"},
        {110250, 11025, 2, "5.0"},
        {110250, 11025, 0, "10.0"},
        {11025 * 3 + 1100, 11025, 1, "3.1"},   // 0.0998 s rounds up
        {11025 * 3 + 550, 11025, 1, "3.0"},    // 0.0499 s rounds down
        {0, 8000, 1, "0.0"},
        {0xFFFFFFFF, 1, 1, "4294967295.0"},    // unsigned 32-bit: no overflow trap
        {1000, 0xFFFFFFFF, 1, "0.0"},
    };
    for (auto& c : cases)
        EXPECT_EQ(playing_time(c.bytes, c.rate, c.channels), c.time) << c.bytes << " " << c.rate;
}

TEST_F(FileInfoTest, AnsweringNoLeavesTheRecordAsItWas)
{
    settings.askBeforeExtracting = 1;
    console_script_keys("N");
    EXPECT_EQ(scan_data(gifadd, "gif_global.gif", "AUTO"), READER_DECLINED);
    EXPECT_EQ(category(), "AUTO");
    EXPECT_NE(output().find("Extract file/comment info from gif_global.gif? "), std::string::npos);

    console_script_keys("Y");
    EXPECT_EQ(scan_data(gifadd, "gif_global.gif", "AUTO"), READER_DONE);
    EXPECT_EQ(category(), "40x30x4");
    // The sound readers ask the same question.
    console_script_keys("n");
    // A lower-case n declines as well, and neither the category nor the comment is touched.
    EXPECT_EQ(scan_data(auadd, "au_mono8k.au", "AUTO"), READER_DECLINED);
    EXPECT_EQ(category(), "AUTO");
    EXPECT_EQ(comment(), "(none)");
}

TEST_F(FileInfoTest, AFileThatCannotBeOpened)
{
    std::string pattern = tree_.root() + "/*.*";
    // The record is entered by hand with no file on disk behind it, so the reader has an entry to
    // leave alone but nothing to open.
    FileRecord& r = next_file_slot();
    set_file_name(r, "GONE", "GIF");
    r.category.assign("AUTO");
    ASSERT_EQ(commit_file_record(), 0);
    EXPECT_EQ(gifadd(pattern.c_str(), "GONE.GIF", 1), READER_OPEN_FAILED);
    EXPECT_EQ(output(), "Unable to open " + tree_.root() + "/GONE.GIF\n");
    EXPECT_EQ(category(), "AUTO");
}

TEST_F(FileInfoTest, PicturesStopTheRunWhenMemoryRunsLow)
{
    // One below the smallest figure that passes: the same picture is read without a stop at 4096,
    // at the end of this test.
    set_free_memory_for_test(4095);
    EXPECT_EQ(scan_data(pngadd, "png_rgb8.png"), READER_STOPPED);
    // The description was stored before the check.
    EXPECT_EQ(category(), "100x50x24 bits");
    EXPECT_EQ(stop_requested, 1);
    EXPECT_NE(output().find("Almost out of memory, directory partially processed"), std::string::npos);

    // The other readers do not check.
    stop_requested = 0;
    // Drops the low-memory message, so that the empty output expected below speaks for the WAV
    // reader alone.
    console_clear_capture();
    EXPECT_EQ(scan_data(wavadd, "wav_mono11k.wav"), READER_DONE);
    EXPECT_EQ(stop_requested, 0);
    EXPECT_EQ(output(), "");
    set_free_memory_for_test(4096);
    EXPECT_EQ(scan_data(pngadd, "png_rgb8.png"), READER_DONE);
}

// Through the directory scan: the readers of the extension table see only
// files with a size.
TEST_F(FileInfoTest, TheScanNeverOffersAnEmptyFile)
{
    tree_.map_drive('Q');
    tree_.file("EMPTY.GIF", "");
    tree_.file("PIC.GIF", read_whole_file(fileinfo_data_dir() + "/gif_local.gif"));
    tree_.file("TUNE.WAV", read_whole_file(fileinfo_data_dir() + "/wav_mono11k.wav"));
    set_extension_value(30, 1);  // WAV, off by default
    settings.autoCategory = 1;
    settings.autoCategoryString = "NEW";
    FiledirResult result = filedirx("Q:\\*.*", KIND_FILES, SCAN_INDEX);
    // Put back before the ASSERT lines, because a failing one returns from the test at once and
    // skips what follows it.
    settings.autoCategory = 0;
    settings.autoCategoryString.clear();
    set_extension_value(30, 0);
    ASSERT_TRUE(result.found);
    ASSERT_EQ(catalogue.fileCount, 3);
    EXPECT_STREQ(file_at(0).name, "EMPTY");
    // The empty file is still catalogued and keeps the automatic category; in the other two
    // records the reader's description has replaced it.
    EXPECT_STREQ(file_at(0).category.get(), "NEW");
    EXPECT_STREQ(file_at(1).category.get(), "6x4x4");
    EXPECT_STREQ(file_at(2).category.get(), "mono WAV, 11025 Hz, 0.5 seconds");
    EXPECT_EQ(output(), "");
}
