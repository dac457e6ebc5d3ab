/*
 * Decodes deflate data into an output buffer that is also the window for back references. The run
 * loop takes one block after another, picks the fixed codes or builds those stored in the block,
 * and hands both tables to the same symbol loop. Bit position and output count live in one object
 * for the whole stream, so a block continues in mid-byte and may copy from text of earlier blocks.
 * Decoding ends at the last block, at the output limit, which counts as success, or at the first
 * error.
 */
#include "archives/inflate.h"

#include "archives/decode_text.h"
#include "archives/huffman.h"
#include "console/console.h"

namespace {

constexpr uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are stored.
constexpr uint8_t CLEN_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The fixed codes are the same for every stream: built once and kept.
struct FixedCodes {
    HuffmanCode lit;
    HuffmanCode dist;
    bool built = false;
};
FixedCodes fixed_codes;

const FixedCodes& get_fixed_codes()
{
    if (!fixed_codes.built) {
        uint8_t len[288];
        // These lengths form a complete code: 24 codes of 7 bits, 152 of 8 and 112 of 9 fill
        // 24/128 + 152/256 + 112/512 = 1 of the code space.
        for (int s = 0; s < 288; ++s)
            len[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        build_huffman(fixed_codes.lit, len, 288);
        // All 32 five-bit patterns; 30 and 31 are refused when met.
        for (int s = 0; s < 32; ++s)
            len[s] = 5;
        build_huffman(fixed_codes.dist, len, 32);
        fixed_codes.built = true;
    }
    return fixed_codes;
}

// A damaged tree is worth a word in the running output, as the old
// decoders gave it; the description is reported by the caller. It goes
// through the console, so that on the full-screen method it lands in the
// output area instead of being written over the screen.
void note(const char* text)
{
    put_text(text);
}

struct Inflater {
    BitReader bits;
    uint8_t* out;
    int limit;
    int produced = 0;

    Inflater(DecoderInput& in, uint8_t* o, int l) : bits(in), out(o), limit(l) {}

    bool full() const { return produced >= limit; }

    // Decodes one block's codes until its end code or the output limit.
    int codes(const HuffmanCode& lit, const HuffmanCode& dist)
    {
        while (!full()) {
            int sym = decode_symbol(bits, lit, false);
            if (sym < 0)
                return DECODE_BAD_CODE;
            if (sym < 256) {
                out[produced++] = static_cast<uint8_t>(sym);
                continue;
            }
            if (sym == 256)
                return DECODE_OK;
            // Length symbols 257 to 285 become table indexes 0 to 28. The fixed code also has
            // patterns for 286 and 287, which the next test refuses before they can index past the
            // tables.
            sym -= 257;
            if (sym >= 29)
                return DECODE_BAD_CODE;
            uint32_t extra;
            if (!bits.take(LENGTH_EXTRA[sym], extra))
                return DECODE_BAD_CODE;
            // Symbol 266 becomes index 9 with base 13 and one extra bit, so it means length 13 or
            // 14.
            int length = LENGTH_BASE[sym] + static_cast<int>(extra);

            int dsym = decode_symbol(bits, dist, false);
            if (dsym < 0 || dsym >= 30)
                return DECODE_BAD_CODE;
            if (!bits.take(DIST_EXTRA[dsym], extra))
                return DECODE_BAD_CODE;
            // Distance symbol 5 has base 7 and one extra bit, giving 7 or 8.
            int distance = DIST_BASE[dsym] + static_cast<int>(extra);
            // A copy may not start before the first output byte; this keeps the index produced -
            // distance from going negative.
            if (distance > produced)
                return DECODE_BAD_CODE;

            // Copying byte by byte matters when the ranges overlap: distance 1 with length 5
            // repeats the last byte five times. The limit is tested for each byte, so a long match
            // is cut off at the end of the buffer.
            while (length-- > 0 && !full()) {
                out[produced] = out[produced - distance];
                ++produced;
            }
        }
        return DECODE_OK;
    }

    // Rebuilds a block's own codes in two stages: a small code of up to 19 symbols is read first
    // and then used to decode the lengths of the literal and distance codes. The tables are local,
    // so nothing carries over to the next block.
    int dynamic_block()
    {
        uint32_t hlit, hdist, hclen;
        if (!bits.take(5, hlit) || !bits.take(5, hdist) || !bits.take(4, hclen))
            return DECODE_BAD_CODE;
        int nlit = static_cast<int>(hlit) + 257;
        int ndist = static_cast<int>(hdist) + 1;
        int nclen = static_cast<int>(hclen) + 4;
        if (nlit > 288 || ndist > 32)
            return DECODE_BAD_CODE;

        // Lengths the block does not send stay 0, which marks those symbols as unused.
        uint8_t clen[19] = {};
        for (int i = 0; i < nclen; ++i) {
            uint32_t v;
            if (!bits.take(3, v))
                return DECODE_BAD_CODE;
            clen[CLEN_ORDER[i]] = static_cast<uint8_t>(v);
        }
        HuffmanCode lencode;
        // An incomplete code is accepted here; a bit pattern without a symbol then makes
        // decode_symbol answer a negative value, which ends the block.
        if (build_huffman(lencode, clen, 19) == HUFFMAN_OVERSUBSCRIBED)
            return DECODE_BAD_TABLE;

        // Both sets of lengths are decoded as one run, because a repeat may begin among the
        // literal lengths and end among the distance lengths. They are split at nlit only when the
        // codes are built.
        uint8_t lengths[288 + 32] = {};
        int total = nlit + ndist;
        int i = 0;
        while (i < total) {
            int sym = decode_symbol(bits, lencode, false);
            if (sym < 0)
                return DECODE_BAD_CODE;
            if (sym < 16) {
                lengths[i++] = static_cast<uint8_t>(sym);
                continue;
            }
            uint8_t value = 0;
            uint32_t rep;
            if (sym == 16) {
                // Symbol 16 repeats the previous length, so it cannot come first.
                if (i == 0)
                    return DECODE_BAD_CODE;
                value = lengths[i - 1];
                if (!bits.take(2, rep))
                    return DECODE_BAD_CODE;
                rep += 3;
            } else if (sym == 17) {
                if (!bits.take(3, rep))
                    return DECODE_BAD_CODE;
                rep += 3;
            } else {
                if (!bits.take(7, rep))
                    return DECODE_BAD_CODE;
                rep += 11;
            }
            // Tested before writing: with total 260 and i at 255, a repeat of 6 is refused, since
            // only 5 places remain. It also keeps the writes inside the 320 entries.
            if (i + static_cast<int>(rep) > total)
                return DECODE_BAD_CODE;
            while (rep-- > 0)
                lengths[i++] = value;
        }

        HuffmanCode lit, dist;
        int lit_state = build_huffman(lit, lengths, nlit);
        if (lit_state == HUFFMAN_OVERSUBSCRIBED)
            return DECODE_BAD_TABLE;
        if (lit_state == HUFFMAN_INCOMPLETE) {
            note("(incomplete l-tree)  ");
            return DECODE_BAD_CODE;
        }
        int dist_state = build_huffman(dist, lengths + nlit, ndist);
        if (dist_state == HUFFMAN_OVERSUBSCRIBED)
            return DECODE_BAD_TABLE;
        if (dist_state == HUFFMAN_INCOMPLETE)
            note("(incomplete d-tree)  ");  // usable: a missing code fails when met
        return codes(lit, dist);
    }

    int run()
    {
        for (;;) {
            // Tested before the block header is read, so a limit of 0 succeeds without taking any
            // input, and a full buffer ends decoding even if more blocks follow.
            if (full())
                return DECODE_OK;
            uint32_t last, type;
            if (!bits.take(1, last) || !bits.take(2, type))
                return DECODE_BAD_CODE;
            int r;
            if (type == 1) {
                const FixedCodes& f = get_fixed_codes();
                r = codes(f.lit, f.dist);
            } else if (type == 2) {
                r = dynamic_block();
            } else {
                return DECODE_BAD_TABLE;  // stored (0) or reserved (3)
            }
            if (r != DECODE_OK)
                return r;
            if (last)
                return DECODE_OK;
        }
    }
};

}  // namespace

int inflate_buffer(DecoderInput& in, uint8_t* out, int limit, int& produced)
{
    if (limit > DECODE_LIMIT)
        limit = DECODE_LIMIT;
    // A negative limit becomes 0, so the caller gets an empty result and not a negative count.
    if (limit < 0)
        limit = 0;
    Inflater inf(in, out, limit);
    int r = inf.run();
    // Set on failure too, so the caller knows how much text was decoded before the error.
    produced = inf.produced;
    return r;
}

int inflate(DosFile& file, uint32_t input_bound, int limit, int& produced)
{
    DecoderInput in = DecoderInput::from_file(file, input_bound);
    return inflate_buffer(in, decode_text_buffer(), limit, produced);
}
