// Feeds arbitrary bytes to the text helpers that see outside data (archive
// comments, description files, typed names) and checks what they promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/helpers.h"
#include "selection/filespec.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The bytes that may remain after collapse_blanks, apart from the blank. The parameter is unsigned
// so that bytes from 0x80 up compare as positive values even where char is signed.
bool printable(unsigned char c)
{
    return (c >= 0x21 && c <= 0x7E) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xFE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t width = data[0] % 80;
    // size is at least 2 here, so the divisor is never zero. split runs from 0 to size - 2, which
    // is the length of text.
    const std::size_t split = data[1] % (size - 1);
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string cstr = text.substr(0, text.find('\0'));

    // collapse_blanks: never longer, no leading blank, at most two blanks
    // in a row, only printables and blanks left.
    std::string collapsed = cstr;
    collapse_blanks(collapsed);
    check(collapsed.size() <= cstr.size());
    check(collapsed.empty() || collapsed[0] != ' ');
    check(collapsed.find("   ") == std::string::npos);
    for (char c : collapsed)
        check(c == ' ' || printable(static_cast<unsigned char>(c)));

    // wrap_words: only blanks become line feeds.
    std::string wrapped = cstr;
    wrap_words(wrapped, width);
    check(wrapped.size() == cstr.size());
    for (std::size_t i = 0; i < cstr.size(); ++i)
        check(wrapped[i] == cstr[i] || (cstr[i] == ' ' && wrapped[i] == '\n'));

    std::string cleaned = cstr;
    clean_line(cleaned);
    check(cleaned.find_first_of("\r\n\xFF") == std::string::npos);

    std::string pattern = cstr.substr(0, split);
    // cstr ends at the first NUL and can be shorter than split. substr throws for a start past the
    // end, hence the test, while the count in the line above is simply cut.
    std::string target = split < cstr.size() ? cstr.substr(split) : std::string();
    (void)wild_match(pattern.c_str(), target.c_str());
    (void)contains_text(pattern.c_str(), target.c_str());
    FileSpec spec;
    split_file_spec(cstr, spec);
    check(std::strlen(spec.name) <= 8 && std::strlen(spec.ext) <= 3);
    (void)number_after(text);

    PathParts parts;
    split_path(cstr, parts);
    check(parts.drive.size() <= 2 && parts.dir.size() <= 64 && parts.name.size() <= 8 && parts.ext.size() <= 4);
    (void)merge_path(pattern, target);
    check(last_separator(text, width) <= text.size());

    char name[12] = {};
    std::strncpy(name, pattern.c_str(), 11);
    // Eleven blanks fill the limit alone, so any byte before them already asks for more than fits.
    append_bounded(11, name, {target, "           "});
    check(std::strlen(name) <= 11);

    char buffer[13] = {};
    std::strncpy(buffer, cstr.c_str(), 12);
    // end runs from 1 to 12 and the position from 0 to 12, so the position can lie past end: width
    // 25 gives end 2 and position 12.
    std::size_t end = 1 + width % 12;
    insert_char(buffer, 'x', width % 13, end);
    check(buffer[12] == 0);
    return 0;
}
