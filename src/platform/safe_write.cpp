/*
 * Writes new contents to a hidden temporary beside the target and swaps it in by rename. The order
 * is open(), writing through file(), then commit(), which runs finish() itself if the caller has
 * not. active_ says that a temporary exists and must be renamed or removed; finished_ says that it
 * is already synced and closed. Failures after open() remove the temporary, and the destructor
 * does the same for a write never committed.
 */
#include "platform/safe_write.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/critical.h"
#include "platform/dosfs.h"

namespace {

std::string directory_of(const std::string& host)
{
    std::string::size_type slash = host.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return host.substr(0, slash);
}

// Makes the rename itself durable.
void sync_directory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

SafeWrite::~SafeWrite()
{
    abandon();
}

bool SafeWrite::open(const std::string& dos_path)
{
    abandon();
    target_ = host_path(dos_path, true);
    if (target_.empty())
        return false;
    std::string dir = directory_of(target_);
    std::string base = target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The same directory keeps the rename within one file system. For /data/a.txt and process
        // 12 the first name is /data/.a.txt.tmp12-1.
        temp_ = dir + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        struct stat st;
        if (::lstat(temp_.c_str(), &st) == 0)
            continue;
        if (!file_.open_host(temp_, OpenMode::Write)) {
            temp_.clear();
            return false;
        }
        active_ = true;
        return true;
    }
    temp_.clear();
    return false;
}

bool SafeWrite::finish()
{
    if (!active_)
        return false;
    if (finished_)
        return true;
    bool ok = file_.sync();
    // close() stands first so that it runs even when the sync failed.
    ok = file_.close() && ok;
    if (!ok) {
        abandon();
        return false;
    }
    finished_ = true;
    return true;
}

bool SafeWrite::commit()
{
    if (!finish())
        return false;
    bool ok = true;
    {
        // The new file takes the permissions of the one it replaces.
        struct stat st;
        if (::stat(target_.c_str(), &st) == 0)
            ::chmod(temp_.c_str(), st.st_mode & 07777);
        if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            // errno is recorded before the unlink below can change it.
            record_disk_error(errno, true);
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(temp_.c_str());
    } else {
        sync_directory(directory_of(target_));
    }
    active_ = false;
    finished_ = false;
    temp_.clear();
    return ok;
}

void SafeWrite::abandon()
{
    if (!active_)
        return;
    file_.close();
    ::unlink(temp_.c_str());
    active_ = false;
    finished_ = false;
    temp_.clear();
}

// Ignoring SIGXFSZ turns a write past the limit into an EFBIG error. Only the soft limit moves, so
// it can be raised again up to the hard one.
void limit_file_size_for_test(long bytes)
{
    struct rlimit lim;
    ::getrlimit(RLIMIT_FSIZE, &lim);
    if (bytes < 0) {
        lim.rlim_cur = lim.rlim_max;
        ::signal(SIGXFSZ, SIG_DFL);
    } else {
        ::signal(SIGXFSZ, SIG_IGN);
        lim.rlim_cur = static_cast<rlim_t>(bytes);
    }
    ::setrlimit(RLIMIT_FSIZE, &lim);
}
