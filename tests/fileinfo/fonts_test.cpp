#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "fileinfo/fixture_writers.h"

using namespace fixture;

TEST_F(FileInfoTest, PostScriptFontsFromT1utils)
{
    // The FullName has blanks inside its parentheses on both sides.
    for (const char* file : {"font_tiny.pfb", "font_tiny.pfa", "font_tiny.gsf"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(scan_data(psfadd, file), READER_DONE);
        EXPECT_EQ(category(), "Times Roman Bold postscript font");
    }
}

TEST_F(FileInfoTest, PostScriptFontFromGsfonts)
{
    const std::string dir = "/usr/share/fonts/X11/Type1";
    if (!std::filesystem::exists(dir + "/NimbusRoman-Bold.pfb"))
        GTEST_SKIP() << "gsfonts is not installed";
    EXPECT_EQ(scan(psfadd, dir, "NimbusRoman-Bold.pfb"), READER_DONE);
    EXPECT_EQ(category(), "Nimbus Roman Bold postscript font");
}

TEST_F(FileInfoTest, PostScriptFontsWithoutAUsableFullName)
{
    std::string filler;
    for (int i = 0; i < 100; ++i)
        filler += "% line\n";
    const std::string damaged[] = {
        "%!PS-AdobeFont-1.0: X\n/FontName /X def\n",           // none before the end
        "%!PS\n/FullName Times) readonly def\n",                // no "("
        "%!PS\n/FullName (Times readonly def\n",                // no ")"
        filler + "/FullName (Too Late) readonly def\n",         // line 101
        "%!PS\n  /FullName (Indented) readonly def\n",          // must begin the line
        "%!PS\n/FullName (No line end) readonly def",           // the file ends in it
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_EQ(scan_bytes(psfadd, "T.PFA", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
    EXPECT_NE(output().find("/T.PFA is corrupted or not a postscript font\n"), std::string::npos);

    EXPECT_EQ(scan_bytes(psfadd, "T.PFA", filler.substr(7) + "/FullName (Line 100) def\n"), READER_DONE);
    EXPECT_EQ(category(), "Line 100 postscript font");
    // The first FullName counts; a long line is read in pieces of 1223.
    std::string longline = "% " + std::string(3000, 'x') + "\n";
    EXPECT_EQ(scan_bytes(psfadd, "T.PFA", longline + "/FullName ( A )\n/FullName (B)\n"), READER_DONE);
    EXPECT_EQ(category(), "A postscript font");
}

TEST_F(FileInfoTest, TrueTypeFontsFromDejaVu)
{
    EXPECT_EQ(scan_data(ttfadd, "ttf_dejavu.ttf"), READER_DONE);
    EXPECT_EQ(category(), "DejaVu Sans Bold TrueType font");
    // Cut down without the Macintosh names: only platform 3 (and 0) remain.
    EXPECT_EQ(scan_data(ttfadd, "ttf_unicode_names.ttf", "KEEP"), READER_DAMAGED);
    EXPECT_EQ(category(), "KEEP");
    EXPECT_EQ(output(), fileinfo_data_dir() + "/ttf_unicode_names.ttf is corrupted or not a TrueType font\n");
}

namespace {

struct NameRecord {
    unsigned platform, id;
    std::string text;
};

// A font file of `tables` directory entries, the name table last, holding
// the given records.
std::string truetype(unsigned tables, const std::vector<NameRecord>& names, unsigned declared_tables = 0)
{
    std::string s;
    put32be(s, 0x00010000);
    put16be(s, declared_tables ? declared_tables : tables);
    put16be(s, 0);
    put16be(s, 0);
    put16be(s, 0);
    uint32_t name_offset = 12 + 16 * tables;
    for (unsigned i = 0; i + 1 < tables; ++i) {
        s += "tb" + std::to_string(10 + i);
        put32be(s, 0);
        put32be(s, 0);
        put32be(s, 0);
    }
    s += "name";
    put32be(s, 0);
    put32be(s, name_offset);
    put32be(s, 0);
    std::string table, storage;
    put16be(table, 0);
    put16be(table, static_cast<unsigned>(names.size()));
    put16be(table, static_cast<unsigned>(6 + 12 * names.size()));
    for (const NameRecord& n : names) {
        put16be(table, n.platform);
        put16be(table, 0);
        put16be(table, 0);
        put16be(table, n.id);
        put16be(table, static_cast<unsigned>(n.text.size()));
        put16be(table, static_cast<unsigned>(storage.size()));
        storage += n.text;
    }
    return s + table + storage;
}

}  // namespace

TEST_F(FileInfoTest, TrueTypeNameRecords)
{
    EXPECT_EQ(scan_bytes(ttfadd, "T.TTF", truetype(3, {{3, 4, "W i d e"}, {1, 1, "Family"}, {1, 4, "Full Name   "}})),
              READER_DONE);
    EXPECT_EQ(category(), "Full Name TrueType font");
    // A name longer than a category can be: cut so the database reads it back.
    EXPECT_EQ(scan_bytes(ttfadd, "T.TTF", truetype(1, {{1, 4, std::string(2000, 'N')}})), READER_DONE);
    EXPECT_EQ(category(), std::string(254, 'N'));
    // Line breaks from the file end the description.
    EXPECT_EQ(scan_bytes(ttfadd, "T.TTF", truetype(1, {{1, 4, "Two\nLines"}})), READER_DONE);
    EXPECT_EQ(category(), "Two");
    // The name table as the 40th entry is found, as the 41st it is not.
    EXPECT_EQ(scan_bytes(ttfadd, "T.TTF", truetype(40, {{1, 4, "Forty"}})), READER_DONE);
    EXPECT_EQ(category(), "Forty TrueType font");

    const std::string damaged[] = {
        truetype(41, {{1, 4, "Too Far"}}),
        truetype(2, {{1, 4, "Hidden"}}, 1),      // the count stops before it
        truetype(1, {{3, 4, "Unicode only"}}),
        truetype(1, {}),
        truetype(1, {{1, 4, "Cut"}}).substr(0, 12 + 16 + 6 + 12 + 1),
        std::string(11, '\0'),
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(scan_bytes(ttfadd, "T.TTF", bytes, "KEEP"), READER_DAMAGED);
        EXPECT_EQ(category(), "KEEP");
    }
}
