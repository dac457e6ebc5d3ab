/*
 * Hands out the shared line buffer itself as bytes, without copying.
 */
#include "archives/decode_text.h"

#include "catalogue/shared.h"

static_assert(LINE_BUFFER_SIZE > 1023, "the decoders write up to 1023 bytes");

uint8_t* decode_text_buffer()
{
    return reinterpret_cast<uint8_t*>(lineBuffer);
}
