#include "indexing/descript.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/file.h"

namespace {

// Lines are read through a window of this many bytes; a longer line is
// read on to its end, but its description stays within the window.
constexpr std::size_t WINDOW = 134;

constexpr char CTRL_Z = 0x1A;
constexpr char EXTENDED = 0x04;  // 4DOS puts extended information after it

struct DescriptionLine {
    std::string name;
    std::string ext;
    std::string description;
    bool matchable = false;  // a blank within the first 13 characters
};

bool ends_line(char c)
{
    return c == '\n' || c == '\r';
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Reads the line at `offset`; `offset` becomes the next line's, or -1 when
// this was the last. False when there is no line.
bool read_description_line(DosFile& file, int32_t& offset, std::size_t longest, DescriptionLine& line)
{
    if (offset < 0)
        return false;
    if (!file.buffered_seek(offset, FROM_START))
        return false;
    char window[WINDOW];
    std::size_t got = file.read(window, WINDOW);
    if (got == 0)
        return false;

    line = DescriptionLine();
    std::size_t name_end = 0, ext_start = 0, desc_start = 0;
    bool dotted = false;
    std::size_t i = 0;
    for (; i < got && i < 13; ++i) {
        char c = window[i];
        if (ends_line(c) || c == CTRL_Z || c == EXTENDED)
            break;
        if (c == '.') {
            if (!dotted)
                name_end = i;
            dotted = true;
            ext_start = i + 1;
        } else if (c == ' ') {
            if (!dotted)
                name_end = i;
            line.matchable = true;
            desc_start = i + 1;
            break;
        }
    }
    std::size_t p = 0;
    if (line.matchable) {
        line.name = upper(std::string(window, name_end));
        if (dotted)
            line.ext = upper(std::string(window + ext_start, i - ext_start));
        p = desc_start;
        while (p < got && !ends_line(window[p]) && window[p] != CTRL_Z && window[p] != EXTENDED)
            ++p;
        line.description.assign(window + desc_start, p - desc_start);
        if (line.description.size() > longest)
            line.description.resize(longest);
    }

    // The end of the line: on from the description's end, beyond the window
    // when the line is longer (the file is positioned right after it).
    const int64_t window_end = offset + static_cast<int64_t>(got);
    int64_t at = offset + static_cast<int64_t>(p);
    auto next = [&]() -> int {
        int c;
        if (at < window_end)
            c = static_cast<unsigned char>(window[at - offset]);
        else if (got < WINDOW)
            return -1;
        else
            c = file.get_byte();
        if (c >= 0)
            ++at;
        return c;
    };
    for (;;) {
        int c = next();
        if (c < 0 || c == CTRL_Z) {
            offset = -1;
            return true;
        }
        if (!ends_line(static_cast<char>(c)))
            continue;
        // A pair of line ends (CR LF, LF CR, or two of one) is one.
        int second = next();
        if (second < 0) {
            offset = -1;
        } else {
            int64_t start = second == '\n' || second == '\r' ? at : at - 1;
            offset = start > INT32_MAX ? -1 : static_cast<int32_t>(start);
        }
        return true;
    }
}

// Splits a subdirectory's name as the lines are split, so that a name with
// a dot is compared part by part too.
void split_name(const std::string& whole, std::string& name, std::string& ext)
{
    std::size_t dot = whole.find('.');
    name = upper(whole.substr(0, dot));
    ext = dot == std::string::npos ? std::string() : upper(whole.substr(dot + 1));
}

}  // namespace

int apply_descriptions(const char* dir_path, unsigned start, const char* subdir_name)
{
    if (!settings.extractDescriptionFiles)
        return 0;
    DosFile file;
    if (!file.open(std::string(dir_path) + "DESCRIPT.ION", OpenMode::Read))
        return 0;
    bool subdir_call = subdir_name != nullptr && subdir_name[0] != 0;
    std::string sub_name, sub_ext;
    if (subdir_call)
        split_name(subdir_name, sub_name, sub_ext);
    std::size_t longest = catalogue_limits().longestComment;
    int32_t offset = 0;
    DescriptionLine line;
    while (read_description_line(file, offset, longest, line)) {
        if (!line.matchable || line.description.empty())
            continue;
        FileRecord* target = nullptr;
        if (subdir_call) {
            if (line.name == sub_name && line.ext == sub_ext)
                target = &file_at(catalogue.fileCount);
        } else {
            for (unsigned i = start; i < catalogue.fileCount; ++i) {
                FileRecord& rec = file_at(i);
                if (!rec.is_member() && line.name == rec.name && line.ext == rec.ext) {
                    target = &rec;
                    break;
                }
            }
        }
        if (!target)
            continue;
        if (!target->comment.assign(line.description)) {
            file.close();
            stop_requested = 1;
            show_message("Out of memory while processing 4/NDOS descriptions");
            return 1;
        }
        if (subdir_call)
            break;
    }
    return 0;
}
