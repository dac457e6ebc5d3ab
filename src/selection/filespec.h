#pragma once

// File specifications (a name pattern and an extension pattern) and the one
// wildcard rule of the system.

#include <cstddef>
#include <string_view>

struct FileRecord;

struct FileSpec {
    char name[9] = {};  // upper case, at most 8 characters
    char ext[4] = {};   // upper case, at most 3 characters
    FileSpec* next = nullptr;  // owned by the list

    // A deleted entry of the list editor: both texts empty.
    bool deleted() const { return name[0] == 0 && ext[0] == 0; }
};

// A singly linked list of FileSpec in entry order. An empty list has no node
// at all. The list owns its nodes; move-only.
class FileSpecList {
public:
    FileSpecList() = default;
    ~FileSpecList() { clear(); }
    FileSpecList(FileSpecList&& other) noexcept : head_(other.head_) { other.head_ = nullptr; }
    FileSpecList& operator=(FileSpecList&& other) noexcept;
    FileSpecList(const FileSpecList&) = delete;
    FileSpecList& operator=(const FileSpecList&) = delete;

    FileSpec* first() const { return head_; }
    bool empty() const { return head_ == nullptr; }
    std::size_t count() const;
    // Appends a copy of the patterns (cut to 8 and 3); nullptr when memory ran out.
    FileSpec* append(std::string_view name, std::string_view ext);
    // Splits NAME.EXT with split_file_spec and appends it.
    FileSpec* append_spec(std::string_view text);
    void clear();
    // Frees the first entry.
    void drop_first();
    // Removes the entries with both texts empty.
    void remove_deleted();
    // True when some entry's name pattern matches `name` and its extension
    // pattern matches `ext`.
    bool matches(const char* name, const char* ext) const;

private:
    FileSpec* head_ = nullptr;
};

// True when the text matches the upper-case pattern (text characters are
// upper-cased). Absent pattern or text: false. "*X..." at the start: the rest
// is searched for anywhere in the text, literally. Otherwise "*" ends the
// match with true, "?" matches any character or the end of the text.
bool wild_match(const char* pattern, const char* text);

// True when `needle` occurs in the upper-cased text. An empty needle is in any
// non-empty text; an empty or absent text contains nothing.
bool contains_text(const char* needle, const char* text);

// Splits typed NAME.EXT text into upper-case name and extension patterns:
// "*" gives * and *; "ABC*" gives ABC* and *; "ABC" gives ABC and an empty
// extension; "LONGFILENAME.DOC" gives LONGFILE and DOC.
void split_file_spec(std::string_view text, FileSpec& out);

// A FileSpec matches a record when both patterns match.
bool spec_matches(const FileSpec& spec, const char* name, const char* ext);

// ---- list helpers of the list editor ------------------------------------
std::size_t count_spec_list(const FileSpecList& list);
void free_spec_list(FileSpecList& list);
void remove_deleted_specs(FileSpecList& list);
// A new list with copies of the entries; the old entries are freed one by one
// as they are copied (so the old list ends empty).
FileSpecList copy_spec_list(FileSpecList& list);
bool spec_list_matches(const FileSpecList& list, const FileRecord& record);
