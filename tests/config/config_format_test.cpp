// The configuration file byte by byte: files written out by hand from the
// layout (magic, drives, macros, Yes/No, extensions, numbers, colours,
// exception list, texts, inclusion and exclusion lists).

#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/disks_tree.h"

namespace {

// One character per setting in file order, Y, N and M mixed so that reading from a shifted
// position shows up.
const std::string YES_NO_52 = "YNMYNNYYNMNYYNNYNYMNYNNYYNNYMNYNYNNYYNMNNYNYNYYNNYNM";
const std::string EXT_36 = "YNMNYYNMYNNYYNMNYNYNYMNNYYNYNMNYNYNM";

// Case matters: y and m fall through to 0, the same as N.
uint16_t flag(char c) { return c == 'Y' ? 1 : c == 'M' ? 2 : 0; }

// The date styles are kept in range: a style above 3 is reset on reading.
int number_value(int i) { return i == 21 ? 2 : i == 40 ? 3 : 1000 + i; }

// Each number is a V, then the low and the high byte: position 11 holds 1011, hex 03F3, written as
// V, F3, 03. The V keeps a 0 byte inside a value, as in the 2 at position 21, from being taken for
// the end of the section.
std::string numbers(int count)
{
    std::string b;
    for (int i = 0; i < count; ++i) {
        int v = number_value(i);
        b += 'V';
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    }
    return b;
}

// Fifteen low-byte-first words with no tag and no closing 0, so this section is always 30 bytes.
std::string colour_words()
{
    std::string b;
    for (int i = 0; i < 15; ++i) {
        b += static_cast<char>(i + 1);
        b += '\0';
    }
    return b;
}

// Holds the sections apart so a test can change one; bytes() joins them and adds the closing 0
// bytes, which replacements must therefore leave out.
struct Parts {
    std::string yes_no = YES_NO_52;
    std::string ext = EXT_36;
    std::string nums = numbers(43);
    // Name and extension each take a line, and a pair of empty lines ends the list: COMMAND and
    // COM, then * and BAK, then the end.
    std::string exceptions = "COMMAND\nCOM\n*\nBAK\n\n\n";
    std::string inclusion = "*\nZIP\n\n\n";
    std::string exclusion = "\n\n";

    std::string bytes() const
    {
        std::string b = "KTGCONfig\n";
        b += "BCD";
        b += "dir /w\n";                        // Alt+A
        b += "0123456789012345678901\n";        // Alt+B: 22 characters
        // Two macros are written above; the other 24 need their empty lines, or the Yes/No section
        // would be read as macro text.
        for (int i = 2; i < 26; ++i)
            b += "\n";
        b += yes_no + std::string(1, '\0');
        b += ext + std::string(1, '\0');
        b += nums + std::string(1, '\0');
        b += colour_words();
        b += exceptions;
        b += "AUTOCAT\n\\START\\HERE\n1,2\n3 4\nedit\nTEMP.TXT\n";
        b += inclusion;
        b += exclusion;
        return b;
    }
};

// Each test starts from the defaults in the shared settings object, and load and save go through
// real files, so opening and closing are exercised too.
class ConfigFormat : public ::testing::Test {
protected:
    void SetUp() override { set_default_settings(); }

    int load(const std::string& bytes, Settings& s)
    {
        tree.file("K.CNF", bytes);
        DosFile f;
        EXPECT_TRUE(f.open_host(tree.path("K.CNF"), OpenMode::Read));
        return read_configuration(f, s);
    }

    std::string save(const Settings& s)
    {
        DosFile f;
        EXPECT_TRUE(f.open_host(tree.path("OUT.CNF"), OpenMode::Write));
        EXPECT_TRUE(write_configuration_stream(f, s));
        // Closed before the file is read back, so that everything written can be seen.
        EXPECT_TRUE(f.close());
        return tree.read("OUT.CNF");
    }

