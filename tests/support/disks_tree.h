#pragma once

#include <cstdint>
#include <string>

// A temporary directory tree for tests of the disk layer, removed (with its
// permissions restored) when the object goes. Drive letters can be pointed
// at it; they are unset again on destruction.
class DisksTree {
public:
    DisksTree();
    ~DisksTree();
    DisksTree(const DisksTree&) = delete;
    DisksTree& operator=(const DisksTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }

    void dir(const std::string& rel) const;
    // A file with the given content and, when `mtime` is not 0, that
    // modification time (seconds since 1970, may be negative).
    void file(const std::string& rel, const std::string& content = "", int64_t mtime = 0) const;
    void fifo(const std::string& rel) const;
    void symlink(const std::string& target, const std::string& rel) const;
    std::string read(const std::string& rel) const;

    // KTGDRIVE_<letter> = root()/rel (rel empty: the root itself).
    void map_drive(char letter, const std::string& rel = "") ;

private:
    std::string root_;
    std::string drives_;
};

// Whether permission bits stop this process (false for a superuser).
bool permissions_apply();
