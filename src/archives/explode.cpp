/*
 * Expands imploded data into an output buffer that doubles as the sliding window. The length and
 * distance trees, preceded by a literal tree when the flags ask for one, are read first as whole
 * bytes; after them a single bit stream mixes literals with copies of earlier output. Decoding
 * stops at the limit, and a failure in the bit stream still reports the bytes written before it.
 */
#include "archives/explode.h"

#include "archives/decode_text.h"
#include "archives/huffman.h"

namespace {

// Reads one stored Shannon-Fano tree of `expected` lengths: a byte giving
// the count of following bytes minus one, then bytes of (repeat - 1) << 4 |
// (length - 1).
int read_tree(DecoderInput& in, int expected, HuffmanCode& code)
{
    uint8_t lengths[256] = {};
    int n = in.next();
    if (n < 0)
        return DECODE_BAD_TREE;
    int total = 0;
    for (int i = 0; i <= n; ++i) {
        int b = in.next();
        if (b < 0)
            return DECODE_BAD_TREE;
        // A byte of 0x13 stands for two symbols of length 4: the high half gives 1 + 1, the low
        // half 3 + 1. No length can be 0, so every symbol gets a code.
        int repeat = (b >> 4) + 1;
        int length = (b & 0x0F) + 1;
        // Checked before the writes, this keeps total within expected, at most 256 here, and so
        // within the lengths array.
        if (total + repeat > expected)
            return DECODE_BAD_TREE;
        while (repeat-- > 0)
            lengths[total++] = static_cast<uint8_t>(length);
    }
    if (total != expected)
        return DECODE_BAD_TREE;
    int state = build_huffman(code, lengths, expected);
    if (state == HUFFMAN_OVERSUBSCRIBED)
        return DECODE_BAD_TABLE;
    // The stored codes are the complement of the canonical ones only when
    // the tree is complete; an incomplete tree cannot be read correctly.
    if (state == HUFFMAN_INCOMPLETE)
        return DECODE_BAD_CODE;
    return DECODE_OK;
}

}  // namespace

int explode_buffer(DecoderInput& in, int flags, uint8_t* out, int limit, int& produced)
{
    produced = 0;
    if (limit > DECODE_LIMIT)
        limit = DECODE_LIMIT;
    const bool literal_tree = (flags & IMPLODE_LITERAL_TREE) != 0;
    const int low_bits = (flags & IMPLODE_8K_WINDOW) ? 7 : 6;
    const int min_match = literal_tree ? 3 : 2;

    HuffmanCode lit, len, dist;
    int r;
    if (literal_tree && (r = read_tree(in, 256, lit)) != DECODE_OK)
        return r;
    if ((r = read_tree(in, 64, len)) != DECODE_OK)
        return r;
    if ((r = read_tree(in, 64, dist)) != DECODE_OK)
        return r;

    // Created only after the trees, which take whole bytes straight from the input; bits buffered
    // here any earlier would be out of step with them.
    BitReader bits(in);
    int n = 0;
    while (n < limit) {
        uint32_t flag;
        if (!bits.take(1, flag)) {
            produced = n;
            return DECODE_BAD_CODE;
        }
        if (flag) {
            int c;
            if (literal_tree) {
                c = decode_symbol(bits, lit, true);
            } else {
                uint32_t raw;
                c = bits.take(8, raw) ? static_cast<int>(raw) : -1;
            }
            if (c < 0) {
                produced = n;
                return DECODE_BAD_CODE;
            }
            out[n++] = static_cast<uint8_t>(c);
            continue;
        }
        uint32_t low;
        if (!bits.take(low_bits, low)) {
            produced = n;
            return DECODE_BAD_CODE;
        }
        int high = decode_symbol(bits, dist, true);
        int length = high < 0 ? -1 : decode_symbol(bits, len, true);
        if (length < 0) {
            produced = n;
            return DECODE_BAD_CODE;
        }
        // The highest length symbol is followed by a raw byte: 63 with a byte of 10 gives 73, then
        // 76 with a minimum match of 3.
        if (length == 63) {
            uint32_t more;
            if (!bits.take(8, more)) {
                produced = n;
                return DECODE_BAD_CODE;
            }
            length += static_cast<int>(more);
        }
        length += min_match;
        // With 6 low bits, high 2 and low 5 give (2 << 6 | 5) + 1 = 134; the added 1 makes the
        // smallest distance 1, the byte just written.
        int distance = ((high << low_bits) | static_cast<int>(low)) + 1;
        // Before the first byte the dictionary holds zeros.
        while (length-- > 0 && n < limit) {
            int from = n - distance;
            out[n] = from < 0 ? 0 : out[from];
            ++n;
        }
    }
    produced = n;
    return DECODE_OK;
}

int explode(DosFile& file, int flags, uint32_t input_bound, int limit, int& produced)
{
    DecoderInput in = DecoderInput::from_file(file, input_bound);
    return explode_buffer(in, flags, decode_text_buffer(), limit, produced);
}
