#pragma once

#include <cstddef>
#include <string_view>

struct FileRecord;

// The one rule by which a text found while indexing (an archive or member
// comment, FILE_ID.DIZ, a DESCRIPT.ION line, a sound file's text) is offered
// to a record as its comment. The text is cut at `length`, its runs of
// blanks collapsed, cut to the longest comment and trimmed; an empty result
// does nothing. A record with a different comment gets the two-comments
// question unless "Always Use FILE_ID.DIZ contents if available" is on.
// Answers 0 (done, whatever was chosen) or 1 (memory ran out while storing:
// the record is then left without a comment).
int merge_comment(const char* text, std::size_t length, FileRecord& record);
int merge_comment(std::string_view text, FileRecord& record);
