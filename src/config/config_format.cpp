// The configuration file format: positional sections, each closed by a 0
// byte so that a shorter file (an older release) or a longer one (a newer
// release) still reads.

#include <cstring>
#include <string>

#include "config/config_file.h"
#include "config/line_io.h"
#include "platform/file.h"

namespace {

// The reader compares only the first 8 of these 9 characters, so a file whose ninth character
// differs is still accepted.
constexpr const char* CONFIG_MAGIC = "KTGCONfig";

// Any byte other than Y or M counts as No, so an unknown letter never fails the read.
uint16_t value_of_byte(int b)
{
    if (b == 'Y')
        return 1;
    if (b == 'M')
        return 2;
    return 0;
}

// Inverse of value_of_byte for 0, 1 and 2; any larger value is written as N and reads back as 0.
char byte_of_value(uint16_t v)
{
    if (v == 1)
        return 'Y';
    if (v == 2)
        return 'M';
    return 'N';
}

// Skips bytes up to and including the next 0 byte.
bool skip_to_zero(ByteReader& r)
{
    for (;;) {
        int b = r.get();
        if (b < 0)
            return false;
        if (b == 0)
            return true;
    }
}

// Reads one value section of `count` entries closed by a 0 byte.
template <typename Slot>
bool read_flag_section(ByteReader& r, int count, Slot slot)
{
    for (int i = 0; i < count; ++i) {
        int b = r.get();
        if (b < 0)
            return false;
        // With 50 values in the file and a count of 52, the 0 byte turns up at i = 50, and entries
        // 50 and 51 stay as the caller had them.
        if (b == 0)
            return true;  // an older file: the rest keep their values
        slot(i) = value_of_byte(b);
    }
    // This is also needed when the counts match: the closing 0 byte is still unread then and would
    // be taken for the start of the next section.
    return skip_to_zero(r);  // a newer file: surplus values are skipped
}

// Entries are pairs of lines, name then extension, with room for 8 and 3 characters plus the line
// feed. The old list is dropped first, so a read that fails midway leaves only the entries taken
// so far.
bool read_list(ByteReader& r, FileSpecList& list, bool* out_of_memory)
{
    list.clear();
    std::string name, ext;
    for (;;) {
        if (!r.read_line(name, 9) || !r.read_line(ext, 4))
            return false;
        // Only a pair of empty lines ends the list; an entry with just one part empty is kept.
        if (name.empty() && ext.empty())
            return true;
        if (!list.append(name, ext) && out_of_memory)
            *out_of_memory = true;
    }
}

void put_list(std::string& out, const FileSpecList& list)
{
    for (const FileSpec* e = list.first(); e; e = e->next) {
        // Both empty would read back as the end of the list.
        if (e->name[0] == 0 && e->ext[0] == 0)
            continue;
        put_line_text(out, e->name, 8);
        put_line_text(out, e->ext, 3);
    }
    // An empty name and an empty extension, the end mark read_list looks for. An empty list is
    // just these two bytes.
    out += "\n\n";
}

}  // namespace

// Sections have no names or lengths, so the order of the steps here is the format and must match
// write_configuration_stream exactly. Values go straight into `s` as they arrive.
int read_configuration(DosFile& in, Settings& s, bool* yes_no_done, bool* out_of_memory)
{
    ByteReader r(in);
    std::string line;
    if (yes_no_done)
        *yes_no_done = false;

    if (!r.read_line(line, 10))
        return CONFIG_READ_SHORT;
    // A line shorter than 8 characters also compares unequal, so it gives the bad-magic result.
    if (line.compare(0, 8, std::string(CONFIG_MAGIC, 8)) != 0)
        return CONFIG_READ_BAD_MAGIC;

    char drives[3];
    // The three letters stand together without a line feed. They pass through a local array so
    // that a short read changes none of them.
    if (!r.read(drives, 3))
        return CONFIG_READ_SHORT;
    s.firstIndexingDrive = drives[0];
    s.secondIndexingDrive = drives[1];
    s.labelingDrive = drives[2];

    for (auto& macro : s.macros) {
        // The limit counts the line feed: 22 characters and the line feed make 23 bytes, so a
        // full-length macro leaves nothing behind for the next one.
        if (!r.read_line(line, MACRO_LENGTH + 1))
            return CONFIG_READ_SHORT;
        macro = line;
    }

    if (!read_flag_section(r, YES_NO_COUNT, [&](int i) -> uint16_t& { return yes_no_setting(s, i); }))
        return CONFIG_READ_SHORT;
    if (yes_no_done)
        *yes_no_done = true;

    if (!read_flag_section(r, EXTENSION_COUNT,
                           [&](int i) -> uint16_t& { return s.extensionValues[static_cast<std::size_t>(i)]; }))
        return CONFIG_READ_SHORT;

    // Each number is a nonzero marker byte followed by two value bytes. The marker is needed
    // because a value may itself contain 0 bytes: 66 is stored as 0x42 0x00. Numbers past
    // NUMERIC_COUNT are still consumed, to stay in step, but dropped.
    for (int i = 0;; ++i) {
        int b = r.get();
        if (b < 0)
            return CONFIG_READ_SHORT;
        if (b == 0)
            break;
        uint16_t v;
        if (!r.read_u16(v))
            return CONFIG_READ_SHORT;
        if (i < NUMERIC_COUNT)
            numeric_setting(s, i) = v;
    }
    // Needs both the Yes/No and the numeric section. Done here rather than at the end, the derived
    // values match the new styles even if a later section fails.
    apply_format_settings(s);

    // The colour section has no closing 0 byte: exactly COLOUR_WORD_COUNT words are expected, so
    // changing that count shifts everything after it.
    for (auto& word : s.colours)
        if (!r.read_u16(word))
            return CONFIG_READ_SHORT;

    if (!read_list(r, s.exceptionList, out_of_memory))
        return CONFIG_READ_SHORT;

    std::string* texts[6] = {&s.autoCategoryString, &s.indexingStartsFrom, &s.selectionList,
                             &s.sortKeys, &s.commentEditorCommand, &s.commentEditorTempFile};
    // Entry i belongs to texts[i]; the extra 1 is for the line feed.
    const std::size_t limits[6] = {AUTO_CATEGORY_LENGTH + 1, START_DIRECTORY_LENGTH + 1,
                                   SELECTION_LIST_LENGTH + 1, SORT_KEYS_LENGTH + 1,
                                   EDITOR_COMMAND_LENGTH + 1, EDITOR_TEMP_FILE_LENGTH + 1};
    for (int i = 0; i < 6; ++i) {
        if (!r.read_line(line, limits[i]))
            return CONFIG_READ_SHORT;
        *texts[i] = line;
    }

    if (!read_list(r, s.inclusionList, out_of_memory))
        return CONFIG_READ_SHORT;
    if (!read_list(r, s.exclusionList, out_of_memory))
        return CONFIG_READ_SHORT;
    return CONFIG_READ_OK;
}

