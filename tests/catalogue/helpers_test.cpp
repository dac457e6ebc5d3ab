/*
 * Checks the text, path, number, date and seek helpers against small inputs with known results.
 * The line reading and seek tests build a TempFile, which writes the given bytes, closes the file
 * and opens it again, so that the helper starts at the first byte. The other tests change a local
 * buffer or string in place, or run a table of cases. The only state shared between tests is the
 * counter behind the temporary file names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "catalogue/helpers.h"

namespace {

// A temporary file holding `bytes`, opened for reading.
class TempFile {
public:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow; after a failure here the test body still runs.
    explicit TempFile(const std::string& bytes)
    {
        // The process id keeps parallel runs apart and the counter keeps apart two files made in
        // one process.
        path_ = ::testing::TempDir() + "helpers_" + std::to_string(::getpid()) + "_"
                + std::to_string(counter_++) + ".txt";
        DosFile out;
        EXPECT_TRUE(out.open_host(path_, OpenMode::Write));
        EXPECT_TRUE(out.write(bytes.data(), bytes.size()));
        EXPECT_TRUE(out.close());
        EXPECT_TRUE(in.open_host(path_, OpenMode::Read));
    }
    ~TempFile()
    {
        in.close();
        std::remove(path_.c_str());
    }
    DosFile in;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    static inline int counter_ = 0;
};

}  // namespace

TEST(ReadLine, SplitsLinesAndStopsAtTheSizeLimit)
{
    TempFile f("abc\nABCDEFGH\nxy");
    char buf[5];
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "abc");
    // Five bytes without a line feed: four characters come back, the fifth
    // byte read ("E") is lost under the terminator, the rest stays unread.
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "ABCD");
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "FGH");
    // The last line has no line feed: its bytes come back but no line is reported.
    EXPECT_FALSE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "xy");
    // At the end of the file the buffer is emptied too, so xy is not left there to be taken for
    // another line.
    EXPECT_FALSE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "");
}

TEST(ReadLine, LinesAroundTheSizeLimit)
{
    // size - 1 characters fit whole; exactly size characters lose the last
    // one and leave the line feed for the next call, which reads an empty line.
    TempFile f("ABCD\nVWXYZ\nE\n");
    char buf[5];
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "ABCD");
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "VWXY");
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "");
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, false));
    EXPECT_STREQ(buf, "E");
}

// The last argument turns on masking to seven bits: 0xC1 becomes 0x41 (A) and 0xE2 becomes 0x62
// (b).
TEST(ReadLine, StripsTheHighBit)
{
    TempFile f("\xC1\xE2\n");
    char buf[8];
    ASSERT_TRUE(read_line(buf, sizeof buf, f.in, true));
    EXPECT_STREQ(buf, "Ab");
}

TEST(WriteLine, WritesTextAndOneLineFeed)
{
    std::string path = ::testing::TempDir() + "write_line_" + std::to_string(::getpid());
    {
        DosFile out;
        ASSERT_TRUE(out.open_host(path, OpenMode::Write));
        EXPECT_TRUE(write_line("one", out));
        EXPECT_TRUE(write_line("", out));
        ASSERT_TRUE(out.close());
    }
    DosFile in;
    ASSERT_TRUE(in.open_host(path, OpenMode::Read));
    char bytes[16] = {};
    EXPECT_EQ(in.read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "one\n\n");
    in.close();
    std::remove(path.c_str());
}

TEST(TextHelpers, TrimCleanAndInsert)
{
    char a[] = "AB C   ";
    EXPECT_EQ(trim_trailing_blanks(a), 4u);
    EXPECT_STREQ(a, "AB C");
    char blanks[] = "   ";
    EXPECT_EQ(trim_trailing_blanks(blanks), 0u);

    char line[] = "one\xFFtwo\r\nthree";
    clean_line(line);
    EXPECT_STREQ(line, "one two");
    std::string s = "a\rb\nc";
    clean_line(s);
    EXPECT_EQ(s, "a");

    char buf[6] = "ABCD";
    insert_char(buf, 'x', 1, 5);  // room for five characters
    EXPECT_STREQ(buf, "AxBCD");
    insert_char(buf, 'y', 0, 5);  // the last character falls off
    EXPECT_STREQ(buf, "yAxBC");
    insert_char(buf, 'z', 4, 5);
    EXPECT_STREQ(buf, "yAxBz");
}

// The maximum is the length of the whole result without the terminator, not of the part added: DOS
// takes eight blanks to reach 11, and ab takes cd and only the e of efgh to reach 5.
TEST(AppendBounded, StopsAtTheMaximumAndPadsNames)
{
    char name[12] = "DOS";
    append_bounded(11, name, {"           "});
    EXPECT_STREQ(name, "DOS        ");
    char d[8] = "ab";
    append_bounded(5, d, {"cd", "efgh"});
    EXPECT_STREQ(d, "abcde");
    char full[4] = "abc";
    append_bounded(3, full, {"xyz"});
    EXPECT_STREQ(full, "abc");
}

TEST(Paths, SplitAndMerge)
{
    PathParts p;
    split_path("C:\\DOS\\UTIL\\FORMAT.COM", p);
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.dir, "\\DOS\\UTIL\\");
    EXPECT_EQ(p.name, "FORMAT");
    EXPECT_EQ(p.ext, ".COM");

    // The same PathParts is used again, so the drive and directory of the path before must be
    // cleared. The name is cut to eight characters and the extension to the dot and three.
    split_path("LONGFILENAME.TEXT", p);
    EXPECT_EQ(p.drive, "");
    EXPECT_EQ(p.dir, "");
    EXPECT_EQ(p.name, "LONGFILE");
    EXPECT_EQ(p.ext, ".TEX");

    // A long directory name is cut to twelve characters, averyveryver here, and keeps its
    // separator.
    split_path("a/averyveryverylongdirname/x", p);
    EXPECT_EQ(p.dir, "a/averyveryver/");
    EXPECT_EQ(p.name, "x");
    EXPECT_EQ(p.ext, "");

    struct Case {
        const char* primary;
        const char* fallback;
        const char* merged;
    };
    const Case cases[] = {
        {"NEW", "C:\\KTG\\KATALOGR.CNF", "C:\\KTG\\NEW.CNF"},
        {"A:.DIR", "C:\\KTG\\KATALOGR.CNF", "A:\\KTG\\KATALOGR.DIR"},
        {"\\TMP\\", "C:\\KTG\\KATALOGR.CNF", "C:\\TMP\\KATALOGR.CNF"},
        {"D:\\X\\Y.Z", "C:\\KTG\\KATALOGR.CNF", "D:\\X\\Y.Z"},
        {"", "KATALOGR.DIR", "KATALOGR.DIR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(merge_path(c.primary, c.fallback), c.merged) << c.primary;
}

TEST(Paths, LastSeparator)
{
    // A limit of 10 hides the backslash at 11 and finds the slash at 6. Zero stands both for no
    // separator and for one at the very start, so the result alone cannot tell these apart.
    EXPECT_EQ(last_separator("C:\\DOS/UTIL\\X.COM"), 11u);
    EXPECT_EQ(last_separator("C:\\DOS/UTIL\\X.COM", 10), 6u);
    EXPECT_EQ(last_separator("NAME.EXT"), 0u);
    EXPECT_EQ(last_separator("\\ROOT"), 0u);
}

// A minus sign is skipped like other bytes that are no digits, so -42 gives 42. No digits give 0,
// and a number too big for 32 bits stops at INT32_MAX instead of wrapping.
TEST(NumberAfter, SkipsToTheFirstDigit)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"Version 12.5", 12}, {"abc", 0}, {"", 0},      {"-42", 42},
        {"x007y", 7},         {"99999999999", INT32_MAX}, {"2147483647", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_after(c.text), c.value) << c.text;
}

TEST(ByteSwap, ReversesInPlace)
{
    uint16_t a = 0x1234;
    swap16(a);
    EXPECT_EQ(a, 0x3412);
    uint32_t b = 0x12345678;
    swap32(b);
    EXPECT_EQ(b, 0x78563412u);
}

// A run of blanks and other bytes becomes one blank, or two when a blank comes after the run's
// first byte; a run at the start vanishes.
TEST(CollapseBlanks, RunsOfBlanksAndControlBytes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Literals such as \x03 followed by B are split in two because a hex escape takes in every hex
    // digit after it, and B is one.
    const Case cases[] = {
        {"  \x01 A", "A"},              // leading blanks and others dropped
        {"A B", "A B"},
        {"A  B", "A  B"},               // a blank after the first: second blank
        {"A     B", "A  B"},            // never more than two
        {"A\x01\x02\x03" "B", "A B"},   // others only: one blank
        {"A\x01 B", "A  B"},            // blank after the first byte of the run
        {"A \x01\x02" "B", "A B"},      // the only blank is the run's first byte
        {"A\tB\r\nC", "A B C"},
        {"A\xB3\xDB" "B", "A B"},       // box drawing counts as other
        {"\x80\xAF\xE0\xFE", "\x80\xAF\xE0\xFE"},  // printable high bytes kept
        {"A\x7F\xFF" "B", "A B"},
        {"A  ", "A  "},                 // a trailing run still becomes blanks
        {"", ""},
        {" \x01 ", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        collapse_blanks(s);
        EXPECT_EQ(s, c.out) << "input: " << c.in;
        std::string buf = c.in;
        collapse_blanks(buf.data());
        EXPECT_EQ(std::string(buf.c_str()), c.out);
    }
}

// A blank becomes a line feed, so the length stays the same. With width 9, one two takes 7 and
// adding three would make 13, so the break comes before three.
TEST(WrapWords, BreaksAtBlanksWithinTheWidth)
{
    struct Case {
        std::string in;
        std::size_t width;
        std::string out;
    };
    const Case cases[] = {
        {"one two three four", 9, "one two\nthree\nfour"},
        {"one two", 7, "one two"},                       // fits exactly
        {"one two", 3, "one\ntwo"},                      // the blank at the width
        {"abcdefghijkl mn op", 5, "abcdefghijkl\nmn op"},  // a long word stays whole
        {"abcdefghijkl", 5, "abcdefghijkl"},
        {"ab cdefghijkl mn", 5, "ab\ncdefghijkl\nmn"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        wrap_words(s, c.width);
        EXPECT_EQ(s, c.out) << c.in << " / " << c.width;
    }
}

// Day 1 is 1 January 1978. The years 1978 and 1979 have 730 days, so 731 is 1 January 1980, the
// first date DOS can hold, and earlier days are raised to it.
TEST(CpmDays, ConvertToDosDates)
{
    struct Case {
        unsigned day;
        uint16_t date;
    };
    const Case cases[] = {
        {0, dos_date(1980, 1, 1)},      {1, dos_date(1980, 1, 1)},
        {730, dos_date(1980, 1, 1)},    {731, dos_date(1980, 1, 1)},
        {732, dos_date(1980, 1, 2)},    {731 + 31, dos_date(1980, 2, 1)},
        {731 + 59, dos_date(1980, 2, 29)},  // 1980 was a leap year
        {731 + 60, dos_date(1980, 3, 1)},   {731 + 366, dos_date(1981, 1, 1)},
        {731 + 366 + 59, dos_date(1981, 3, 1)}, {731 + 365 + 59, dos_date(1981, 2, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpm_day_to_dos_date(c.day), c.date) << c.day;
    EXPECT_EQ(dos_date(1980, 1, 1), 0x21);
}

TEST(BufferedSeek, MovesInsideTheBufferWithoutAPlatformSeek)
{
    std::string bytes(5000, 'x');
    bytes[100] = 'A';
    // Offset 4500 must lie past the end of the first buffer load, or the second seek would need no
    // platform seek and the test would fail.
    bytes[4500] = 'B';
    TempFile f(bytes);
    EXPECT_EQ(f.in.get_byte(), 'x');  // fills the buffer
    long seeks = f.in.platform_seeks();
    ASSERT_TRUE(buffered_seek(f.in, 100, FROM_START));
    EXPECT_EQ(f.in.platform_seeks(), seeks);
    EXPECT_EQ(f.in.get_byte(), 'A');
    ASSERT_TRUE(buffered_seek(f.in, 4500, FROM_START));
    EXPECT_GT(f.in.platform_seeks(), seeks);
    EXPECT_EQ(f.in.get_byte(), 'B');
}
