#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"

namespace {

struct RealFile {
    const char* file;
    ReaderFn reader;
    std::size_t header_end;  // from this length on the file is read in full
};

// One file of each kind; header_end is where the last byte the reader needs
// lies (tables and directories included).
const RealFile REAL_FILES[] = {
    // header, 16-colour table, graphic control and ImageMagick extensions, image
    {"gif_grey.gif", gifadd, 13 + 48 + 8 + 44 + 10},
    {"bmp_os2.bmp", bmpadd, 26},
    {"jpg_colour.jpg", jpgadd, 0},
    {"pcx_greytype.pcx", pcxadd, 128},
    {"png_grey16.png", pngadd, 26},
    {"tga_24bit.tga", tgaadd, 18},
    {"tif_be_grey.tif", tifadd, 0},
    {"font_tiny.pfb", psfadd, 0},
    {"ttf_dejavu.ttf", ttfadd, 0},
    {"wav_stereo44k.wav", wavadd, 44},
    {"au_mono8k.au", auadd, 40},
    {"voc_stereo22k.voc", vocadd, 0},
    {"mpg_352x240.mpg", mpgadd, 7},
};

}  // namespace

// Every cut of a real file is either described as the whole file is, or
// rejected with the record left as it was; nothing is read beyond the cut.
TEST_F(FileInfoTest, EveryCutOfARealFileIsDescribedOrRejected)
{
    for (const RealFile& f : REAL_FILES) {
        SCOPED_TRACE(f.file);
        const std::string whole = read_whole_file(fileinfo_data_dir() + "/" + f.file);
        ASSERT_EQ(scan_bytes(f.reader, "WHOLE.DAT", whole), READER_DONE);
        const std::string full = category();
        const std::size_t limit = std::min<std::size_t>(whole.size(), 400);
        for (std::size_t cut = 0; cut < limit; ++cut) {
            SCOPED_TRACE(cut);
            int status = scan_bytes(f.reader, "CUT.DAT", whole.substr(0, cut), "KEEP");
            if (status == READER_DONE) {
                EXPECT_EQ(category(), full);
            } else {
                ASSERT_EQ(status, READER_DAMAGED);
                // An AU file's description is stored before its annotation is read.
                bool described_first = f.reader == auadd && cut >= 24;
                EXPECT_EQ(category(), described_first ? full : "KEEP");
                if (f.header_end)
                    EXPECT_LT(cut, f.header_end);
            }
        }
    }
    EXPECT_EQ(stop_requested, 0);
}