// Builds the whole file in memory and hands it over in a single write. Each length limit must be
// one less than the size read_configuration passes to read_line for the same text.
bool write_configuration_stream(DosFile& out, const Settings& s)
{
    std::string b;
    b.reserve(1024);
    b += CONFIG_MAGIC;
    b += '\n';
    b += s.firstIndexingDrive;
    b += s.secondIndexingDrive;
    b += s.labelingDrive;
    for (const auto& macro : s.macros)
        put_line_text(b, macro, MACRO_LENGTH);

    for (int i = 0; i < YES_NO_COUNT; ++i)
        b += byte_of_value(yes_no_setting(s, i));
    // Appended as a character; the string literal "\0" would add nothing and leave the section
    // open.
    b += '\0';
    for (uint16_t v : s.extensionValues)
        b += byte_of_value(v);
    b += '\0';
    for (int i = 0; i < NUMERIC_COUNT; ++i) {
        // The reader accepts any nonzero byte here.
        b += 'V';
        put_u16(b, numeric_setting(s, i));
    }
    b += '\0';
    for (uint16_t word : s.colours)
        put_u16(b, word);

    put_list(b, s.exceptionList);
    put_line_text(b, s.autoCategoryString, AUTO_CATEGORY_LENGTH);
    put_line_text(b, s.indexingStartsFrom, START_DIRECTORY_LENGTH);
    put_line_text(b, s.selectionList, SELECTION_LIST_LENGTH);
    put_line_text(b, s.sortKeys, SORT_KEYS_LENGTH);
    put_line_text(b, s.commentEditorCommand, EDITOR_COMMAND_LENGTH);
    put_line_text(b, s.commentEditorTempFile, EDITOR_TEMP_FILE_LENGTH);
    put_list(b, s.inclusionList);
    put_list(b, s.exclusionList);
    return out.write(b.data(), b.size());
}

void apply_format_settings()
{
    apply_format_settings(settings);
}

void apply_format_settings(Settings& s)
{
    FormatValues& f = s.format;
    // The out-of-range style is corrected in the settings themselves, so the next save writes 0.
    if (s.dateStyle > 3)
        s.dateStyle = 0;
    switch (s.dateStyle) {
    case 1: case 3: f.dateOrder = {DATE_PART_DAY, DATE_PART_MONTH, DATE_PART_YEAR}; break;
    case 2: f.dateOrder = {DATE_PART_YEAR, DATE_PART_MONTH, DATE_PART_DAY}; break;
    default: f.dateOrder = {DATE_PART_MONTH, DATE_PART_DAY, DATE_PART_YEAR}; break;
    }
    if (s.exportDateStyle > 3)
        s.exportDateStyle = 0;
    f.exportSeparator = s.exportFieldSeparator == 1 ? '\t' : ',';
    // Styles 0 and 1 put slashes between the date parts, 2 and 3 put commas. The order is chosen
    // separately below: style 3 gives day, month, year with commas, style 2 month, day, year with
    // commas.
    f.exportDateSeparator = s.exportDateStyle <= 1 ? '/' : ',';
    if (s.exportDateStyle == 1 || s.exportDateStyle == 3)
        f.exportDateOrder = {DATE_PART_DAY, DATE_PART_MONTH, DATE_PART_YEAR};
    else
        f.exportDateOrder = {DATE_PART_MONTH, DATE_PART_DAY, DATE_PART_YEAR};
    f.exportTimeSeparator = s.timeAsSingleField ? ':' : ',';
    f.exportQuote = s.quoteAllStrings ? "\"" : "";
}
