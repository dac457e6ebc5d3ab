/*
 * Finds a catalogued file on the disk in the first indexing drive and pages through its text. The
 * drive must be ready and its label must match the catalogue before the path is put together from
 * the drive, the parent directory and the name. After that the stream's position is the only
 * record of progress: going on simply reads further, and HOME sets the rewind flag, which the next
 * round of the page loop turns into a seek to the start.
 */
#include "console/viewer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/ready.h"
#include "platform/file.h"

namespace {

constexpr int TEXT_TOP = 14;

void viewer_prompt(const char* text)
{
    goto_xy(10, console.rows - 1);
    select_attribute(ATTR_HIGHLIGHT);
    put_text(text);
    select_attribute(ATTR_NORMAL);
    clear_to_eol();
}

// A line longer than the text area fills the buffer, and the line reader
// gives its last byte way to the terminator. Unless that byte was the line's
// own end, it goes back to start the next screen line, so that no character
// of a long line is lost.
void keep_cut_byte(DosFile& stream, bool strip)
{
    // With the 80-byte buffer, a long first line leaves the stream at 80 with 79 characters kept.
    // Byte 79 is read again: an 'x' puts the stream back to 79 so the next screen line starts with
    // it, while a newline leaves it at 80, as going back would add an empty line. The mask matters
    // because a stripped 0x8A is a newline too.
    const int64_t after = stream.tell();
    if (!stream.seek(after - 1, FROM_START))
        return;
    int c = stream.get_byte();
    if (c >= 0 && strip)
        c &= 0x7F;
    if (c == '\n')
        stream.seek(after, FROM_START);
    else
        stream.seek(after - 1, FROM_START);
}

}  // namespace

void view_file(int file_index)
{
    if (file_index < 0 || file_index >= catalogue.fileCount)
        return;
    const FileRecord& file = file_at(static_cast<unsigned>(file_index));
    if (file.is_member()) {
        show_message("Sorry, viewing member of archive members not implemented", MSG_BOTTOM | MSG_NO_BEEP);
        return;
    }
    const std::string root = drive_root(settings.firstIndexingDrive);
    if (Readychk(root.c_str()) != 0)
        return;
    std::string label;
    // The disk is refused only on a proven mismatch; when no label can be read or the disk number
    // is out of range, viewing goes on.
    if (read_label(root.c_str(), 0, label) && file.disk() < catalogue.diskCount
        && label != disk_at(file.disk()).name) {
        show_message("Wrong disk, label is " + label, MSG_BOTTOM | MSG_NO_BEEP);
        return;
    }

    std::string path = root.substr(0, 2);
    if (file.parent != 0 && file.parent < catalogue.subdirCount)
        path += std::string(subdir_at(file.parent).path.view()) + "\\";
    else
        path += "\\";
    path += file.name;
    // The dot is added only with an extension, so a bare name stays "README" and not "README.".
    if (file.ext[0])
        path += std::string(".") + file.ext;

    DosFile stream;
    if (!stream.open(path, OpenMode::Read)) {
        show_message("File " + path + " not found", MSG_BOTTOM | MSG_NO_BEEP);
        return;
    }

    // Rows 14 to rows - 2 on a screen of 17 rows or more; a smaller
    // terminal still gets at least one line per page.
    const int top = std::max(0, std::min(TEXT_TOP, console.rows - 3));
    // With 25 rows, top is 14, last_row 23 and per_page 9; with 10 rows they are 7, 8 and 1. The
    // bottom row stays free for the prompt.
    const int last_row = std::max(top, console.rows - 2);
    const int per_page = std::max(1, console.rows - 16);
    const bool strip = settings.stripHighBit != 0;
    bool rewind = true;
    for (;;) {
        if (rewind) {
            stream.seek(0, FROM_START);
            rewind = false;
        }
        clear_rows(top, last_row);
        goto_xy(0, top);
        bool at_end = false;
        for (int shown = 0; shown < per_page; ++shown) {
            char line[80];
            line[0] = 0;
            const int64_t start = stream.tell();
            bool more = read_line(line, sizeof line, stream, strip);
            if (more && stream.tell() - start == static_cast<int64_t>(sizeof line))
                keep_cut_byte(stream, strip);
            // Nothing read at the end of the file is no line. Text without a final newline is
            // still shown and ends the page at the second test of more.
            if (!more && line[0] == 0) {
                at_end = true;
                break;
            }
            std::size_t len = std::strlen(line);
            if (len > 0 && line[len - 1] == '\r')
                line[len - 1] = 0;
            collapse_blanks(line);
            put_line(line);
            if (!more) {
                at_end = true;
                break;
            }
        }
        if (at_end) {
            viewer_prompt("At end-of-file, HOME for top-of-file or F10 to return");
            // There is nothing to continue to here, so keys other than F10 and HOME are ignored.
            for (;;) {
                KeyCode key = get_key();
                if (key == KC_F10)
                    return;
                if (key == KC_HOME) {
                    rewind = true;
                    break;
                }
            }
            continue;
        }
        viewer_prompt("HOME for top-of-file, F10 to return, any other to continue");
        KeyCode key = get_key();
        if (key == KC_F10)
            return;
        if (key == KC_HOME)
            rewind = true;
    }
}
