// TEMPORARY stand-ins for the query and opening of the reader contract, until
// indexing/extensions.cpp is on main. Weak, so the real ones win the moment
// they are linked; this file goes then.
#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"

namespace {
std::string standin_path;
int standin_dir_length = 0;
}  // namespace

__attribute__((weak)) bool ask_extract(const char* name)
{
    if (!settings.askBeforeExtracting)
        return true;
    put_text(std::string("Extract file/comment info from ") + name + "? ");
    return ask_yes_no(1) != 0;
}

__attribute__((weak)) bool open_scanned_file(const char* pattern, const char* name, DosFile& file)
{
    std::string dir = pattern;
    if (dir.size() >= 3 && dir.compare(dir.size() - 3, 3, "*.*") == 0)
        dir.resize(dir.size() - 3);
    standin_path = dir + name;
    standin_dir_length = static_cast<int>(dir.size());
    if (file.open(standin_path, OpenMode::Read))
        return true;
    put_text("\vUnable to open " + standin_path + "\n");
    return false;
}

__attribute__((weak)) const char* scanned_file_path()
{
    return standin_path.c_str();
}

__attribute__((weak)) int scanned_dir_length()
{
    return standin_dir_length;
}

// TEMPORARY stand-in for the comment merge (editing/comment_merge.cpp) until
// it is on main: stores the cleaned text when the record has no comment.
#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "editing/comment_merge.h"

__attribute__((weak)) int merge_comment(const char* text, std::size_t length, FileRecord& record)
{
    std::string t(text, length);
    t = t.substr(0, t.find('\0'));
    collapse_blanks(t);
    t = t.substr(0, catalogue_limits().longestComment);
    trim_trailing_blanks(t);
    if (t.empty() || record.comment)
        return 0;
    return record.comment.assign(t) ? 0 : 1;
}
