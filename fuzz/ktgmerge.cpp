// Runs the whole merge with arbitrary bytes as its second input, after a
// small valid first one. Whatever the bytes, the program either ends with
// code 1 and writes nothing, or ends with code 0 and an output that reads
// back whole with the counts its header announces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "utilities/dbstream.h"
#include "utilities/ktgmerge.h"

namespace {

std::string scratch_dir()
{
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("ktgfuzz-merge." + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return dir;
}

void write_bytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// One disk with a subdirectory, an archive and its member.
const uint8_t FIRST[] = {
    'K', 'A', 'T', 'A', 'L', 'O', 'G', 'R', '\n', '6', '.', '0', '1', '\n', 1, 0, 2, 0, 2, 0,
    'O', 'N', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 1, 0, 0, 0, 1, 0, 0, 2, 0, 1, 0, 0x21, 0x2A, 'N',
    0, 0, 'R', 'o', 'o', 't', '\n', 0, 0, '\\', 'S', '\n',
    'A', 0, 0, 0, 0, 0, 0, 0, 0, 'Z', 'I', 'P', 0, 0x21, 0x2A, 0, 0, 10, 0, 0, 0, 0, 0, 1, 0, 'C', 'x', '\n', ' ',
    'M', 0, 0, 0, 0, 0, 0, 0, 0, 'T', 'X', 'T', 0, 0x21, 0x2A, 0, 0, 5, 0, 0, 0, 0, 0x80, 0, 0, ' ', ' ',
};

bool reads_whole(const std::string& path)
{
    StreamReader r;
    if (r.open(path) != STREAM_OK)
        return false;
    StreamDisk d;
    StreamSubdir s;
    StreamFile f;
    for (uint32_t i = 0; i < r.counts().disks; ++i)
        if (!r.read_disk(d))
            return false;
    for (uint32_t i = 0; i < r.counts().subdirs; ++i)
        if (!r.read_subdir(s))
            return false;
    for (uint32_t i = 0; i < r.counts().files; ++i)
        if (!r.read_file(f))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = scratch_dir();
    const std::string first = dir + "A.DIR", second = dir + "B.DIR", out = dir + "OUT.DIR";
    write_bytes(first, FIRST, sizeof FIRST);
    write_bytes(second, data, size);
    std::filesystem::remove(out);

    console_test_reset();
    ktgmerge_skip_banner_pause(true);
    // Yes to the wide question and to nothing else asked.
    console_script_keys("Y");
    std::vector<std::string> args = {"ktgmerge", dir + "NONE.CNF", first, second, out, "-", "-"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    int code = -1;
    try {
        code = ktgmerge_run(static_cast<int>(argv.size()), argv.data());
    } catch (const ConsoleScriptEnd&) {
        return 0;
    }
    bool written = std::filesystem::exists(out);
    if (code == 1 && written)
        std::abort();  // a failed merge left an output behind
    if (code == 0 && written && !reads_whole(out))
        std::abort();  // an output that claims to be complete is not
    return 0;
}
