#pragma once

// Small file helpers for the maintenance and utility tests: a fresh
// scratch directory per test, and whole-file reads and writes of bytes.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A new empty directory under the system's temporary directory; removed
// with everything in it when the object goes.
class MaintScratchDir {
public:
    MaintScratchDir();
    ~MaintScratchDir();
    MaintScratchDir(const MaintScratchDir&) = delete;
    MaintScratchDir& operator=(const MaintScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool maint_write_file(const std::string& path, const Bytes& bytes);
Bytes maint_read_file(const std::string& path);

// Little-endian pieces for hand-written records.
void maint_put16(Bytes& b, uint16_t v);
void maint_put32(Bytes& b, uint32_t v);
void maint_put_text(Bytes& b, const std::string& text);
