// libFuzzer target: any bytes as a configuration file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_config_" + std::to_string(getpid()) + ".cnf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    set_default_settings();
    DosFile in;
    if (in.open_host(path, OpenMode::Read))
        read_configuration(in, settings);
    return 0;
}
