// Feeds arbitrary bytes to the inflate decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "archives/inflate.h"
#include "console/console.h"

// The tree notes go to the console: kept in memory there, and dropped after
// every input, they never flood the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    console_test_reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecoderInput in = DecoderInput::from_memory(data, size, static_cast<uint32_t>(size));
    uint8_t out[DECODE_LIMIT];
    int produced = -1;
    int r = inflate_buffer(in, out, DECODE_LIMIT, produced);
    if (produced < 0 || produced > DECODE_LIMIT || r < 0 || r > 4 || in.used > size)
        std::abort();
    console_clear_capture();
    return 0;
}
