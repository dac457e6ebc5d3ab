// Standard input is outside data: any bytes must decode to keys or nothing,
// through the same path scripted runs take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    console_test_reset();
    console_script_keys(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t keys = 0;
    try {
        for (;;) {
            get_key();
            ++keys;
        }
    } catch (const ConsoleScriptEnd&) {
    }
    if (keys > size)
        __builtin_trap();
    return 0;
}
