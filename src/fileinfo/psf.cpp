#include <cstring>
#include <string>
#include <vector>

#include "catalogue/helpers.h"
#include "catalogue/shared.h"
#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int MAX_LINES = 100;

// The font's full name from the first "/FullName (...)" line among the
// first lines of the file (a PFB's binary segment header is just part of
// its first line).
bool describe(InfoReader& in, std::string& out)
{
    std::vector<char> line(LINE_BUFFER_SIZE);
    for (int i = 0; i < MAX_LINES; ++i) {
        if (!read_line(line.data(), line.size(), in.file(), false))
            return false;
        if (std::strncmp(line.data(), "/FullName", 9) != 0)
            continue;
        const char* open = std::strchr(line.data(), '(');
        if (!open)
            return false;
        ++open;
        while (*open == ' ')
            ++open;
        const char* close = std::strchr(open, ')');
        if (!close)
            return false;
        std::string name(open, close);
        trim_trailing_blanks(name);
        out = name + " postscript font";
        return true;
    }
    return false;
}

}  // namespace

int psfadd(const char* pattern, const char* name, int)
{
    return describe_file("psfadd", " is corrupted or not a postscript font\n", pattern, name, describe, MemoryCheck::None);
}
