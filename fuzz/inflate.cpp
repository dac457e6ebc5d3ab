// Feeds arbitrary bytes to the inflate decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <iostream>

#include "archives/inflate.h"

// The tree notes would flood the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cerr.rdbuf(nullptr);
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
    return 0;
}
