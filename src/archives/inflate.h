#pragma once

#include <cstdint>

#include "archives/decoder_input.h"
#include "platform/file.h"

// Inflating (ZIP method 8, RFC 1951), only as far as a description needs:
// output stops after `limit` bytes (at most DECODE_LIMIT). Stored blocks are
// refused (DECODE_BAD_TABLE): a description worth reading is never stored
// inside a deflate stream. `out` is also the window, so it must hold `limit`
// bytes. Answers a DECODE_ result; `produced` is the count of bytes written.
int inflate_buffer(DecoderInput& in, uint8_t* out, int limit, int& produced);

// The same from the archive stream, positioned at the member's data, reading
// at most `input_bound` bytes and writing into the shared text buffer.
int inflate(DosFile& file, uint32_t input_bound, int limit, int& produced);
