// Feeds arbitrary bytes to the explode decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "archives/explode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int flags = data[0] & 6;  // the window and literal-tree bits
    ++data;
    --size;
    DecoderInput in = DecoderInput::from_memory(data, size, static_cast<uint32_t>(size));
    uint8_t out[DECODE_LIMIT];
    int produced = -1;
    int r = explode_buffer(in, flags, out, DECODE_LIMIT, produced);
    if (produced < 0 || produced > DECODE_LIMIT || r < 0 || r > 4 || in.used > size)
        std::abort();
    return 0;
}
