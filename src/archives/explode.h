#pragma once

#include <cstdint>

#include "archives/decoder_input.h"
#include "platform/file.h"

// General purpose flags of an imploded member.
enum : int {
    IMPLODE_8K_WINDOW = 2,     // 8 KB dictionary, 7 low distance bits (else 4 KB, 6)
    IMPLODE_LITERAL_TREE = 4,  // literals are coded (else 8 raw bits each)
};

// Exploding (ZIP method 6) into `out`, which is also the window; output
// stops after `limit` bytes (at most DECODE_LIMIT). Implode has no end code,
// so the caller gives the member's uncompressed size as part of the limit.
// Answers a DECODE_ result; `produced` is the count of bytes written.
int explode_buffer(DecoderInput& in, int flags, uint8_t* out, int limit, int& produced);

// The same from the archive stream, positioned at the member's data, reading
// at most `input_bound` bytes and writing into the shared text buffer.
int explode(DosFile& file, int flags, uint32_t input_bound, int limit, int& produced);
