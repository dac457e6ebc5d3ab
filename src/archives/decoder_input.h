#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

// Where the three decoders of embedded descriptions take their bytes from:
// the archive stream (through its 2048-byte buffer) or, for tests and the
// fuzzers, a block of memory. At most `bound` bytes are ever handed out, so
// a damaged member can never make a decoder read into the next header or on
// to the end of the file.
struct DecoderInput {
    DosFile* file = nullptr;
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    uint32_t bound = 0;
    uint32_t used = 0;
    bool exhausted = false;  // a byte was wanted beyond the bound or the data

    static DecoderInput from_file(DosFile& f, uint32_t bound)
    {
        DecoderInput in;
        in.file = &f;
        in.bound = bound;
        return in;
    }
    static DecoderInput from_memory(const void* bytes, std::size_t n, uint32_t bound = 0xFFFFFFFFu)
    {
        DecoderInput in;
        in.data = static_cast<const uint8_t*>(bytes);
        in.size = n;
        in.bound = bound;
        return in;
    }

    // The next byte, or -1 (and `exhausted` set) when there is none.
    int next()
    {
        if (used >= bound) {
            exhausted = true;
            return -1;
        }
        int b;
        if (file) {
            b = file->get_byte();
        } else {
            b = pos < size ? data[pos++] : -1;
        }
        if (b < 0) {
            exhausted = true;
            return -1;
        }
        ++used;
        return b;
    }
};

// Results shared by the decoders.
enum : int {
    DECODE_OK = 0,          // also when output stopped at its limit
    DECODE_BAD_CODE = 1,    // invalid or incomplete code, or data ran out
    DECODE_BAD_TABLE = 2,   // bad or unsupported block or code table
    DECODE_NO_MEMORY = 3,   // a decoding table could not be allocated
    DECODE_BAD_TREE = 4,    // malformed tree description; unshrink: no memory
};

// A description never needs more than this: a comment holds at most 1023
// characters.
inline constexpr int DECODE_LIMIT = 1023;

// Bits taken least significant first, as every one of the three methods
// packs them. Refilled a byte at a time, only when a bit is really wanted.
struct BitReader {
    DecoderInput* in;
    uint32_t bits = 0;
    int count = 0;

    explicit BitReader(DecoderInput& input) : in(&input) {}

    // Makes `n` (at most 25) bits available; false when the input ran out.
    bool need(int n)
    {
        while (count < n) {
            int b = in->next();
            if (b < 0)
                return false;
            bits |= static_cast<uint32_t>(b) << count;
            count += 8;
        }
        return true;
    }
    // Takes `n` bits (at most 25); false when the input ran out.
    bool take(int n, uint32_t& value)
    {
        if (!need(n))
            return false;
        value = n == 0 ? 0 : bits & ((1u << n) - 1);
        bits = n == 32 ? 0 : bits >> n;
        count -= n;
        return true;
    }
    // Drops what is left of the current byte.
    void align()
    {
        int drop = count % 8;
        bits >>= drop;
        count -= drop;
    }
};
