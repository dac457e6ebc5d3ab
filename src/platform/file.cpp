/*
 * Buffered file access over a Linux descriptor, plus three one-call services that first map a DOS
 * name to its host path. A DosFile holds either read-ahead data in buf_ or pending bytes in wbuf_,
 * never both: read() flushes the pending bytes before filling, and write() drops the read-ahead
 * and moves the descriptor back to the reader's place. buf_start_ anchors both, so tell() and the
 * seeks work from it. Both ways of opening end in do_open(), which closes the previous file first.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/critical.h"
#include "platform/dosfs.h"

namespace {

// Consulted only when opening: a missing file or a refused permission is an ordinary result there
// and stays in errno_ alone, whereas read, write and sync failures are recorded whatever their
// errno.
bool is_device_failure(int e)
{
    return e == EROFS || e == EIO || e == ENXIO || e == ENODEV || e == ENOMEDIUM;
}

}  // namespace

DosFile::~DosFile()
{
    close();
}

DosFile::DosFile(DosFile&& other) noexcept
{
    *this = std::move(other);
}

DosFile& DosFile::operator=(DosFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        mode_ = other.mode_;
        buf_ = std::move(other.buf_);
        buf_pos_ = other.buf_pos_;
        buf_len_ = other.buf_len_;
        buf_start_ = other.buf_start_;
        wbuf_ = std::move(other.wbuf_);
        eof_ = other.eof_;
        error_ = other.error_;
        errno_ = other.errno_;
        platform_seeks_ = other.platform_seeks_;
        host_path_ = std::move(other.host_path_);
        // With -1 here the source's destructor finds nothing to close, so the descriptor has one
        // owner.
        other.fd_ = -1;
    }
    return *this;
}

bool DosFile::open(const std::string& dos_path, OpenMode mode)
{
    return do_open(::host_path(dos_path, mode != OpenMode::Read && mode != OpenMode::ReadWrite), mode);
}

bool DosFile::open_host(const std::string& host, OpenMode mode)
{
    return do_open(host, mode);
}

bool DosFile::do_open(const std::string& host, OpenMode mode)
{
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Write: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    if (mode == OpenMode::Read || mode == OpenMode::ReadWrite) {
        // Never open FIFOs or devices by accident: they could block for ever.
        struct stat st {};
        if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            errno_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return false;
        }
    }
    int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) {
        errno_ = errno;
        if (is_device_failure(errno_))
            record_disk_error(errno_, mode != OpenMode::Read);
        return false;
    }
    fd_ = fd;
    mode_ = mode;
    // close() emptied buf_, and fill() reads as many bytes as buf_ has room for, so its size must
    // be restored.
    buf_.assign(BUFFER_SIZE, 0);
    buf_pos_ = buf_len_ = 0;
    buf_start_ = 0;
    wbuf_.clear();
    eof_ = error_ = false;
    errno_ = 0;
    platform_seeks_ = 0;
    host_path_ = host;
    return true;
}

bool DosFile::close()
{
    if (fd_ < 0)
        return true;
    // Must precede ::close, after which pending bytes could no longer be written. If it fails, the
    // descriptor is still closed and the result is false.
    bool ok = flush_writes();
    if (::close(fd_) != 0) {
        errno_ = errno;
        ok = false;
    }
    fd_ = -1;
    buf_.clear();
    wbuf_.clear();
    buf_pos_ = buf_len_ = 0;
    return ok;
}

bool DosFile::fill()
{
    // The block just used up ends where the next one starts: after 2048 bytes from offset 0 the
    // new buf_start_ is 2048. At end of file buf_len_ stays 0, so repeated calls do not move it.
    buf_start_ += static_cast<int64_t>(buf_len_);
    buf_pos_ = buf_len_ = 0;
    for (;;) {
        ssize_t got = ::read(fd_, buf_.data(), buf_.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            errno_ = errno;
            error_ = true;
            record_disk_error(errno_, false);
            return false;
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        buf_len_ = static_cast<std::size_t>(got);
        return true;
    }
}

std::size_t DosFile::read(void* dest, std::size_t n)
{
    if (fd_ < 0 || n == 0)
        return 0;
    if (!flush_writes())
        return 0;
    auto* out = static_cast<uint8_t*>(dest);
    std::size_t done = 0;
    while (done < n) {
        if (buf_pos_ >= buf_len_ && !fill())
            break;
        std::size_t take = std::min(n - done, buf_len_ - buf_pos_);
        std::memcpy(out + done, buf_.data() + buf_pos_, take);
        buf_pos_ += take;
        done += take;
    }
    return done;
}

int DosFile::get_byte()
{
    uint8_t b;
    // A byte 0xFF comes back as 255 and so stays distinct from -1.
    return read(&b, 1) == 1 ? b : -1;
}

bool DosFile::write(const void* src, std::size_t n)
{
    if (fd_ < 0 || mode_ == OpenMode::Read)
        return false;
    if (buf_len_ != 0) {
        // Switching from reading to writing: put the file position where the
        // reader has got to.
        int64_t at = tell();
        // The descriptor stands at the end of the read-ahead. With 2048 bytes buffered from offset
        // 0 and 100 consumed, it is moved from 2048 back to 100, or the new data would land too
        // far on.
        buf_start_ = at;
        buf_pos_ = buf_len_ = 0;
        ++platform_seeks_;
        if (::lseek(fd_, at, SEEK_SET) < 0) {
            errno_ = errno;
            error_ = true;
            return false;
        }
    }
    const auto* in = static_cast<const uint8_t*>(src);
    wbuf_.insert(wbuf_.end(), in, in + n);
    if (wbuf_.size() >= BUFFER_SIZE)
        return flush_writes();
    return !error_;
}

bool DosFile::flush_writes()
{
    std::size_t off = 0;
    while (off < wbuf_.size()) {
        ssize_t put = ::write(fd_, wbuf_.data() + off, wbuf_.size() - off);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            errno_ = errno;
            error_ = true;
            record_disk_error(errno_, true);
            wbuf_.clear();
            return false;
        }
        off += static_cast<std::size_t>(put);
    }
    // Pending bytes become part of the offset here, which leaves tell() the same before and after
    // a successful flush.
    buf_start_ += static_cast<int64_t>(wbuf_.size());
    wbuf_.clear();
    return true;
}

bool DosFile::flush()
{
    return fd_ >= 0 && flush_writes();
}

bool DosFile::sync()
{
    if (!flush())
        return false;
    if (::fsync(fd_) != 0) {
        errno_ = errno;
        error_ = true;
        record_disk_error(errno_, true);
        return false;
    }
    return true;
}

int64_t DosFile::tell() const
{
    if (fd_ < 0)
        return -1;
    return buf_start_ + static_cast<int64_t>(buf_pos_) + static_cast<int64_t>(wbuf_.size());
}

bool DosFile::seek(int64_t offset, int origin)
{
    // Flushing first puts pending bytes at the old position, before the descriptor moves.
    if (fd_ < 0 || !flush_writes())
        return false;
    int64_t target;
    switch (origin) {
    case FROM_START: target = offset; break;
    case FROM_CURRENT: target = tell() + offset; break;
    case FROM_END: {
        int64_t len = length();
        if (len < 0)
            return false;
        target = len + offset;
        break;
    }
    default: return false;
    }
    if (target < 0)
        return false;
    ++platform_seeks_;
    if (::lseek(fd_, target, SEEK_SET) < 0) {
        errno_ = errno;
        error_ = true;
        return false;
    }
    buf_start_ = target;
    buf_pos_ = buf_len_ = 0;
    eof_ = false;
    return true;
}

bool DosFile::buffered_seek(int64_t offset, int origin)
{
    if (fd_ < 0)
        return false;
    int64_t rel;
    // Example: with buf_start_ 4096 and buf_pos_ 100, a FROM_START seek to 4200 gives rel 4 and
    // buf_pos_ 104.
    if (origin == FROM_START)
        rel = offset - tell();
    else if (origin == FROM_CURRENT)
        rel = offset;
    else
        return seek(offset, origin);
    if (wbuf_.empty()) {
        int64_t pos = static_cast<int64_t>(buf_pos_) + rel;
        // The position just past the buffered data is allowed, since the next read then refills
        // from there.
        if (pos >= 0 && pos <= static_cast<int64_t>(buf_len_)) {
            buf_pos_ = static_cast<std::size_t>(pos);
            return true;
        }
    }
    return seek(rel, FROM_CURRENT);
}

int64_t DosFile::length() const
{
    if (fd_ < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    int64_t len = st.st_size;
    // Pending writes past the end count too.
    int64_t end = buf_start_ + static_cast<int64_t>(wbuf_.size());
    return std::max(len, end);
}

bool dos_remove(const std::string& dos_path)
{
    return ::unlink(host_path(dos_path, false).c_str()) == 0;
}

bool dos_rename(const std::string& from_dos_path, const std::string& to_dos_path)
{
    // rename replaces an existing target in one step, but fails when the two names lie on
    // different filesystems.
    return ::rename(host_path(from_dos_path, false).c_str(), host_path(to_dos_path, true).c_str()) == 0;
}

bool dos_file_exists(const std::string& dos_path)
{
    struct stat st {};
    return ::stat(host_path(dos_path, false).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
