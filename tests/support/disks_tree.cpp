/*
 * Builds a scratch directory for one test, fills it through paths relative to its root, and points
 * drive-letter environment variables at it. The destructor undoes this from the stored root and
 * the letters mapped so far: it unsets the variables, then restores directory permissions so that
 * the tree can be deleted.
 */
#include "support/disks_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace fs = std::filesystem;

DisksTree::DisksTree()
{
    std::string tmpl = (fs::temp_directory_path() / "ktgdisks.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards holds
    // the real name.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
}

DisksTree::~DisksTree()
{
    for (char c : drives_) {
        std::string var = std::string("KTGDRIVE_") + c;
        ::unsetenv(var.c_str());
    }
    // The error_code overloads keep the destructor from throwing on file system errors.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory follows links, as does the change of permissions, so a link to a directory
        // outside the tree has to be passed over.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // A second pass for directories that were unreadable during the first.
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

void DisksTree::dir(const std::string& rel) const
{
    fs::create_directories(path(rel));
}

void DisksTree::file(const std::string& rel, const std::string& content, int64_t mtime) const
{
    fs::path p = path(rel);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    // Closed before the time is set, since a later flush would change it again.
    out.close();
    if (mtime != 0) {
        struct timeval tv[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
        ::utimes(p.c_str(), tv);
    }
}

void DisksTree::fifo(const std::string& rel) const
{
    ::mkfifo(path(rel).c_str(), 0644);
}

void DisksTree::symlink(const std::string& target, const std::string& rel) const
{
    ::symlink(target.c_str(), path(rel).c_str());
}

std::string DisksTree::read(const std::string& rel) const
{
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void DisksTree::map_drive(char letter, const std::string& rel)
{
    // Letter 'C' gives KTGDRIVE_C.
    std::string var = std::string("KTGDRIVE_") + letter;
    std::string dir = rel.empty() ? root_ : path(rel);
    ::setenv(var.c_str(), dir.c_str(), 1);
    drives_ += letter;
}

bool permissions_apply()
{
    return ::geteuid() != 0;
}
