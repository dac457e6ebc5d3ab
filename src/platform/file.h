#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A binary file opened by its DOS-style name (drive letters resolve through
// the drive mapping of the platform layer) with a 2048-byte stream buffer.
// It closes itself; nothing outside src/platform touches the C library's
// file services.
enum class OpenMode {
    Read,       // existing file, read only, sharing allowed
    Write,      // create or truncate, write only
    ReadWrite,  // existing file, read and write
    Append,     // create if missing, writes go to the end
};

enum : int { FROM_START = 0, FROM_CURRENT = 1, FROM_END = 2 };

class DosFile {
public:
    static constexpr std::size_t BUFFER_SIZE = 2048;

    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;

    // Opens `dos_path`; false on failure (errno of the failure in last_errno()).
    // Device failures (read-only filesystem, I/O error) are also recorded in
    // crit_error.
    bool open(const std::string& dos_path, OpenMode mode);
    // Opens a path that is already a host (Linux) path, without drive mapping.
    bool open_host(const std::string& host_path, OpenMode mode);
    bool is_open() const { return fd_ >= 0; }
    // Flushes and closes; false when the flush or the close failed.
    bool close();

    // Reads up to n bytes; returns the count read (short at end of file or on
    // error, error() tells which).
    std::size_t read(void* dest, std::size_t n);
    // One byte, or -1 at end of file or on error.
    int get_byte();
    // Buffered write; false on failure.
    bool write(const void* src, std::size_t n);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    bool flush();
    // Flushes and forces the data to the device (for safe replacement).
    bool sync();

    // An ordinary seek: always a platform call, the buffer is dropped.
    bool seek(int64_t offset, int origin);
    // The archive readers' seek: an absolute target becomes a relative move;
    // a move that stays inside the data already in the buffer only moves the
    // buffer position, without a platform call; any other move is a seek.
    bool buffered_seek(int64_t offset, int origin);
    int64_t tell() const;
    // Length of the file in bytes, or -1.
    int64_t length() const;

    bool eof() const { return eof_; }
    bool error() const { return error_; }
    int last_errno() const { return errno_; }
    const std::string& host_path() const { return host_path_; }
    // Count of platform seek calls made, so tests can tell buffered moves.
    long platform_seeks() const { return platform_seeks_; }

private:
    bool fill();
    bool flush_writes();
    bool do_open(const std::string& host, OpenMode mode);

    int fd_ = -1;
    OpenMode mode_ = OpenMode::Read;
    std::vector<uint8_t> buf_;
    std::size_t buf_pos_ = 0;    // next byte to read from buf_
    std::size_t buf_len_ = 0;    // bytes of file data held in buf_ (reading)
    int64_t buf_start_ = 0;      // file offset of buf_[0]
    std::vector<uint8_t> wbuf_;  // pending writes
    bool eof_ = false;
    bool error_ = false;
    int errno_ = 0;
    long platform_seeks_ = 0;
    std::string host_path_;
};

// Whole-file services on DOS-style names. Each returns true on success.
bool dos_remove(const std::string& dos_path);
bool dos_rename(const std::string& from_dos_path, const std::string& to_dos_path);
bool dos_file_exists(const std::string& dos_path);
