// Feeds arbitrary bytes to the unshrink decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "archives/unshrink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecoderInput in = DecoderInput::from_memory(data, size, static_cast<uint32_t>(size));
    uint8_t out[DECODE_LIMIT];
    // Starts outside the accepted range, so a decoder that returns without setting it fails the
    // check below, as one reporting too many bytes does.
    int produced = -1;
    int r = unshrink_buffer(in, out, DECODE_LIMIT, produced);
    if (produced < 0 || produced > DECODE_LIMIT || r < 0 || r > 4 || in.used > size)
        std::abort();
    return 0;
}
