// Fuzzes the RAR reader with whole files.
#include "archive_fuzz.h"
#include "indexing/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return fuzz_one_reader(raradd, "F.RAR", false, data, size);
}
