// libFuzzer target: any bytes as a configuration file. Whatever a file that
// reads holds must also write out and read back to the same bytes, or a
// save after a load would change the user's settings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"

namespace {

bool put_file(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

std::string get_file(const std::string& path)
{
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

// Reads `in`, writes the settings to `out`; answers whether the read worked.
bool read_then_write(const std::string& in, const std::string& out)
{
    set_default_settings();
    DosFile r;
    if (!r.open_host(in, OpenMode::Read) || read_configuration(r, settings) != CONFIG_READ_OK)
        return false;
    DosFile w;
    if (!w.open_host(out, OpenMode::Write) || !write_configuration_stream(w, settings) || !w.close())
        std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string stem = "/tmp/fuzz_config_" + std::to_string(getpid());
    const std::string in = stem + ".cnf", first = stem + ".1", second = stem + ".2";
    if (!put_file(in, data, size))
        return 0;
    if (read_then_write(in, first)) {
        if (!read_then_write(first, second) || get_file(first) != get_file(second))
            std::abort();
    }
    return 0;
}
