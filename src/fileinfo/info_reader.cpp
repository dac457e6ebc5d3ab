/*
 * Carries the steps that the format readers share: open() asks and opens, the read and seek
 * helpers report failure as false, and reject() or store() turns the outcome into a status code.
 * open() has to come first, since it keeps the name that reject() prints and opens the file that
 * the helpers read. Running out of memory sets stop_requested and answers READER_STOPPED.
 */
#include "fileinfo/info_reader.h"

#include <cstdio>

#include "console/console.h"
#include "editing/comment_merge.h"
#include "indexing/reader.h"
#include "platform/memory.h"

InfoReader::InfoReader(const char* reader_name, const char* message)
    : reader_name_(reader_name), message_(message)
{
}

int InfoReader::open(const char* pattern, const char* name)
{
    name_ = name;
    if (!ask_extract(name))
        return READER_DECLINED;
    if (!open_scanned_file(pattern, name, file_))
        return READER_OPEN_FAILED;
    return READER_DONE;
}

FileRecord& InfoReader::record()
{
    // The table must hold at least one record: with a count of 0 the unsigned subtraction would
    // wrap to a huge index.
    return file_at(catalogue.fileCount - 1u);
}

bool InfoReader::read_exact(void* dest, std::size_t n)
{
    return file_.read(dest, n) == n;
}

bool InfoReader::skip(int64_t offset)
{
    return file_.buffered_seek(offset, FROM_CURRENT);
}

bool InfoReader::seek_to(int64_t offset)
{
    return offset >= 0 && file_.buffered_seek(offset, FROM_START);
}

int InfoReader::reject()
{
    std::string text(1, MARK_NEW_LINE_UNLESS_AT_0);
    std::string_view path = scanned_file_path() ? scanned_file_path() : "";
    std::size_t dir_length = static_cast<std::size_t>(scanned_dir_length());
    // The length is clamped to the path, so a null path, taken as empty above, simply gives no
    // directory part.
    text += path.substr(0, dir_length <= path.size() ? dir_length : path.size());
    text += name_;
    text += message_;
    put_text(text);
    return READER_DAMAGED;
}

int InfoReader::out_of_memory()
{
    show_message(std::string("Out of memory in ") + reader_name_);
    stop_requested = 1;
    return READER_STOPPED;
}

int InfoReader::store(std::string_view description, MemoryCheck check)
{
    // A name taken from a font may hold anything; a line break in a category
    // would split its line in the database file.
    std::size_t cut = description.find_first_of(std::string_view("\n\r\0", 3));
    if (cut != std::string_view::npos)
        description = description.substr(0, cut);
    if (description.size() > MAX_DESCRIPTION_LENGTH)
        description = description.substr(0, MAX_DESCRIPTION_LENGTH);

    if (!record().category.assign(description))
        return out_of_memory();
    // The category is already stored here, so this file keeps its description even when the run
    // stops.
    if (check == MemoryCheck::After && free_memory() < LOW_MEMORY_THRESHOLD) {
        show_message("Almost out of memory, directory partially processed");
        stop_requested = 1;
        return READER_STOPPED;
    }
    return READER_DONE;
}

int InfoReader::offer_comment(const char* text, std::size_t length)
{
    if (merge_comment(text, length, record()) != 0)
        return out_of_memory();
    return READER_DONE;
}

std::string colour_count(unsigned bits)
{
    // Shifting a 64-bit value by 64 or more is undefined, so such counts stay in words.
    if (bits >= 64)
        return std::to_string(bits) + " bits";
    return std::to_string(uint64_t{1} << bits);
}

std::string playing_time(uint32_t bytes, uint32_t rate, uint32_t channels)
{
    if (channels > 1)
        bytes /= channels;
    // Half a tenth of a second is added so that the truncating divisions below round: 15700 bytes
    // at rate 8000 become 16100, which gives 2 seconds, 100 bytes over and 1000 / 8000 = 0 tenths,
    // "2.0". A rate of 0 gives "0.0".
    bytes += rate / 20;
    uint32_t seconds = rate ? bytes / rate : 0;
    uint32_t tenths = rate ? ((bytes - seconds * rate) * 10u) / rate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lu.%u", static_cast<unsigned long>(seconds), tenths);
    return text;
}

int describe_file(const char* reader_name, const char* message, const char* pattern,
                  const char* name, DescribeFn describe, MemoryCheck check)
{
    InfoReader in(reader_name, message);
    if (int status = in.open(pattern, name))
        return status;
    std::string description;
    if (!describe(in, description))
        return in.reject();
    return in.store(description, check);
}
