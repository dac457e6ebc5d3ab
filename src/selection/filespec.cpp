/*
 * Keeps name and extension patterns in a singly linked list and decides whether a file fits them.
 * Typed text goes through split_file_spec() into two patterns, append() cuts and stores them at
 * the end of the list, and matches() later tries the entries in order until one fits in both
 * parts. The comparison folds only the file's side to upper case, so patterns must be upper case
 * already; append() and split_file_spec() see to that.
 */
#include "selection/filespec.h"

#include <new>

#include "catalogue/catalogue.h"

namespace {

// Only ASCII a to z change; bytes from 128 up pass through unchanged, whatever the locale.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Keeps one byte of `room` for the terminator, so room 9 copies at most 8 characters, and `room`
// must be at least 1. A NUL inside the view ends the copy too.
void copy_cut(char* dest, std::size_t room, std::string_view text)
{
    std::size_t n = 0;
    for (; n < text.size() && n + 1 < room && text[n] != 0; ++n)
        dest[n] = upper(text[n]);
    dest[n] = 0;
}

}  // namespace

FileSpecList& FileSpecList::operator=(FileSpecList&& other) noexcept
{
    // Without this test a self-assignment would free the very nodes it is meant to keep.
    if (this != &other) {
        clear();
        head_ = other.head_;
        // Only one list may own the chain, or both destructors would free it.
        other.head_ = nullptr;
    }
    return *this;
}

std::size_t FileSpecList::count() const
{
    std::size_t n = 0;
    for (const FileSpec* s = head_; s; s = s->next)
        ++n;
    return n;
}

FileSpec* FileSpecList::append(std::string_view name, std::string_view ext)
{
    FileSpec* node = new (std::nothrow) FileSpec;
    if (!node)
        return nullptr;
    copy_cut(node->name, sizeof node->name, name);
    copy_cut(node->ext, sizeof node->ext, ext);
    // Walks the links instead of the nodes, so an empty list, where the link is head_ itself,
    // needs no case of its own.
    FileSpec** link = &head_;
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

FileSpec* FileSpecList::append_spec(std::string_view text)
{
    FileSpec spec;
    split_file_spec(text, spec);
    return append(spec.name, spec.ext);
}

void FileSpecList::clear()
{
    while (head_) {
        FileSpec* next = head_->next;
        delete head_;
        head_ = next;
    }
}

void FileSpecList::drop_first()
{
    if (FileSpec* gone = head_) {
        head_ = gone->next;
        delete gone;
    }
}

void FileSpecList::remove_deleted()
{
    FileSpec** link = &head_;
    while (*link) {
        // After a removal `link` stays put: it already leads to the following node, which may be a
        // deleted entry too.
        if ((*link)->deleted()) {
            FileSpec* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            link = &(*link)->next;
        }
    }
}

bool FileSpecList::matches(const char* name, const char* ext) const
{
    for (const FileSpec* s = head_; s; s = s->next)
        if (spec_matches(*s, name, ext))
            return true;
    return false;
}

bool contains_text(const char* needle, const char* text)
{
    if (!needle || !text || !*text)
        return false;
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* n = needle;
        while (*n && *t && upper(*t) == *n) {
            ++n;
            ++t;
        }
        if (!*n)
            return true;
    }
    return false;
}

bool wild_match(const char* pattern, const char* text)
{
    if (!pattern || !text)
        return false;
    if (pattern[0] == '*' && pattern[1] != 0)
        return contains_text(pattern + 1, text);
    for (;; ++pattern) {
        char p = *pattern;
        if (p == '*')
            return true;
        char t = upper(*text);
        if (p == 0)
            return t == 0;
        if (p == '?') {
            // "?" also matches the end of the text: AB? matches AB.
            if (t != 0)
                ++text;
            continue;
        }
        if (p != t)
            return false;
        // Here p equals t and is not 0, so the text has not ended and this step stays within it.
        ++text;
    }
}

void split_file_spec(std::string_view text, FileSpec& out)
{
    out.name[0] = 0;
    out.ext[0] = 0;
    std::size_t i = 0;
    std::size_t n = 0;
    bool star = false;
    // Reading beyond the view gives NUL, so its end and an embedded NUL stop the loops below
    // alike.
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) != 0 && at(i) != '.' && n < 8) {
        if (at(i) == '*')
            star = true;
        out.name[n++] = upper(at(i));
        ++i;
    }
    out.name[n] = 0;
    if (n == 8 && at(i) == '*') {  // a star as 9th character
        star = true;
        ++i;
    }
    bool dot = false;
    // Skips what is left of an overlong name up to the dot; for LONGFILENAME.DOC that is NAME.
    while (at(i) != 0) {
        if (at(i) == '.') {
            dot = true;
            ++i;
            break;
        }
        ++i;
    }
    if (dot) {
        std::size_t e = 0;
        while (e < 3 && at(i) != 0) {
            out.ext[e++] = upper(at(i));
            ++i;
        }
        out.ext[e] = 0;
    } else if (star) {
        // Only without a dot does the star cover the extension: "ABC*." keeps an empty one.
        out.ext[0] = '*';
        out.ext[1] = 0;
    }
}

bool spec_matches(const FileSpec& spec, const char* name, const char* ext)
{
    return wild_match(spec.name, name) && wild_match(spec.ext, ext);
}

std::size_t count_spec_list(const FileSpecList& list) { return list.count(); }

void free_spec_list(FileSpecList& list) { list.clear(); }

void remove_deleted_specs(FileSpecList& list) { list.remove_deleted(); }

FileSpecList copy_spec_list(FileSpecList& list)
{
    FileSpecList copy;
    // Each old node goes as soon as its copy exists, so the list never needs
    // room for two full copies. Should memory run out, the entries not yet
    // copied stay in `list`.
    while (FileSpec* node = list.first()) {
        if (!copy.append(node->name, node->ext))
            break;
        list.drop_first();
    }
    return copy;
}

bool spec_list_matches(const FileSpecList& list, const FileRecord& record)
{
    return list.matches(record.name, record.ext);
}
