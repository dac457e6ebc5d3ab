/*
 * Feeds WAV, AU, VOC and MOD input to the readers wavadd, auadd, vocadd and modadd, then checks
 * the status they return, the category and comment left in the record, and the console output. The
 * first tests scan files from the data directory; the later ones assemble bytes with small builder
 * functions, so that one header field or block can be varied at a time. Sound descriptions land in
 * the category, embedded text in the comment. A category of "KEEP" passed to a scan is a probe: it
 * shows whether a rejected file was turned down before or after its description was stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "fileinfo/fixture_writers.h"

using namespace fixture;

TEST_F(FileInfoTest, SoundsFromSox)
{
    struct {
        const char* file;
        ReaderFn reader;
        const char* description;
    } cases[] = {
        // 5512 data bytes: (5512 + 551) / 11025 = 0 s, rest 6063 -> 5 tenths
        {"wav_mono11k.wav", wavadd, "mono WAV, 11025 Hz, 0.5 seconds"},
        // 11024 bytes over two channels
        {"wav_stereo11k.wav", wavadd, "stereo WAV, 11025 Hz, 0.5 seconds"},
        {"wav_stereo44k.wav", wavadd, "stereo WAV, 44100 Hz, 0.2 seconds"},
        // 16-bit samples count as two: twice the 0.2 s
        {"wav_mono44k16.wav", wavadd, "mono WAV, 44100 Hz, 0.4 seconds"},
        {"au_mono8k.au", auadd, "mono AU, 8000 Hz, 0.5 seconds"},
        {"au_stereo22k.au", auadd, "stereo AU, 22050 Hz, 0.2 seconds"},
        // time constant 165: 1000000 / 91 = 10989 Hz
        {"voc_mono11k.voc", vocadd, "mono VOC, 10989 Hz, 0.5 seconds"},
        // extended block of mode 1; time constant 211: 22222 Hz
        {"voc_stereo22k.voc", vocadd, "stereo VOC, 22222 Hz, 0.5 seconds"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The record starts out with the category "AUTO", so the check below also proves that the
        // description replaces a category that is already there.
        EXPECT_EQ(scan_data(c.reader, c.file, "AUTO"), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
    EXPECT_EQ(output(), "");
}

TEST_F(FileInfoTest, CompressedWaveIsNotAWaveFile)
{
    // An encoding the reader does not take is answered like a broken file: READER_DAMAGED, the
    // category untouched, and a message naming the full path.
    EXPECT_EQ(scan_data(wavadd, "wav_ulaw.wav", "KEEP"), READER_DAMAGED);
    EXPECT_EQ(category(), "KEEP");
    EXPECT_EQ(output(), fileinfo_data_dir() + "/wav_ulaw.wav is corrupted or not a wave file\n");
}

TEST_F(FileInfoTest, AuAnnotationBecomesTheComment)
{
    // data offset 40: a 16-byte annotation
    EXPECT_EQ(scan_data(auadd, "au_mono8k.au"), READER_DONE);
    // The header ends at 24, so offset 40 leaves 16 bytes. The text has 15 characters; the byte
    // after them must not reach the comment.
    EXPECT_EQ(comment(), "Fifteen chars!!");
    EXPECT_EQ(scan_data(auadd, "au_stereo22k.au"), READER_DONE);
    EXPECT_EQ(comment(), "Processed by SoX");
}

TEST_F(FileInfoTest, AuAnnotationAgainstADifferentComment)
{
    // The two-comments question; 2 takes the annotation.
    console_script_keys("2");
    // The last argument is the comment the record already has. Without one, as in the test above,
    // the annotation is taken and no key has to be scripted.
    EXPECT_EQ(scan(auadd, fileinfo_data_dir(), "au_mono8k.au", nullptr, "Old comment"), READER_DONE);
    // The question shows the record's file name, not the one on disk: au_mono8k is cut to eight
    // characters and put in upper case.
    EXPECT_NE(output().find("There are two possible comments for AU_MONO8.AU\n1. Old comment\n2. Fifteen chars!!\n"), std::string::npos)
        << output();
    EXPECT_EQ(comment(), "Fifteen chars!!");
    EXPECT_EQ(category(), "mono AU, 8000 Hz, 0.5 seconds");
}

namespace {

// The magic and five big-endian words make a header of 24 bytes, and rest follows it directly.
// offset and size are written as given and never checked against rest, so a test can promise more
// bytes than it supplies.
std::string au(uint32_t offset, uint32_t size, uint32_t rate, uint32_t channels, const std::string& rest)
{
    std::string s = ".snd";
    put32be(s, offset);
    put32be(s, size);
    // Encoding 2 is 8-bit linear PCM. A sample takes one byte, so the seconds are size / channels
    // / rate.
    put32be(s, 2);
    put32be(s, rate);
    put32be(s, channels);
    return s + rest;
}

}  // namespace

TEST_F(FileInfoTest, AuHeaderCases)
{
    // The length comes from the size field, not from the bytes present: 80000 / 4 / 8000 = 2.5
    // seconds, although only 8 data bytes follow the header.
    EXPECT_EQ(scan_bytes(auadd, "T.AU", au(24, 80000, 8000, 4, std::string(8, '\0'))), READER_DONE);
    EXPECT_EQ(category(), "4 channel AU, 8000 Hz, 2.5 seconds");
    EXPECT_EQ(comment(), "(none)");
    // A size left unknown (streamed): the data runs to the end of the file.
    EXPECT_EQ(scan_bytes(auadd, "T.AU", au(32, 0xFFFFFFFF, 100, 1, "abcdefg" + std::string(1, '\0') + std::string(250, 'x'))),
              READER_DONE);
    // The file has 24 + 8 + 250 bytes. Less the offset of 32, that leaves 250 data bytes at 100 a
    // second.
    EXPECT_EQ(category(), "mono AU, 100 Hz, 2.5 seconds");
    EXPECT_EQ(comment(), "abcdefg");
    // The annotation is cut to the longest comment.
    catalogue_limits().longestComment = 10;
    EXPECT_EQ(scan_bytes(auadd, "T.AU", au(24 + 30, 0, 8000, 1, std::string(30, 'C'))), READER_DONE);
    EXPECT_EQ(comment(), "CCCCCCCCCC");
    // An offset beyond 32791 carries no annotation.
    EXPECT_EQ(scan_bytes(auadd, "T.AU", au(40000, 0, 8000, 1, "Not read here")), READER_DONE);
    EXPECT_EQ(comment(), "(none)");

    // A short annotation: the description is already stored.
    EXPECT_EQ(scan_bytes(auadd, "T.AU", au(40, 8000, 8000, 1, "short"), "KEEP"), READER_DAMAGED);
    // Offset 40 promises 16 annotation bytes and only 5 follow. The scan fails, yet "KEEP" is
    // already gone, because the 8000 bytes at 8000 Hz were described before the annotation was
    // read.
    EXPECT_EQ(category(), "mono AU, 8000 Hz, 1.0 seconds");
    // These fail before a description is stored, so "KEEP" survives: a rate of zero, a header one
    // byte short of its 24, and a magic in the wrong case.
    const std::string damaged[] = {
        au(24, 10, 0, 1, ""),                          // no sample rate
        au(24, 10, 8000, 1, "").substr(0, 23),
        ".SND" + au(24, 10, 8000, 1, "").substr(4),
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(auadd, "T.AU", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    EXPECT_NE(output().find("/T.AU is corrupted or not an au file\n"), std::string::npos);
}

namespace {

// The id must be exactly four characters. An odd body is followed by a zero byte that the size
// field does not count: "odd" is stored with size 3 but takes up 4 bytes, so a walk that adds the
// bare size loses its place at the next chunk.
std::string chunk(const std::string& id, const std::string& body)
{
    std::string s = id;
    put32le(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() & 1)
        s += '\0';
    return s;
}

// The 16-byte format body. Bits per sample are fixed at 8, which is why the bytes per second are
// rate * channels and the block size equals the channel count. Tag 1 is PCM.
std::string fmt(unsigned tag, unsigned channels, uint32_t rate)
{
    std::string b;
    put16le(b, tag);
    put16le(b, channels);
    put32le(b, rate);
    put32le(b, rate * channels);
    put16le(b, channels);
    put16le(b, 8);
    return chunk("fmt ", b);
}

std::string riff(const std::string& chunks)
{
    std::string s = "RIFF";
    // The RIFF size covers the four bytes of "WAVE" and the chunks, but not the eight bytes of
    // "RIFF" and the size itself.
    put32le(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

}  // namespace

TEST_F(FileInfoTest, WaveChunkWalk)
{
    // 11025 one-byte samples a second for ten seconds. The same bytes last 5.0 seconds in stereo;
    // over six channels 110250 / 66150 = 1.67, which rounds to 1.7.
    std::string ten_seconds(110250, '\x80');
    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        {"mono", riff(fmt(1, 1, 11025) + chunk("data", ten_seconds)), "mono WAV, 11025 Hz, 10.0 seconds"},
        {"stereo", riff(fmt(1, 2, 11025) + chunk("data", ten_seconds)), "stereo WAV, 11025 Hz, 5.0 seconds"},
        {"six channels", riff(fmt(1, 6, 11025) + chunk("data", ten_seconds)), "6 channel WAV, 11025 Hz, 1.7 seconds"},
        {"chunks before, odd sizes padded", riff(chunk("LIST", "odd") + fmt(1, 1, 8000) + chunk("fact", "1234") + chunk("data", std::string(12000, 'x'))),
         "mono WAV, 8000 Hz, 1.5 seconds"},
        {"data before fmt", riff(chunk("data", std::string(4000, 'x')) + fmt(1, 1, 8000)), "mono WAV, 8000 Hz, 0.5 seconds"},
        {"a rate above 16 bits", riff(fmt(1, 1, 96000) + chunk("data", std::string(48000, 'x'))), "mono WAV, 96000 Hz, 0.5 seconds"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(wavadd, "T.WAV", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }

    // Each of these chunks takes 8 header bytes and 2 of body. The cut to 7 * 10 bytes further
    // down relies on that.
    std::string nine_chunks;
    for (int i = 0; i < 9; ++i)
        nine_chunks += chunk("JUNK", "ab");
    // 46 bytes: 12 for RIFF and WAVE, 24 for fmt, 8 for the data header and 2 samples. Cut to 40,
    // the file ends inside the data header.
    std::string good = riff(fmt(1, 1, 8000) + chunk("data", "xx"));
    const std::string damaged[] = {
        riff(fmt(2, 1, 8000) + chunk("data", "xx")),    // ADPCM
        riff(fmt(1, 1, 0) + chunk("data", "xx")),       // no rate
        riff(nine_chunks + fmt(1, 1, 8000) + chunk("data", "xx")),  // 12 headers
        riff(fmt(1, 1, 8000)),                          // no data
        good.substr(0, 40),
        chunk("fmt ", "\x01"),
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(wavadd, "T.WAV", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    // 11 headers are still read: RIFF, WAVE, 7 others, fmt, data.
    std::string seven_chunks = nine_chunks.substr(0, 7 * 10);
    EXPECT_EQ(scan_bytes(wavadd, "T.WAV", riff(seven_chunks + fmt(1, 1, 8000) + chunk("data", "xx"))), READER_DONE);
}

TEST_F(FileInfoTest, ModuleTitleAndFirstSampleBecomeTheComment)
{
    EXPECT_EQ(scan_bytes(modadd, "SONG.MOD", mod_module("space debris", "st-01:bassdrum"), "AUTO"), READER_DONE);
    EXPECT_EQ(comment(), "space debris st-01:bassdrum");
    // A module has no description, so the category passed in stays even when the scan succeeds.
    EXPECT_EQ(category(), "AUTO");
    // A title that fills all 20 characters still has its blank.
    EXPECT_EQ(scan_bytes(modadd, "FULL.MOD", mod_module("ABCDEFGHIJKLMNOPQRST", "sample")), READER_DONE);
    EXPECT_EQ(comment(), "ABCDEFGHIJKLMNOPQRST sample");
    EXPECT_EQ(output(), "");

    // A program named .MOD is passed over silently.
    EXPECT_EQ(scan_bytes(modadd, "SETUP.MOD", "MZ" + std::string(100, '\x90'), "AUTO"), READER_DECLINED);
    EXPECT_EQ(comment(), "(none)");
    EXPECT_EQ(category(), "AUTO");
    EXPECT_EQ(output(), "");

    // One byte short of the 20-character title and the 22-character name of the first sample.
    EXPECT_EQ(scan_bytes(modadd, "T.MOD", std::string(41, 'a')), READER_DAMAGED);
    EXPECT_EQ(output(), tree_.root() + "/T.MOD is corrupted or not a mod file\n");
}

namespace {

// The magic, the offset of the first block, the version and its check word (0x1234 plus the
// inverted version) fill 26 bytes. A larger first_offset pads with zeros up to the first block; a
// smaller one would cut the header off.
std::string voc(const std::string& blocks, unsigned first_offset = 26)
{
    std::string s = "Creative Voice File\x1A";
    put16le(s, first_offset);
    put16le(s, 0x010A);
    put16le(s, 0x1129);
    s.resize(first_offset, '\0');
    return s + blocks;
}

// The length is 24 bits, low byte first, and leaves out the four header bytes. For a body of 25002
// bytes (0x61AA) it is written AA 61 00.
std::string block(unsigned type, const std::string& body)
{
    std::string s;
    put8(s, type);
    put8(s, body.size());
    put8(s, body.size() >> 8);
    put8(s, body.size() >> 16);
    return s + body;
}

// The rate is 1000000 / (256 - time_constant): 156 gives 10000 Hz, 206 gives 20000 Hz. The time
// constant and the codec byte are part of the body, so the block length is samples + 2 and the
// reader has to take the 2 off again.
std::string sound(unsigned time_constant, std::size_t samples)
{
    std::string body;
    put8(body, time_constant);
    put8(body, 0);
    return block(1, body + std::string(samples, '\x80'));
}

// Mode 0 is mono and 1 is stereo. The time constant is the same in each call; the rate expected by
// the tests is still that of the sound block.
std::string extended(unsigned mode)
{
    std::string body;
    put16le(body, 0xD2BC);
    put8(body, 0);
    put8(body, mode);
    return block(8, body);
}

}  // namespace

TEST_F(FileInfoTest, VocBlockWalk)
{
    // The terminator is a lone zero byte without a length. It is built by count because a "\0"
    // literal would give an empty string.
    std::string end(1, '\0');
    // The two extended rows have no terminator and still succeed, while a lone sound block without
    // one is rejected below: with both kinds of block seen, the walk needs no end mark. In the row
    // with two sound blocks the later one counts, 100 samples at 20000 Hz, shown as 0.0 seconds.
    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        // time constant 156: 10000 Hz
        {"sound block", voc(sound(156, 25000) + end), "mono VOC, 10000 Hz, 2.5 seconds"},
        {"extended mode 1", voc(extended(1) + sound(156, 25000)), "stereo VOC, 10000 Hz, 2.5 seconds"},
        {"extended mode 0", voc(sound(156, 5000) + extended(0) + block(2, "rest")), "mono VOC, 10000 Hz, 0.5 seconds"},
        {"a later sound block replaces", voc(sound(156, 5000) + block(6, "ab") + sound(206, 100) + end), "mono VOC, 20000 Hz, 0.0 seconds"},
        {"first block further on", voc(sound(156, 1000) + end, 40), "mono VOC, 10000 Hz, 0.1 seconds"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(vocadd, "T.VOC", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }

    // Together with the sound block in front of them these make 22 blocks before the terminator.
    std::string twenty_one;
    for (int i = 0; i < 21; ++i)
        twenty_one += block(6, "ab");
    const std::string damaged[] = {
        voc(end),                                    // the terminator first
        voc(extended(1) + end),                      // no sound block
        voc(sound(156, 10)),                         // the file ends before a terminator
        voc(sound(156, 10) + "\x02\x01"),            // a short block header
        voc(sound(156, 10) + twenty_one + end),      // more than 21 blocks
        voc(block(1, "")),                           // too short for a time constant
        "Creative Voice Fil",
        "Creative Voice Filx\x1A\x1A\x00",
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(vocadd, "T.VOC", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    EXPECT_NE(output().find("/T.VOC is corrupted or not a voc file\n"), std::string::npos);
}

TEST_F(FileInfoTest, VocTextBlockBecomesTheComment)
{
    std::string end(1, '\0');
    // The length of 12 keeps the closing NUL inside the block; it must not show up in the comment.
    // Of two text blocks the first one wins.
    EXPECT_EQ(scan_bytes(vocadd, "T.VOC", voc(block(5, std::string("Hello voice\0", 12)) + block(5, "Second") + sound(156, 10) + end)),
              READER_DONE);
    EXPECT_EQ(comment(), "Hello voice");
    // A record that has a comment keeps it, and no question is asked.
    EXPECT_EQ(scan_bytes(vocadd, "T.VOC", voc(block(5, "Other") + sound(156, 10) + end), nullptr, "Mine"), READER_DONE);
    EXPECT_EQ(comment(), "Mine");
    // An AU annotation in the same position would bring up the two-comments question.
    EXPECT_EQ(output(), "");
    // A text longer than the longest comment is read in part, the rest skipped.
    catalogue_limits().longestComment = 8;
    EXPECT_EQ(scan_bytes(vocadd, "T.VOC", voc(block(5, std::string(100, 'T')) + sound(156, 10) + end)), READER_DONE);
    EXPECT_EQ(comment(), "TTTTTTTT");
    // The sound block behind the text was found, so the walk moved on by the full 100 bytes and
    // not just by the 8 it kept.
    EXPECT_EQ(category(), "mono VOC, 10000 Hz, 0.0 seconds");
}
