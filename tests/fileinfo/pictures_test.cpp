/*
 * Checks the picture readers against two sources: files made by real tools, listed in
 * REAL_PICTURES, and headers built byte by byte in the tests. The table serves two tests, one
 * comparing whole descriptions and one comparing only the sizes with those recorded from identify.
 * The builders write just the fields a reader needs, mostly without pixel data, so that a single
 * byte or a cut can be varied. Accepted input must give READER_DONE and the expected category;
 * damaged input must give READER_DAMAGED and, where a category such as "KEEP" is passed in and
 * checked, leave it unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "fileinfo/fixture_writers.h"

using namespace fixture;

namespace {

// The description must match the category in full, and its start, up to the second x, is also read
// back as the picture's size. A new row therefore has to begin with width, x, height.
struct PictureCase {
    const char* file;
    ReaderFn reader;
    const char* description;
};

// Pictures made by ImageMagick, netpbm and giflib (tests/data/fileinfo/MAKE.sh).
const PictureCase REAL_PICTURES[] = {
    {"gif_global.gif", gifadd, "40x30x4"},
    {"gif_grey.gif", gifadd, "100x50x16, monochrome"},
    {"gif_local.gif", gifadd, "6x4x4"},
    // the size is the first image's, not the screen's (320x200)
    {"gif_none.gif", gifadd, "4x2x0"},
    {"bmp_1bit.bmp", bmpadd, "100x50x2"},
    {"bmp_8bit.bmp", bmpadd, "100x50x256"},
    {"bmp_24bit.bmp", bmpadd, "100x50x16777216"},
    {"bmp_32bit.bmp", bmpadd, "100x50x4294967296"},
    {"bmp_os2.bmp", bmpadd, "100x50x16777216"},
    {"jpg_colour.jpg", jpgadd, "100x50x24 bits"},
    {"jpg_grey.jpg", jpgadd, "100x50x8 bits, monochrome"},
    // the header palette of these is all zero: it says nothing about grey
    {"pcx_8bit.pcx", pcxadd, "100x50x256"},
    {"pcx_grey8.pcx", pcxadd, "100x50x256"},
    {"pcx_greytype.pcx", pcxadd, "100x50x256, grayscale"},
    {"pcx_24bit.pcx", pcxadd, "100x50x16777216"},
    {"png_palette4.png", pngadd, "100x50x16"},
    {"png_rgb8.png", pngadd, "100x50x24 bits"},
    {"png_grey8.png", pngadd, "100x50x256, grayscale"},
    {"png_grey16.png", pngadd, "100x50x16 bits, grayscale"},
    {"tga_24bit.tga", tgaadd, "100x50x24 bits"},
    {"tif_le_grey.tif", tifadd, "100x50x256, monochrome"},
    {"tif_be_grey.tif", tifadd, "100x50x256, monochrome"},
    // bits per sample given once per sample: no colour part
    {"tif_le_rgb.tif", tifadd, "100x50"},
    {"tif_be_rgb.tif", tifadd, "100x50"},
};

// Width and height of each picture as ImageMagick's identify gave them.
std::map<std::string, std::string> identified_sizes()
{
    std::map<std::string, std::string> sizes;
    std::istringstream lines(read_whole_file(fileinfo_data_dir() + "/IDENTIFY.txt"));
    std::string file, width, height;
    // Takes three words at a time and ends at the first incomplete group. If a file name came
    // twice, the later size would win.
    while (lines >> file >> width >> height)
        sizes[file] = width + "x" + height;
    return sizes;
}

}  // namespace

TEST_F(FileInfoTest, PicturesFromRealToolsAreDescribed)
{
    for (const PictureCase& c : REAL_PICTURES) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(scan_data(c.reader, c.file, "AUTO"), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
    // Checked once after the loop, so a message from one of the readers along the way fails the
    // test.
    EXPECT_EQ(output(), "");
    EXPECT_EQ(stop_requested, 0);
}

TEST_F(FileInfoTest, SizesAgreeWithIdentify)
{
    std::map<std::string, std::string> sizes = identified_sizes();
    int compared = 0;
    for (const PictureCase& c : REAL_PICTURES) {
        auto found = sizes.find(c.file);
        if (found == sizes.end())
            continue;
        SCOPED_TRACE(c.file);
        std::string description = c.description;
        // The size ends at the second x: "100x50x16, monochrome" is cut to "100x50". A description
        // such as "100x50" has no second x, find gives npos, and substr then keeps the whole text.
        std::size_t second_x = description.find('x', description.find('x') + 1);
        EXPECT_EQ(description.substr(0, second_x), found->second);
        ++compared;
    }
    // Pictures that identify did not list are skipped above, so without this check an empty list
    // would pass. At least 21 of the 24 rows must have been compared.
    EXPECT_GT(compared, 20);
}

TEST_F(FileInfoTest, ProgressiveJpegIsWalkedToTheEndAndReportedCorrupted)
{
    // The frame of a progressive file has marker 0xC2 instead of the baseline 0xC0, so the reader
    // passes over it like another segment and finds no frame it can use.
    EXPECT_EQ(scan_data(jpgadd, "jpg_progressive.jpg", "AUTO"), READER_DAMAGED);
    EXPECT_EQ(category(), "AUTO");
    EXPECT_EQ(output(), fileinfo_data_dir() + "/jpg_progressive.jpg is corrupted or not a JPG image\n");
}

// ---- pictures written from the layout tables ------------------------------

namespace {

// Gives the 13 bytes before the global table. In packed the top bit announces a table and the low
// three bits n give it 2^(n+1) entries: 0x81 means 4 entries, so 12 bytes of colours must follow.
std::string gif_header(unsigned width, unsigned height, unsigned packed)
{
    std::string s = "GIF89a";
    put16le(s, width);
    put16le(s, height);
    put8(s, packed);
    put8(s, 0);
    put8(s, 0);
    return s;
}

// Gives the 10 bytes of an image descriptor, placed at the top left corner. Here packed announces
// a local table by the same bits as in gif_header.
std::string gif_descriptor(unsigned width, unsigned height, unsigned packed)
{
    std::string s = ",";
    put16le(s, 0);
    put16le(s, 0);
    put16le(s, width);
    put16le(s, height);
    put8(s, packed);
    return s;
}

// The first 54 bytes of a Windows bitmap (file header and information header).
std::string bmp_windows(int32_t width, int32_t height, unsigned bits)
{
    std::string s = "BM";
    put32le(s, 54);
    put32le(s, 0);
    put32le(s, 54);
    put32le(s, 40);
    // A negative height, which marks rows stored from the top down, is written as its two's
    // complement: -50 becomes 0xFFFFFFCE.
    put32le(s, static_cast<uint32_t>(width));
    put32le(s, static_cast<uint32_t>(height));
    put16le(s, 1);
    put16le(s, bits);
    // The fields written so far take 16 of the 40 bytes of the information header; these zeros
    // fill the rest.
    s.append(24, '\0');
    return s;
}

// An OS/2 bitmap of the 12-byte core header, with no pixel data.
std::string bmp_os2(unsigned width, unsigned height, unsigned bits)
{
    // The result is 26 bytes, 14 of file header and 12 of core header. Width and height are 16-bit
    // here, not 32-bit as in bmp_windows.
    std::string s = "BM";
    put32le(s, 26);
    put32le(s, 0);
    put32le(s, 26);
    put32le(s, 12);
    put16le(s, width);
    put16le(s, height);
    put16le(s, 1);
    put16le(s, bits);
    return s;
}

// An OS/2 bitmap array header pointing at the next one (0: the last).
std::string bmp_array(uint32_t next)
{
    // The result is 14 bytes, so an array header followed by bmp_os2 fills exactly 40. The tests
    // count on this when they work out the next offsets, which run from the start of the file.
    std::string s = "BA";
    put32le(s, 40);
    put32le(s, next);
    put16le(s, 640);
    put16le(s, 480);
    return s;
}

// Each entry is tag, type, count and value, written as 12 bytes in the chosen byte order. The
// directory starts at byte 8, right after the header, and nothing is written after the last entry,
// not even the offset of a next directory.
std::string tiff(bool big, uint16_t version, std::initializer_list<std::array<uint32_t, 4>> entries)
{
    std::string s = big ? "MM" : "II";
    auto p16 = [&](unsigned v) { big ? put16be(s, v) : put16le(s, v); };
    auto p32 = [&](uint32_t v) { big ? put32be(s, v) : put32le(s, v); };
    p16(version);
    p32(8);
    p16(static_cast<unsigned>(entries.size()));
    for (const auto& e : entries) {
        p16(e[0]);
        p16(e[1]);
        p32(e[2]);
        // Written as one 32-bit number, a big-endian short of 8 would be 00 00 00 08 and its first
        // half would read as 0. The value goes first and the padding after it.
        if (e[1] == 3) {  // a short sits in the first half of the value field
            p16(e[3]);
            p16(0);
        } else if (e[1] == 1) {
            // A byte value likewise takes the first byte of the field, in either byte order.
            put8(s, e[3]);
            s.append(3, '\0');
        } else {
            // Other types are written as a plain 32-bit number, which also covers the width of
            // type 5 in the tests.
            p32(e[3]);
        }
    }
    return s;
}

}  // namespace

TEST_F(FileInfoTest, GifTablesAndExtensions)
{
    // Four entries with equal red, green and blue: 0, 80, 160 and 240.
    std::string grey_table;
    for (int i = 0; i < 4; ++i)
        grey_table.append(3, static_cast<char>(i * 80));
    std::string colour_table = grey_table;
    // Changes the green of the second entry from 80 to 1, which is enough to make the table no
    // longer grey.
    colour_table[4] = 1;
    // A comment extension with two sub-blocks, each led by its length, and a zero length to end
    // it. The literal "\x03" is kept apart from "abc" because a, b and c are hex digits and would
    // be taken into the escape.
    std::string comment_block = std::string("!\xFE") + "\x05hello" + "\x03" "abc" + std::string(1, '\0');

    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        {"no table", gif_header(320, 200, 0) + gif_descriptor(320, 200, 0), "320x200x0"},
        {"grey global table", gif_header(8, 8, 0x81) + grey_table + gif_descriptor(8, 8, 0),
         "8x8x4, monochrome"},
        {"extensions before the image", gif_header(8, 8, 0x81) + colour_table + comment_block +
                                            comment_block + gif_descriptor(16, 9, 0),
         "16x9x4"},
        {"local table replaces the global one",
         gif_header(8, 8, 0x81) + grey_table + gif_descriptor(8, 8, 0x81) + colour_table, "8x8x4"},
        {"local grey table", gif_header(8, 8, 0x81) + colour_table + gif_descriptor(8, 8, 0x81) + grey_table,
         "8x8x4, monochrome"},
    };
    // The size comes from the image descriptor: the third case has an 8x8 screen but is described
    // as 16x9. Where a local table exists, it alone decides whether the picture is monochrome.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(gifadd, "T.GIF", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
}

TEST_F(FileInfoTest, DamagedGifsAreRejected)
{
    std::string table(12, '\x10');
    std::string good = gif_header(8, 8, 0x81) + table + "!\xFE\x02hi" + std::string(1, '\0') +
                       gif_descriptor(8, 8, 0x81) + table;
    // Every cut of the header, the tables, the extension and the descriptor.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(scan_bytes(gifadd, "T.GIF", good.substr(0, cut), "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    // A trailer straight after the header means that the file holds no image to describe.
    EXPECT_EQ(scan_bytes(gifadd, "T.GIF", gif_header(8, 8, 0) + ";"), READER_DAMAGED);
    EXPECT_EQ(scan_bytes(gifadd, "T.GIF", "GIX89a" + gif_header(8, 8, 0).substr(6) + gif_descriptor(8, 8, 0)),
              READER_DAMAGED);
    EXPECT_NE(output().find("/T.GIF is corrupted or not a GIF image\n"), std::string::npos);
}

TEST_F(FileInfoTest, BitmapArraysJoinUpToFiveImages)
{
    // Three arrays, each header followed by its bitmap (40 bytes each).
    std::string three = bmp_array(40) + bmp_os2(32, 32, 1) + bmp_array(80) + bmp_os2(16, 16, 4) +
                        bmp_array(0) + bmp_os2(640, 480, 8);
    EXPECT_EQ(scan_bytes(bmpadd, "ICONS.BMP", three), READER_DONE);
    EXPECT_EQ(category(), "32x32x2, 16x16x16, 640x480x256");

    // Two array headers in a row, the second pointing at itself: the walk
    // ends after five images.
    std::string circular = bmp_array(14) + bmp_array(14) + bmp_os2(8, 8, 1);
    EXPECT_EQ(scan_bytes(bmpadd, "LOOP.BMP", circular), READER_DONE);
    EXPECT_EQ(category(), "8x8x2, 8x8x2, 8x8x2, 8x8x2, 8x8x2");

    // A next array that is not there ends the list after what was read.
    std::string astray = bmp_array(1) + bmp_os2(8, 8, 1);
    EXPECT_EQ(scan_bytes(bmpadd, "ASTRAY.BMP", astray), READER_DONE);
    EXPECT_EQ(category(), "8x8x2");
}

TEST_F(FileInfoTest, BitmapHeaderVariants)
{
    // The sign of the height is dropped, so -50 is shown as 50. A depth of 32 needs the value
    // 4294967296, one more than 32 bits can hold, and a depth of 300 is too large for a count and
    // is shown as bits.
    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        {"24 bits", bmp_windows(640, 480, 24), "640x480x16777216"},
        {"1 bit", bmp_windows(640, 480, 1), "640x480x2"},
        {"32 bits do not wrap", bmp_windows(64, 64, 32), "64x64x4294967296"},
        {"top-down rows", bmp_windows(100, -50, 8), "100x50x256"},
        {"absurd bit count", bmp_windows(1, 1, 300), "1x1x300 bits"},
        // 30 bytes: the core header and a single 24-bit pixel
        {"tiny core bitmap", bmp_os2(1, 1, 24) + "\x01\x02\x03\x00", "1x1x16777216"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(bmpadd, "T.BMP", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
}

TEST_F(FileInfoTest, DamagedBitmapsAreRejected)
{
    std::string small_header = bmp_windows(8, 8, 8);
    // Byte 14 is the low byte of the header size, which drops from 40 to 11.
    small_header[14] = 11;  // information header below 12 bytes
    // The cut to 20 bytes ends in the middle of the width. An array header with no bitmap after it
    // is rejected, unlike a lost next array, because no image has been read by then.
    const std::string cases[] = {
        "", "B", "PK\x03\x04 not a bitmap at all, but long enough to be read", small_header,
        bmp_windows(8, 8, 8).substr(0, 20), bmp_array(0), bmp_array(0) + "XY",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(scan_bytes(bmpadd, "T.BMP", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    EXPECT_NE(output().find("/T.BMP is corrupted or not a WIN-3 or OS/2 BMP image\n"), std::string::npos);
}

TEST_F(FileInfoTest, JpegSegmentsAreWalkedToTheBaselineFrame)
{
    // The length field is big-endian and counts its own two bytes but not the marker, hence the 2
    // added to the size of the body.
    auto segment = [](unsigned marker, const std::string& body) {
        std::string s;
        put8(s, 0xFF);
        put8(s, marker);
        put16be(s, static_cast<unsigned>(body.size() + 2));
        return s + body;
    };
    // The height comes before the width in a frame header. With three components the body is 6 + 3
    // * 3 = 15 bytes and the whole segment 19.
    auto frame = [&](unsigned marker, unsigned w, unsigned h, unsigned components) {
        std::string body;
        put8(body, 8);
        put16be(body, h);
        put16be(body, w);
        put8(body, components);
        for (unsigned i = 0; i < components; ++i)
            body += std::string("\x01\x11\x00", 3);
        return segment(marker, body);
    };
    std::string soi = "\xFF\xD8";
    std::string app0 = segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    std::string dri = segment(0xDD, "\x00\x10");  // shorter than the 10 bytes read
    // The bits shown are the sample precision times the components: 8 * 3 = 24. With a single
    // component they stay 8 and the picture counts as monochrome.
    EXPECT_EQ(scan_bytes(jpgadd, "T.JPG", soi + app0 + dri + frame(0xC0, 800, 600, 3)), READER_DONE);
    EXPECT_EQ(category(), "800x600x24 bits");
    EXPECT_EQ(scan_bytes(jpgadd, "T.JPG", soi + frame(0xC0, 800, 600, 1)), READER_DONE);
    EXPECT_EQ(category(), "800x600x8 bits, monochrome");

    // A length of 0 is impossible, since the field counts itself and so is at least 2. The short
    // frame header ends after the width and lacks the component count.
    const std::string damaged[] = {
        "\xFF\xD9" + app0 + frame(0xC0, 8, 8, 3),           // not a start of image
        soi + frame(0xC2, 8, 8, 3),                            // progressive, then the end
        soi + app0 + std::string(2, '\0') + frame(0xC0, 8, 8, 3),  // not a marker
        soi + std::string("\xFF\xE1\x00\x00", 4) + std::string(20, 'x'),  // length 0
        soi + frame(0xC0, 8, 8, 3).substr(0, 9),               // short frame header
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(jpgadd, "T.JPG", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
}

TEST_F(FileInfoTest, PcxColourParts)
{
    // The corners are inclusive, so the size is 329 - 10 + 1 = 320 by 219 - 20 + 1 = 200. The
    // header is always 128 bytes, and no picture data follows it.
    auto pcx = [](unsigned bits, unsigned planes, unsigned palette_type, const std::string& palette) {
        std::string s;
        put8(s, 10);
        put8(s, 5);
        put8(s, 1);
        put8(s, bits);
        put16le(s, 10);  // Xmin
        put16le(s, 20);  // Ymin
        put16le(s, 329); // Xmax
        put16le(s, 219); // Ymax
        put16le(s, 72);
        put16le(s, 72);
        put_text(s, palette, 48);
        put8(s, 0);
        put8(s, planes);
        put16le(s, 320);
        put16le(s, palette_type);
        s.resize(128, '\0');
        return s;
    };
    std::string greys, colours;
    for (int i = 0; i < 16; ++i) {
        // The added 1 keeps the first entry from being zero, so the grey palette cannot be
        // mistaken for an empty one.
        greys.append(3, static_cast<char>(i * 16 + 1));
        colours += std::string{static_cast<char>(i * 16 + 1), 0, static_cast<char>(i)};
    }
    // Black and white followed by 14 coloured entries. A 1-bit picture uses only the first two, so
    // the colours behind them must not prevent monochrome.
    std::string two_greys = std::string(3, '\0') + std::string(3, '\xFF') + colours.substr(6);
    // The depth is bits times planes: 1 * 4 gives 16 colours and 8 * 3 gives 16777216. A plane
    // count of 0 works as 1, so 8 bits still give 256.
    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        {"4 planes of 1 bit", pcx(1, 4, 1, colours), "320x200x16"},
        {"grey palette", pcx(1, 4, 1, greys), "320x200x16, monochrome"},
        {"palette type 2", pcx(8, 1, 2, colours), "320x200x256, grayscale"},
        {"1 bit checks two entries", pcx(1, 1, 1, two_greys), "320x200x2, monochrome"},
        {"1 bit, zero palette", pcx(1, 1, 1, std::string()), "320x200x2, monochrome"},
        {"no plane count", pcx(8, 0, 1, colours), "320x200x256"},
        {"24 bits", pcx(8, 3, 1, std::string()), "320x200x16777216"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(pcxadd, "T.PCX", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
    std::string wrong = pcx(8, 1, 1, colours);
    // A PCX file starts with the byte 10; all else in this header stays valid.
    wrong[0] = 11;
    EXPECT_EQ(scan_bytes(pcxadd, "T.PCX", wrong), READER_DAMAGED);
    EXPECT_EQ(scan_bytes(pcxadd, "T.PCX", pcx(8, 1, 1, colours).substr(0, 127)), READER_DAMAGED);
    EXPECT_NE(output().find("/T.PCX is corrupted or not a PCX image\n"), std::string::npos);
}

TEST_F(FileInfoTest, PngColourTypes)
{
    // Writes the signature and an IHDR chunk, 33 bytes in all. The last four are the checksum,
    // left at zero, so these tests rely on the reader accepting it as it is.
    auto png = [](uint32_t w, uint32_t h, unsigned depth, unsigned type) {
        std::string s("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        put32be(s, w);
        put32be(s, h);
        put8(s, depth);
        put8(s, type);
        s.append(7, '\0');
        return s;
    };
    // Alpha is not counted: type 6 at 16 bits gives 3 * 16 = 48 bits, and type 4 is described like
    // type 0. The width of 3000000000 is above the signed 32-bit range and must be printed
    // unsigned.
    struct {
        std::string bytes;
        const char* description;
    } cases[] = {
        {png(100, 50, 4, 3), "100x50x16"},
        {png(100, 50, 8, 2), "100x50x24 bits"},
        {png(100, 50, 16, 6), "100x50x48 bits"},
        {png(100, 50, 16, 0), "100x50x16 bits, grayscale"},
        {png(100, 50, 8, 0), "100x50x256, grayscale"},
        {png(100, 50, 8, 4), "100x50x256, grayscale"},
        {png(3000000000u, 1, 200, 3), "3000000000x1x200 bits"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(scan_bytes(pngadd, "T.PNG", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
    std::string not_ihdr = png(1, 1, 8, 2);
    // Byte 12 is the first letter of the chunk name IHDR.
    not_ihdr[12] = 'X';
    EXPECT_EQ(scan_bytes(pngadd, "T.PNG", not_ihdr), READER_DAMAGED);
    // The colour type is byte 25, counted from 0, so 25 bytes end just before it.
    EXPECT_EQ(scan_bytes(pngadd, "T.PNG", png(1, 1, 8, 2).substr(0, 25)), READER_DAMAGED);
    EXPECT_NE(output().find("/T.PNG is corrupted or not a PNG image\n"), std::string::npos);
}

TEST_F(FileInfoTest, TgaHeaderOnly)
{
    // The header is 18 bytes, with width and height as little-endian 16-bit fields at bytes 12 and
    // 14: 0x0140 is 320. It starts with no signature, so the damaged case below can only be one
    // that is too short.
    std::string h(18, '\0');
    h[2] = 2;
    h[12] = 0x40;  // 320
    h[13] = 0x01;
    h[14] = 200;
    h[16] = 24;
    EXPECT_EQ(scan_bytes(tgaadd, "T.TGA", h + "whatever follows"), READER_DONE);
    EXPECT_EQ(category(), "320x200x24 bits");
    EXPECT_EQ(scan_bytes(tgaadd, "T.TGA", h.substr(0, 17), "KEEP"), READER_DAMAGED);
    EXPECT_EQ(category(), "KEEP");
    EXPECT_NE(output().find("/T.TGA is corrupted or not a TGA image\n"), std::string::npos);
}

TEST_F(FileInfoTest, TiffDirectoryEntries)
{
    // The tags are 256 width, 257 height, 258 bits per sample, 277 samples per pixel, 262 colour
    // interpretation and 291 grey response curve. A colour count needs both 258 and 277: 8 * 1
    // gives 256. In 32 bits, the product of the huge factors would wrap to 1 and pass for two
    // colours, so no count may appear. The bytes 0xFE are read as -2, and -2 * -2 = 4 gives 16.
    struct {
        const char* what;
        std::string bytes;
        const char* description;
    } cases[] = {
        {"big-endian palette", tiff(true, 42, {{256, 3, 1, 640}, {257, 4, 1, 480}, {258, 3, 1, 8}, {277, 3, 1, 1}, {262, 3, 1, 3}}),
         "640x480x256"},
        {"little-endian grey", tiff(false, 42, {{256, 4, 1, 640}, {257, 3, 1, 480}, {258, 1, 1, 4}, {277, 3, 1, 1}, {262, 3, 1, 1}}),
         "640x480x16, monochrome"},
        {"no samples per pixel", tiff(false, 42, {{256, 3, 1, 64}, {257, 3, 1, 32}, {258, 3, 1, 8}}), "64x32"},
        {"grey response curve", tiff(true, 42, {{256, 3, 1, 64}, {257, 3, 1, 32}, {291, 3, 256, 0}}), "64x32, monochrome"},
        {"16 bits: too deep for a colour count", tiff(false, 42, {{256, 3, 1, 64}, {257, 3, 1, 32}, {258, 3, 1, 16}, {277, 3, 1, 1}}),
         "64x32"},
        {"width of another type", tiff(false, 42, {{256, 5, 1, 64}, {257, 3, 1, 32}}), "0x32"},
        {"huge factors", tiff(false, 42, {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 4, 1, 0xFFFFFFFF}, {277, 4, 1, 0xFFFFFFFF}}),
         "1x1"},
        {"negative byte factors", tiff(false, 42, {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 1, 1, 0xFE}, {277, 1, 1, 0xFE}}),
         "1x1x16"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan_bytes(tifadd, "T.TIF", c.bytes), READER_DONE);
        EXPECT_EQ(category(), c.description);
    }
    std::string good = tiff(true, 42, {{256, 3, 1, 64}, {257, 3, 1, 32}});
    // The elements are built in order, and the last one changes good itself, so the two cuts of
    // good have to stand before it. The new directory offset is 0x1000, or 4096, in a file of 34
    // bytes.
    const std::string damaged[] = {
        tiff(true, 43, {{256, 3, 1, 64}}),
        tiff(false, 42, {{256, 3, 1, 64}}).replace(0, 2, "IM"),
        good.substr(0, good.size() - 1),
        good.substr(0, 7),
        good.replace(4, 4, std::string("\0\0\x10\0", 4)),  // directory past the end
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(tifadd, "T.TIF", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    EXPECT_NE(output().find("/T.TIF is corrupted or not a TIF image\n"), std::string::npos);
}