    DisksTree tree;
};

// Joins name and extension with a dot, even when one is empty: A* without extension gives A*. and
// a bare TXT extension gives .TXT.
std::vector<std::string> entries(const FileSpecList& list)
{
    std::vector<std::string> out;
    for (const FileSpec* e = list.first(); e; e = e->next)
        out.push_back(std::string(e->name) + "." + e->ext);
    return out;
}

TEST_F(ConfigFormat, EverySectionReadsAndWritesBackByteForByte)
{
    const std::string file = Parts{}.bytes();
    ASSERT_EQ(load(file, settings), CONFIG_READ_OK);

    EXPECT_EQ(settings.firstIndexingDrive, 'B');
    EXPECT_EQ(settings.secondIndexingDrive, 'C');
    EXPECT_EQ(settings.labelingDrive, 'D');
    EXPECT_EQ(settings.macros[0], "dir /w");
    EXPECT_EQ(settings.macros[1], "0123456789012345678901");
    EXPECT_EQ(settings.macros[25], "");
    for (int i = 0; i < YES_NO_COUNT; ++i)
        EXPECT_EQ(yes_no_setting(settings, i), flag(YES_NO_52[i])) << "Yes/No " << i;
    for (int i = 0; i < EXTENSION_COUNT; ++i)
        EXPECT_EQ(settings.extensionValues[i], flag(EXT_36[i])) << "extension " << i;
    for (int i = 0; i < NUMERIC_COUNT; ++i)
        EXPECT_EQ(numeric_setting(settings, i), number_value(i)) << "number " << i;
    // A few by name, to pin the positions to the fields.
    EXPECT_EQ(settings.limits.maxDisks, 1011);
    EXPECT_EQ(settings.limits.maxFiles, 1012);
    EXPECT_EQ(settings.limits.longestCategory, 1035);
    EXPECT_EQ(settings.limits.longestComment, 1036);
    // The reserved numbers begin at position 24, so index 5 is position 29 and holds 1029.
    EXPECT_EQ(settings.reservedNumeric[5], 1029);
    EXPECT_EQ(settings.alarmOff, flag(YES_NO_52[21]));
    EXPECT_EQ(settings.reservedYesNo45, flag(YES_NO_52[45]));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(settings.colours[i], i + 1);
    EXPECT_EQ(entries(settings.exceptionList), (std::vector<std::string>{"COMMAND.COM", "*.BAK"}));
    EXPECT_EQ(settings.autoCategoryString, "AUTOCAT");
    EXPECT_EQ(settings.indexingStartsFrom, "\\START\\HERE");
    EXPECT_EQ(settings.selectionList, "1,2");
    EXPECT_EQ(settings.sortKeys, "3 4");
    EXPECT_EQ(settings.commentEditorCommand, "edit");
    EXPECT_EQ(settings.commentEditorTempFile, "TEMP.TXT");
    EXPECT_EQ(entries(settings.inclusionList), (std::vector<std::string>{"*.ZIP"}));
    EXPECT_TRUE(settings.exclusionList.empty());

    EXPECT_EQ(save(settings), file);
}

TEST_F(ConfigFormat, ShorterAndLongerSectionsOfOtherReleases)
{
    // An older release: 40 Yes/No values; the rest keep their defaults and
    // the extension section starts after the 0 byte.
    Parts older;
    // Position 40 now holds the closing 0 byte, and the reader must stop there instead of counting
    // to 52.
    older.yes_no = YES_NO_52.substr(0, 40);
    ASSERT_EQ(load(older.bytes(), settings), CONFIG_READ_OK);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(yes_no_setting(settings, i), flag(YES_NO_52[i]));
    Settings defaults;
    for (int i = 40; i < YES_NO_COUNT; ++i)
        EXPECT_EQ(yes_no_setting(settings, i), yes_no_setting(defaults, i)) << i;
    EXPECT_EQ(settings.extensionValues[0], flag(EXT_36[0]));
    EXPECT_EQ(settings.commentEditorTempFile, "TEMP.TXT");

    // A newer release: 60 Yes/No values, 40 extensions, 45 numbers.
    set_default_settings();
    Parts newer;
    // Eight values too many: the reader has to skip them up to the 0 byte. The exception list
    // checked below would come out wrong if an extra value of these three sections were left
    // unread.
    newer.yes_no = YES_NO_52 + "YYYYYYYY";
    newer.ext = EXT_36 + "MMMM";
    newer.nums = numbers(45);
    ASSERT_EQ(load(newer.bytes(), settings), CONFIG_READ_OK);
    EXPECT_EQ(yes_no_setting(settings, 51), flag(YES_NO_52[51]));
    EXPECT_EQ(settings.extensionValues[35], flag(EXT_36[35]));
    // Position 42, the last number known here; those at 43 and 44 are dropped.
    EXPECT_EQ(settings.applyFileIdDiz, 1042);
    EXPECT_EQ(entries(settings.exceptionList), (std::vector<std::string>{"COMMAND.COM", "*.BAK"}));
}

TEST_F(ConfigFormat, OnlyCapitalYAndMCountAsSet)
{
    Parts p;
    p.yes_no[0] = 'n';
    p.yes_no[1] = 'y';
    p.yes_no[2] = 'm';
    // A byte of value 1 is not the letter Y, so it must read as 0 too.
    p.yes_no[3] = '\x01';
    ASSERT_EQ(load(p.bytes(), settings), CONFIG_READ_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(yes_no_setting(settings, i), 0) << i;
}

TEST_F(ConfigFormat, AlarmOnIsStoredAsNAndEmptyListsAsTwoLineFeeds)
{
    settings.alarmOff = 0;  // "Enable Alarm sound" shows YES
    settings.exceptionList.clear();
    const std::string out = save(settings);
    // magic 10, drives 3, 26 empty macro lines: Yes/No byte 21 follows.
    const std::size_t yes_no_start = 10 + 3 + 26;
    EXPECT_EQ(out[yes_no_start + 21], 'N');
    // Exception list right after the 15 colour words.
    const std::size_t list_start = yes_no_start + 53 + 37 + 43 * 3 + 1 + 30;
    EXPECT_EQ(out.substr(list_start, 2), "\n\n");
    EXPECT_EQ(out.substr(list_start + 2, 1), "\n");  // empty auto-category text

    ASSERT_EQ(load(out, settings), CONFIG_READ_OK);
    EXPECT_TRUE(settings.exceptionList.empty());
    EXPECT_EQ(settings.alarmOff, 0);
}

TEST_F(ConfigFormat, SaveThenLoadKeepsEveryValueIncludingReserved)
{
    Settings& s = settings;
    s.firstIndexingDrive = 'Q';
    // Lengths run from 0 to 22 characters, and each macro has its own letter, so a text cut short
    // would show.
    for (int i = 0; i < MACRO_COUNT; ++i)
        s.macros[i] = std::string(static_cast<std::size_t>(i % 23), static_cast<char>('a' + i));
    for (int i = 0; i < YES_NO_COUNT; ++i)
        yes_no_setting(s, i) = static_cast<uint16_t>((i * 7) % 3);
    for (int i = 0; i < EXTENSION_COUNT; ++i)
        s.extensionValues[i] = static_cast<uint16_t>((i * 5) % 3);
    // Large values that use both bytes; even position 42 stays positive at 65535 - 46662 = 18873.
    for (int i = 0; i < NUMERIC_COUNT; ++i)
        numeric_setting(s, i) = static_cast<uint16_t>(0xFFFF - i * 1111);
    // Has to follow the loop, which gave both styles values above 3; those would be reset on
    // reading and the second save would differ.
    s.dateStyle = 3;
    s.exportDateStyle = 1;
    for (int i = 0; i < 15; ++i)
        s.colours[i] = static_cast<uint16_t>(i * 3);
    s.exceptionList.append("A*", "");
    s.inclusionList.append("", "TXT");
    s.exclusionList.append("????????", "???");
    s.autoCategoryString = std::string(25, 'c');
    s.indexingStartsFrom = std::string(66, 'd');
    s.sortKeys = "1,2,3";
    const std::string first = save(s);

    set_default_settings();
    ASSERT_EQ(load(first, settings), CONFIG_READ_OK);
    EXPECT_EQ(settings.reservedYesNo27, (27 * 7) % 3);
    EXPECT_EQ(settings.reservedNumeric[0], 0xFFFF - 24 * 1111);
    EXPECT_EQ(entries(settings.exceptionList), (std::vector<std::string>{"COMMAND.COM", "A*."}));
    EXPECT_EQ(entries(settings.inclusionList), (std::vector<std::string>{".TXT"}));
    EXPECT_EQ(settings.indexingStartsFrom, std::string(66, 'd'));
    EXPECT_EQ(save(settings), first);
}

TEST_F(ConfigFormat, FileCutShortAnywhereIsAnError)
{
    const std::string file = Parts{}.bytes();
    // Tries each length from 0 to one byte short, so even a missing last line feed of the
    // exclusion list is an error. Which error code comes back is left open.
    for (std::size_t n = 0; n < file.size(); ++n) {
        // A failed load keeps what it read before the end, so each round starts from the defaults.
        set_default_settings();
        EXPECT_NE(load(file.substr(0, n), settings), CONFIG_READ_OK) << "cut at " << n;
    }
}

TEST_F(ConfigFormat, WrongMagicChangesNothing)
{
    std::string file = Parts{}.bytes();
    // Changes the C, the fourth of the eight characters compared. The file names drive B, so the A
    // found below is still the default.
    file[3] = 'X';
    EXPECT_EQ(load(file, settings), CONFIG_READ_BAD_MAGIC);
    EXPECT_EQ(settings.firstIndexingDrive, 'A');
    // Only the first eight characters are compared.
    file = Parts{}.bytes();
    file[8] = 'G';
    EXPECT_EQ(load(file, settings), CONFIG_READ_OK);
}

TEST(FormatValues, DerivedFromTheStyles)
{
    Settings s;
    s.dateStyle = 2;
    s.exportDateStyle = 3;
    s.exportFieldSeparator = 1;
    s.timeAsSingleField = 1;
    s.quoteAllStrings = 1;
    apply_format_settings(s);
    EXPECT_EQ(s.format.dateOrder, (std::array<int, 3>{DATE_PART_YEAR, DATE_PART_MONTH, DATE_PART_DAY}));
    EXPECT_EQ(s.format.exportSeparator, '\t');
    EXPECT_EQ(s.format.exportDateSeparator, ',');
    EXPECT_EQ(s.format.exportDateOrder, (std::array<int, 3>{DATE_PART_DAY, DATE_PART_MONTH, DATE_PART_YEAR}));
    EXPECT_EQ(s.format.exportTimeSeparator, ':');
    EXPECT_EQ(s.format.exportQuote, "\"");

    // Styles above 3 are set back to 0 in the settings themselves, and the separator goes from
    // comma to slash with them.
    s.dateStyle = 7;
    s.exportDateStyle = 9;
    apply_format_settings(s);
    EXPECT_EQ(s.dateStyle, 0);
    EXPECT_EQ(s.exportDateStyle, 0);
    EXPECT_EQ(s.format.exportDateSeparator, '/');
}

TEST(SettingsDefaults, TheDocumentedDefaults)
{
    set_default_settings();
    EXPECT_EQ(entries(settings.exceptionList), (std::vector<std::string>{"COMMAND.COM"}));
    EXPECT_EQ(settings.createBakFiles, 1);
    EXPECT_EQ(settings.makeIdEntries, 1);
    EXPECT_EQ(settings.alarmOff, 0);
    EXPECT_EQ(settings.screenWritingMethod, 5);
    EXPECT_EQ(settings.paperLength, 66);
    EXPECT_EQ(settings.bottomMargin, 8);
    EXPECT_EQ(settings.mouseSensitivity, 50);
    EXPECT_EQ(settings.limits.longestComment, 64);
    // Archives and graphics on, self-extracting, fonts, sound, movies off.
    EXPECT_EQ(settings.extensionValues[9], 1);   // A??
    EXPECT_EQ(settings.extensionValues[17], 0);  // EXE ARJ
    EXPECT_EQ(settings.extensionValues[30], 0);  // WAV
    EXPECT_EQ(settings.extensionValues[35], 1);  // R??
    set_default_settings();  // again: the list is not doubled
    EXPECT_EQ(settings.exceptionList.count(), 1u);
}

}  // namespace
