#pragma once

#include <cstdint>

#include "archives/decoder_input.h"

// A prefix code given by its code lengths, decoded canonically: codes of one
// length are consecutive, shorter codes before longer ones, and symbols of
// equal length in symbol order (RFC 1951, 3.2.2). Implode's Shannon-Fano
// codes are the bitwise complement of that assignment when the code is
// complete, so the same table serves both, reading inverted bits.
inline constexpr int HUFFMAN_MAX_BITS = 16;
inline constexpr int HUFFMAN_MAX_SYMBOLS = 288;

struct HuffmanCode {
    uint16_t count[HUFFMAN_MAX_BITS + 1] = {};  // codes of each length
    uint16_t symbol[HUFFMAN_MAX_SYMBOLS] = {};  // symbols in code order
};

enum : int {
    HUFFMAN_COMPLETE = 0,
    HUFFMAN_INCOMPLETE = 1,       // some bit patterns are no code
    HUFFMAN_OVERSUBSCRIBED = -1,  // more codes than the lengths allow
};

// Builds the code from `n` lengths (0 = symbol unused, else 1..16); n is at
// most HUFFMAN_MAX_SYMBOLS. Lengths above 16 count as oversubscribed.
int build_huffman(HuffmanCode& code, const uint8_t* lengths, int n);

enum : int {
    HUFFMAN_OUT_OF_INPUT = -1,
    HUFFMAN_INVALID = -2,  // the bits read are no code of this table
};

// Reads one code, its first bit first; `inverted` complements every bit.
// Answers the symbol or one of the negative values above.
int decode_symbol(BitReader& bits, const HuffmanCode& code, bool inverted);
