#include "archives/huffman.h"

int build_huffman(HuffmanCode& code, const uint8_t* lengths, int n)
{
    code = HuffmanCode{};
    if (n < 0 || n > HUFFMAN_MAX_SYMBOLS)
        return HUFFMAN_OVERSUBSCRIBED;
    for (int s = 0; s < n; ++s) {
        if (lengths[s] > HUFFMAN_MAX_BITS)
            return HUFFMAN_OVERSUBSCRIBED;
        ++code.count[lengths[s]];
    }
    code.count[0] = 0;

    // Kraft's inequality, one length at a time: `left` is the number of
    // patterns of this length not yet taken by shorter codes.
    int left = 1;
    for (int len = 1; len <= HUFFMAN_MAX_BITS; ++len) {
        left <<= 1;
        left -= code.count[len];
        if (left < 0)
            return HUFFMAN_OVERSUBSCRIBED;
    }

    uint16_t offset[HUFFMAN_MAX_BITS + 2] = {};
    for (int len = 1; len <= HUFFMAN_MAX_BITS; ++len)
        offset[len + 1] = static_cast<uint16_t>(offset[len] + code.count[len]);
    for (int s = 0; s < n; ++s)
        if (lengths[s] != 0)
            code.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);

    return left > 0 ? HUFFMAN_INCOMPLETE : HUFFMAN_COMPLETE;
}

int decode_symbol(BitReader& bits, const HuffmanCode& code, bool inverted)
{
    int value = 0;  // the bits read so far, as a number
    int first = 0;  // the first code of the current length
    int index = 0;  // where the symbols of the current length begin
    for (int len = 1; len <= HUFFMAN_MAX_BITS; ++len) {
        uint32_t bit;
        if (!bits.take(1, bit))
            return HUFFMAN_OUT_OF_INPUT;
        if (inverted)
            bit ^= 1u;
        value |= static_cast<int>(bit);
        int count = code.count[len];
        if (value - first < count)
            return code.symbol[index + (value - first)];
        index += count;
        first += count;
        first <<= 1;
        value <<= 1;
    }
    return HUFFMAN_INVALID;
}
