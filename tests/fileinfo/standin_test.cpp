// TEMPORARY stand-ins (weak) for routines of the scan and of the comment
// merge that are not on main yet; the real definitions replace them.

#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "editing/comment_merge.h"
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
    // Only the answer 1 counts as consent.
    return ask_yes_no(1) == 1;
}

// The pattern is a directory prefix that may end in "*.*": "C:\DOCS\*.*" with "A.TXT" gives
// "C:\DOCS\A.TXT" and a directory length of 8. Path and length are stored before the open, so
// after a failure they describe the file that was tried.
__attribute__((weak)) bool open_scanned_file(const char* pattern, const char* name, DosFile& file)
{
    std::string p = pattern;
    if (p.size() >= 3 && p.compare(p.size() - 3, 3, "*.*") == 0)
        p.resize(p.size() - 3);
    standin_dir_length = static_cast<int>(p.size());
    standin_path = p + name;
    if (!file.open(standin_path, OpenMode::Read)) {
        put_text("\vUnable to open " + standin_path + "\n");
        return false;
    }
    return true;
}

__attribute__((weak)) const char* scanned_file_path()
{
    // The pointer goes into standin_path and holds only until the next open_scanned_file.
    return standin_path.c_str();
}

__attribute__((weak)) int scanned_dir_length()
{
    return standin_dir_length;
}

// Trailing blanks are dropped, and a text of nothing but blanks counts as success. A comment
// already present is kept without a question; 1 is returned only when assign fails.
__attribute__((weak)) int merge_comment(const char* text, std::size_t length, FileRecord& record)
{
    std::string t(text, length);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return 0;
    if (!record.comment.present())
        return record.comment.assign(t) ? 0 : 1;
    return 0;
}
