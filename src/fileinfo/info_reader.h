#pragma once

// What every information reader (pictures, fonts, sounds, movies) does
// around its own format work: ask, open, reject with its own message, store
// the description as the category of the scanned file's record, and turn
// memory trouble into a stopped indexing run.
//
// A reader reads outside data: every field is taken from a buffer that was
// filled completely (read_exact), and counts and offsets only steer seeks
// and bounded loops.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "platform/file.h"

// Longest description kept as a category. The database reads a category
// line with a 255-byte limit; anything longer would not load back.
inline constexpr std::size_t MAX_DESCRIPTION_LENGTH = 254;

// Whether a reader checks the remaining memory after storing (the picture
// readers do, the others do not).
enum class MemoryCheck { After, None };

class InfoReader {
public:
    // `reader_name` names the routine in out-of-memory messages ("gifadd");
    // `message` follows the file's path when it is rejected.
    InfoReader(const char* reader_name, const char* message);
    InfoReader(const InfoReader&) = delete;
    InfoReader& operator=(const InfoReader&) = delete;

    // Asks before extracting and opens the scanned file: READER_DONE to go
    // on, otherwise the status the reader returns.
    int open(const char* pattern, const char* name);

    DosFile& file() { return file_; }
    // The scanned file's record: the last of the file table.
    FileRecord& record();

    // Reads exactly n bytes; false on a short read.
    bool read_exact(void* dest, std::size_t n);
    // Moves by `offset` from the current position; false when that is not
    // possible (before the start of the file).
    bool skip(int64_t offset);
    bool seek_to(int64_t offset);

    // Reports the file as not of the expected format: the directory part of
    // its path, its name and the reader's message on a new line. Answers
    // READER_DAMAGED; the record is left as it was.
    int reject();

    // Makes `description` the record's category (control line breaks become
    // cuts, the text is cut to MAX_DESCRIPTION_LENGTH). Answers READER_DONE,
    // or READER_STOPPED after the out-of-memory message.
    int store(std::string_view description, MemoryCheck check);

    // Offers a text found in the file to the record's comment. READER_DONE,
    // or READER_STOPPED after "Out of memory in " + the reader's name.
    int offer_comment(const char* text, std::size_t length);

private:
    int out_of_memory();

    const char* reader_name_;
    const char* message_;
    std::string name_;
    DosFile file_;
};

// The whole run of a reader whose format work only describes the file:
// ask and open, describe, then reject or store. `describe` reads through the
// reader and fills the description; false means not of the expected format.
using DescribeFn = bool (*)(InfoReader& in, std::string& description);
int describe_file(const char* reader_name, const char* message, const char* pattern,
                  const char* name, DescribeFn describe, MemoryCheck check);

// ---- fields of outside data -------------------------------------------------

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// 2 to the power `bits` in words: the exact number while it fits 64 bits
// (32 bits give 4294967296), otherwise "<bits> bits".
std::string colour_count(unsigned bits);

// The playing time of `bytes` of sound at `rate` samples per second and
// `channels` channels (0 or 1: no division), one byte per sample, rounded
// to tenths, as "%lu.%u". Unsigned 32-bit arithmetic throughout.
std::string playing_time(uint32_t bytes, uint32_t rate, uint32_t channels);
