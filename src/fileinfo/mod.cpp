#include <cstring>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr std::size_t TITLE_LENGTH = 20;
constexpr std::size_t SAMPLE_NAME_LENGTH = 22;

std::string field(const uint8_t* bytes, std::size_t length)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, length));
}

}  // namespace

// A module's song title and first sample name become the record's comment;
// a module has no description.
int modadd(const char* pattern, const char* name, int)
{
    InfoReader in("modadd", " is corrupted or not a mod file\n");
    if (int status = in.open(pattern, name))
        return status;
    uint8_t h[TITLE_LENGTH + SAMPLE_NAME_LENGTH];
    if (!in.read_exact(h, sizeof h))
        return in.reject();
    // A program that happens to carry the extension.
    if (h[0] == 'M' && h[1] == 'Z')
        return READER_DECLINED;
    std::string text = field(h, TITLE_LENGTH) + " " + field(h + TITLE_LENGTH, SAMPLE_NAME_LENGTH);
    return in.offer_comment(text.c_str(), text.size());
}
