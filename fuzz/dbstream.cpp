// Feeds arbitrary bytes to the utilities' record streams as a database file
// and reads every record the header announces (as ktgmerge does after its
// plausibility check); then writes what was read back in both variants.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "utilities/dbstream.h"

namespace {

const std::string& scratch(const char* name)
{
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("ktgfuzz-db." + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    static std::string path;
    path = dir + "/" + name;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string in = scratch("IN.DIR");
    {
        std::ofstream out(in, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    StreamReader r;
    if (r.open(in) != STREAM_OK || !r.counts_plausible())
        return 0;
    for (bool wide : {false, true}) {
        StreamReader again;
        if (again.open(in) != STREAM_OK)
            return 0;
        StreamWriter w;
        if (!w.open(scratch("OUT.DIR")) || !w.write_header(wide, again.version(), again.counts()))
            return 0;
        StreamDisk d;
        StreamSubdir s;
        StreamFile f;
        for (uint32_t i = 0; i < again.counts().disks && again.read_disk(d); ++i)
            w.write_disk(d);
        for (uint32_t i = 0; i < again.counts().subdirs && again.read_subdir(s); ++i)
            w.write_subdir(s);
        for (uint32_t i = 0; i < again.counts().files && again.read_file(f); ++i)
            w.write_file(f);
        w.close();
    }
    return 0;
}
