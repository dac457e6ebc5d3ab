#include "editing/comment_merge.h"

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"

namespace {

// How much of each comment the question shows.
constexpr std::size_t SHOWN_LENGTH = 75;
// The question's lines, up to its prompt.
constexpr int QUESTION_ROWS = 6;

std::string record_name(const FileRecord& r)
{
    return std::string(r.name) + "." + r.ext;
}

// Answers the key of the choice: '1' to '4', or ESC.
KeyCode ask_which(const FileRecord& record, std::string_view present, std::string_view found)
{
    std::string q = "\nThere are two possible comments for " + record_name(record);
    if (record.is_member() && record.parent < catalogue.fileCount)
        q += " in " + record_name(file_at(record.parent));
    q += "\n1. ";
    q += present.substr(0, SHOWN_LENGTH);
    q += "\n2. ";
    q += found.substr(0, SHOWN_LENGTH);
    q += "\n3. Discard both\n4. Stop asking\n";
    // On the full-screen method the running output scrolls in the rows
    // below the menu box; when they are fewer than the question needs, its
    // first line, the one that names the file, would scroll away before
    // the answer. The question then gets the screen; the menu is drawn
    // again when it is next shown.
    if (console.method != METHOD_DOS && console.scroll_top > 0 && console.rows - console.scroll_top < QUESTION_ROWS)
        clear_screen();
    put_text(q);
    for (;;) {
        put_text("Enter selection 1,2,3,4 or \fESC\t: ");
        KeyCode key = get_key();
        if ((key >= '1' && key <= '4') || key == KC_ESC) {
            put_text("\n");
            return key;
        }
        show_message("What?", MSG_NO_WAIT);
        put_text("\n");
    }
}

}  // namespace

int merge_comment(const char* text, std::size_t length, FileRecord& record)
{
    // A terminator inside ends the text, as it would have in a C string.
    const char* nul = std::char_traits<char>::find(text, length, '\0');
    std::string found(text, nul ? static_cast<std::size_t>(nul - text) : length);
    collapse_blanks(found);
    std::size_t longest = catalogue_limits().longestComment;
    if (found.size() > longest)
        found.resize(longest);
    trim_trailing_blanks(found);
    if (found.empty())
        return 0;

    if (!record.comment.present()) {
        catalogue.dirty = true;
        return record.comment.assign(found) ? 0 : 1;
    }
    if (record.comment.view() == found)
        return 0;

    if (!settings.alwaysUseFileIdDiz) {
        switch (ask_which(record, record.comment.view(), found)) {
        case '1':
            return 0;
        case '2':
            break;
        case '4':
            settings.alwaysUseFileIdDiz = 1;
            break;
        case '3':
            record.comment.reset();
            catalogue.dirty = true;
            return 0;
        default:  // Esc
            stop_requested = 1;
            record.comment.reset();
            catalogue.dirty = true;
            return 0;
        }
    }
    catalogue.dirty = true;
    return record.comment.assign(found) ? 0 : 1;
}

int merge_comment(std::string_view text, FileRecord& record)
{
    return merge_comment(text.data(), text.size(), record);
}
