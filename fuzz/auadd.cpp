// Fuzzes the AU information reader with whole files.
#include "fileinfo_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return fuzz_info_reader(auadd, "F", "AU", data, size);
}
