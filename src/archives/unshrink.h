#pragma once

#include <cstdint>

#include "archives/decoder_input.h"
#include "platform/file.h"

// Unshrinking (ZIP method 1: LZW of 9 to 13 bits, the code size and the
// partial clears under the compressor's control) into `out`; output stops
// after `limit` bytes (at most DECODE_LIMIT) or when the input ends.
// Answers DECODE_OK, DECODE_BAD_TREE when its tables cannot be allocated, or
// DECODE_BAD_CODE for a code that names no entry; `produced` is the count of
// bytes written.
int unshrink_buffer(DecoderInput& in, uint8_t* out, int limit, int& produced);

// The same from the archive stream, positioned at the member's data, reading
// at most `input_bound` bytes and writing into the shared text buffer.
int unshrink(DosFile& file, uint32_t input_bound, int limit, int& produced);
