/*
 * Tests the inflate, explode and unshrink decoders on stored streams, on members of old ZIP
 * archives and on streams written bit by bit. Most tests call decode, which wraps the input in a
 * DecoderInput, runs the chosen decoder into a fixed buffer and returns the result code with the
 * text produced. Expected text comes from the data files, from the legacy encoders or from a
 * member's recorded CRC. The default limit yields at most 1023 bytes, so longer texts are compared
 * by their first 1023 bytes. Tests that need the shared archives skip themselves when those are
 * absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archives/decoder_input.h"
#include "archives/explode.h"
#include "archives/inflate.h"
#include "archives/unshrink.h"
#include "archives/legacy_encoders.h"
#include "console/console.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string data_file(const std::string& rel)
{
    return read_file(std::string(KTG_TEST_DATA) + "/zip/" + rel);
}

// Works bit by bit from the low end. The expression 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied without a branch. The all-ones start and
// the final complement are what ZIP headers expect.
uint32_t crc32(const std::string& s)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

enum Method { INFLATE, EXPLODE, UNSHRINK };

struct Decoded {
    int result;
    std::string text;
};

// The limit must fit the 1224-byte buffer. Starting produced at -1 exposes a decoder that does not
// set it, and since EXPECT does not stop the function, the max keeps a negative count from
// becoming a huge string length. The flags matter to explode only.
Decoded decode(Method m, const std::string& in, int limit = DECODE_LIMIT, int flags = 0)
{
    DecoderInput input = DecoderInput::from_memory(in.data(), in.size(), static_cast<uint32_t>(in.size()));
    uint8_t out[1224];
    int produced = -1;
    int r = m == INFLATE    ? inflate_buffer(input, out, limit, produced)
            : m == EXPLODE  ? explode_buffer(input, flags, out, limit, produced)
                            : unshrink_buffer(input, out, limit, produced);
    EXPECT_GE(produced, 0);
    EXPECT_LE(produced, limit);
    return {r, std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(std::max(produced, 0)))};
}

// Casting to uint8_t first keeps bytes of 128 or more from being sign-extended into the upper
// half.
uint16_t le16(const std::string& s, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
// The low half comes first: 50 4B 03 04 gives 0x4B50 and 0x0403, joined as 0x04034B50, the local
// header signature.
uint32_t le32(const std::string& s, std::size_t at)
{
    return le16(s, at) | static_cast<uint32_t>(le16(s, at + 2)) << 16;
}

// The members of an old archive, walked by their local headers.
struct LocalMember {
    std::string name;
    int flags, method;
    uint32_t crc, usize;
    std::string data;
};
// The fixed part of a local header is 30 bytes, followed by name, extra field and packed data. The
// walk ends at the first other signature, normally the central directory. It depends on the packed
// size being in the local header, as that is how the next member is found.
std::vector<LocalMember> local_members(const std::string& zip)
{
    std::vector<LocalMember> list;
    std::size_t at = 0;
    while (at + 30 <= zip.size() && le32(zip, at) == 0x04034b50) {
        LocalMember m;
        m.flags = le16(zip, at + 6);
        m.method = le16(zip, at + 8);
        m.crc = le32(zip, at + 14);
        uint32_t csize = le32(zip, at + 18);
        m.usize = le32(zip, at + 22);
        std::size_t nlen = le16(zip, at + 26), xlen = le16(zip, at + 28);
        m.name = zip.substr(at + 30, nlen);
        m.data = zip.substr(at + 30 + nlen + xlen, csize);
        list.push_back(m);
        at += 30 + nlen + xlen + csize;
    }
    return list;
}

// An absent file gives an empty string, which the callers take as the signal to skip.
std::string legacy_fixture(const char* name)
{
    std::string path = std::string(KTG_SHARED_FIXTURES) + "/legacy/" + name;
    std::ifstream probe(path);
    if (!probe)
        return {};
    return read_file(path);
}

}  // namespace

TEST(Inflate, ZlibStreamsGiveTheirText)
{
    const std::string shorttext = data_file("texts/short.txt");
    ASSERT_FALSE(shorttext.empty());
    for (const char* file : {"deflate/fixed.bin", "deflate/dynamic.bin"}) {
        SCOPED_TRACE(file);
        Decoded d = decode(INFLATE, data_file(file));
        EXPECT_EQ(d.result, DECODE_OK);
        EXPECT_EQ(d.text, shorttext);
    }
    // The file decodes to the text twice over, so the output of one part must carry on where the
    // previous one ended.
    Decoded twice = decode(INFLATE, data_file("deflate/blocks.bin"));
    EXPECT_EQ(twice.result, DECODE_OK);
    EXPECT_EQ(twice.text, shorttext + shorttext);
}

// Reaching the limit is a success, although the stream still has more to give.
TEST(Inflate, StopsAtTheLimitWithExactlyThePrefix)
{
    const std::string longtext = data_file("texts/long.txt");
    ASSERT_GT(longtext.size(), 1023u);
    Decoded d = decode(INFLATE, data_file("deflate/long.bin"));
    EXPECT_EQ(d.result, DECODE_OK);
    EXPECT_EQ(d.text, longtext.substr(0, 1023));

    Decoded small = decode(INFLATE, data_file("deflate/long.bin"), 10);
    EXPECT_EQ(small.result, DECODE_OK);
    EXPECT_EQ(small.text, longtext.substr(0, 10));
}

TEST(Inflate, RefusesStoredAndReservedBlocks)
{
    EXPECT_EQ(decode(INFLATE, data_file("deflate/stored.bin")).result, DECODE_BAD_TABLE);
    EXPECT_EQ(decode(INFLATE, std::string("\x07", 1)).result, DECODE_BAD_TABLE);  // last, type 3
}

TEST(Inflate, DamagedStreamsFailWithoutOverrun)
{
    const std::string good = data_file("deflate/dynamic.bin");
    // Truncated at every length: never a crash, never the whole text, and
    // never reported as success unless the cut left the output complete.
    const std::string text = data_file("texts/short.txt");
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        Decoded d = decode(INFLATE, good.substr(0, cut));
        EXPECT_NE(d.result, DECODE_OK) << "cut at " << cut;
        // Whatever came out before the failure must be a true beginning of the text, so no wrong
        // byte is emitted on the way.
        EXPECT_EQ(d.text, text.substr(0, d.text.size()));
    }
    // A fixed block: 'A', then a match of 3 at distance 2, one byte too far.
    legacy::BitWriter w;
    // The last-block bit, then block type 1 for the fixed codes.
    w.put(1, 1);
    w.put(1, 2);
    // Deflate sends Huffman codes from their top bit down, while put writes low bits first, so
    // each code goes out one bit at a time. For 'A', 0x30 + 65 = 0x71 is written as 01110001.
    for (int k = 7; k >= 0; --k)
        w.put(((0x30 + 'A') >> k) & 1, 1);  // literal 'A': 8-bit code
    for (int k = 6; k >= 0; --k)
        w.put((1 >> k) & 1, 1);  // 257: 7-bit code 0000001
    for (int k = 4; k >= 0; --k)
        w.put((1 >> k) & 1, 1);  // distance code 1: distance 2
    auto bytes = w.finish();
    // Only one byte exists when the match asks for distance 2. Inflate refuses this and keeps the
    // "A"; explode, tested below, supplies zeros instead.
    Decoded d = decode(INFLATE, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(d.result, DECODE_BAD_CODE);
    EXPECT_EQ(d.text, "A");
}

namespace {

// A one-block dynamic deflate stream built from code lengths by hand: the
// code-length code gives each of the lengths 0..15 a 4-bit code, so the
// lengths are written as plain 4-bit numbers. `body` is appended as bits
// written first-bit-first ("0110...").
std::string dynamic_stream(const std::vector<int>& lit, const std::vector<int>& dist, const std::string& body)
{
    legacy::BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(static_cast<uint32_t>(lit.size() - 257), 5);
    w.put(static_cast<uint32_t>(dist.size() - 1), 5);
    w.put(15, 4);  // all 19 code-length lengths
    // The format sends the code-length lengths in this fixed order, not by symbol number.
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : order)
        w.put(s < 16 ? 4 : 0, 3);
    auto put_length = [&](int len) {
        for (int k = 3; k >= 0; --k)
            w.put((len >> k) & 1, 1);
    };
    for (int l : lit)
        put_length(l);
    for (int l : dist)
        put_length(l);
    for (char b : body)
        w.put(b == '1', 1);
    auto bytes = w.finish();
    return std::string(bytes.begin(), bytes.end());
}

// Symbols that are not named keep length 0, meaning no code. Each named symbol must be below n.
std::vector<int> lengths(int n, std::initializer_list<std::pair<int, int>> set)
{
    std::vector<int> v(n, 0);
    for (auto [sym, len] : set)
        v[sym] = len;
    return v;
}

}  // namespace

TEST(Inflate, IncompleteTrees)
{
    // Literal/length code: 257 -> 0, 'A' -> 10, end -> 11 (complete).
    const auto lit = lengths(258, {{'A', 2}, {256, 2}, {257, 1}});
    struct Case {
        const char* what;
        std::vector<int> lit, dist;
        std::string body;
        int result;
        std::string text, note;
    };
    // A code of length n takes 1/2^n of the code space. Lengths 1 and 2 fill 3/4, so the literal
    // tree is refused before the body is read and no text appears. A lone distance code fills 1/2
    // and is tolerated: bit 0 works, and bit 1 fails only when it is met. Three codes of length 1
    // need 3/2 and are rejected without a note.
    const Case cases[] = {
        {"incomplete literal tree", lengths(257, {{'A', 1}, {256, 2}}), lengths(1, {{0, 1}}), "011",
         DECODE_BAD_CODE, "", "(incomplete l-tree)  "},
        // 'A', then length 3 at distance 1 (distance code 0 -> "0"), end
        {"incomplete distance tree", lit, lengths(1, {{0, 1}}), "10" "0" "0" "11", DECODE_OK, "AAAA",
         "(incomplete d-tree)  "},
        {"missing distance code met", lit, lengths(1, {{0, 1}}), "10" "0" "1", DECODE_BAD_CODE, "A",
         "(incomplete d-tree)  "},
        {"oversubscribed literal tree", lengths(257, {{'A', 1}, {'B', 1}, {256, 1}}), lengths(1, {{0, 1}}), "",
         DECODE_BAD_TABLE, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The note belongs in the running output, never on the standard
        // error stream, which the full-screen method would have written
        // over the screen.
        console_test_reset();
        testing::internal::CaptureStderr();
        Decoded d = decode(INFLATE, dynamic_stream(c.lit, c.dist, c.body));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::string note = console_captured_output();
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(note, c.note);
    }
}

TEST(Explode, LegacyArchiveMemberMatchesItsCrc)
{
    std::string zip = legacy_fixture("imploding-4Kdict-2trees.zip");
    if (zip.empty())
        GTEST_SKIP() << "shared fixtures absent";
    auto members = local_members(zip);
    ASSERT_EQ(members.size(), 1u);
    const LocalMember& m = members[0];
    ASSERT_EQ(m.method, 6);
    // The size becomes the output limit, and the CRC can match only if the whole member is
    // decoded, so it has to fit within the 1023 bytes.
    ASSERT_LE(m.usize, 1023u);
    Decoded d = decode(EXPLODE, m.data, static_cast<int>(m.usize), m.flags);
    EXPECT_EQ(d.result, DECODE_OK);
    EXPECT_EQ(d.text.size(), m.usize);
    EXPECT_EQ(crc32(d.text), m.crc);
}

TEST(Explode, EveryFlagCombinationGivesTheSameText)
{
    const std::string text = data_file("texts/short.txt") + data_file("texts/long.txt");
    // Bit 2 selects the 8 KB window and bit 4 the literal tree, so these values are the four
    // combinations. Encoder and decoder must get the same flags, as they change the layout of the
    // stream.
    for (int flags : {0, 2, 4, 6}) {
        SCOPED_TRACE(flags);
        std::vector<uint8_t> packed = legacy::implode(text, flags);
        std::string in(packed.begin(), packed.end());
        Decoded d = decode(EXPLODE, in, DECODE_LIMIT, flags);
        EXPECT_EQ(d.result, DECODE_OK);
        EXPECT_EQ(d.text, text.substr(0, 1023));
        // An output budget smaller than the limit is honoured exactly.
        Decoded part = decode(EXPLODE, in, 100, flags);
        EXPECT_EQ(part.result, DECODE_OK);
        EXPECT_EQ(part.text, text.substr(0, 100));
    }
}

TEST(Explode, MatchBeforeTheStartGivesZeros)
{
    // 4 KB window, no literal tree: every length and distance gets 6 bits
    // (64 codes of length 6: complete). Stream: a match of length 2 at
    // distance 3, then the literal 'x'.
    legacy::BitWriter w;
    // Without a literal tree there are two descriptions, lengths and then distances. The first
    // byte is the byte count less one. In 0xF5 the high digit means 15 + 1 codes and the low digit
    // a length of 5 + 1, so four of them give 64.
    for (int tree = 0; tree < 2; ++tree) {
        w.put(3, 8);  // 4 bytes follow
        for (int k = 0; k < 4; ++k)
            w.put(0xF5, 8);  // 16 lengths of 6 bits
    }
    std::vector<int> six(64, 6);
    auto sf = legacy::shannon_fano_codes(six);
    // Bit 0 announces a match and bit 1 a literal. The distance is (0 << 6 | 2) + 1 = 3, and both
    // trees have the same lengths, so sf serves for both.
    w.put(0, 1);
    w.put(2, 6);                   // low distance bits: distance - 1 = 2
    legacy::put_code(w, sf[0], 6);  // high distance bits 0
    legacy::put_code(w, sf[0], 6);  // length 0 + 2
    w.put(1, 1);
    w.put('x', 8);
    auto bytes = w.finish();
    Decoded d = decode(EXPLODE, std::string(bytes.begin(), bytes.end()), 3, 0);
    EXPECT_EQ(d.result, DECODE_OK);
    EXPECT_EQ(d.text, std::string("\0\0x", 3));
}

TEST(Explode, TreeDescriptionsAreChecked)
{
    auto tree_bytes = [](std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes)
            s.push_back(static_cast<char>(b));
        return s;
    };
    // 64 lengths of 6 bits: 4 bytes of (16 x 6).
    const std::string good = tree_bytes({3, 0xF5, 0xF5, 0xF5, 0xF5});
    struct Case {
        const char* what;
        std::string in;
        int result;
    };
    // A tree needs exactly 64 lengths here: three bytes give 48, and the extra 0x05 makes 65. The
    // next two have the right count but the wrong sum: 16 codes of 5 bits and 48 of 6 take 1/2 +
    // 3/4 = 5/4 of the space, while 16 of 7 bits and 48 of 6 take 1/8 + 3/4 = 7/8. The last has
    // valid trees and nothing to decode.
    const Case cases[] = {
        {"too few lengths", tree_bytes({2, 0xF5, 0xF5, 0xF5}) + good, DECODE_BAD_TREE},
        {"too many lengths", tree_bytes({4, 0xF5, 0xF5, 0xF5, 0xF5, 0x05}) + good, DECODE_BAD_TREE},
        {"description cut short", tree_bytes({3, 0xF5}), DECODE_BAD_TREE},
        {"oversubscribed", tree_bytes({3, 0xF4, 0xF5, 0xF5, 0xF5}) + good, DECODE_BAD_TABLE},
        {"incomplete", tree_bytes({3, 0xF6, 0xF5, 0xF5, 0xF5}) + good, DECODE_BAD_CODE},
        {"no data after good trees", good + good, DECODE_BAD_CODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(EXPLODE, c.in, 50, 0).result, c.result);
    }
}

TEST(Unshrink, LegacyArchiveMembersMatchTheirCrc)
{
    std::string zip = legacy_fixture("SHRUNK.ZIP");
    if (zip.empty())
        GTEST_SKIP() << "shared fixtures absent";
    auto members = local_members(zip);
    ASSERT_EQ(members.size(), 2u);
    for (const LocalMember& m : members) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.method, 1);
        Decoded d = decode(UNSHRINK, m.data, static_cast<int>(m.usize));
        EXPECT_EQ(d.result, DECODE_OK);
        EXPECT_EQ(d.text.size(), m.usize);
        EXPECT_EQ(crc32(d.text), m.crc);
    }
}

TEST(Unshrink, PartialClearsAndWiderCodes)
{
    std::string text = data_file("texts/long.txt").substr(0, 1400);
    // Frequent clears free codes for reuse, so the decoder must release and refill the same
    // entries as the encoder; 1400 bytes of text leave more than the limit to decode.
    for (int clear_every : {0, 1, 7, 60, 300}) {
        SCOPED_TRACE(clear_every);
        auto packed = legacy::shrink(text, clear_every);
        Decoded d = decode(UNSHRINK, std::string(packed.begin(), packed.end()));
        EXPECT_EQ(d.result, DECODE_OK);
        EXPECT_EQ(d.text, text.substr(0, 1023));
    }
    // A run of one byte: every new code is the one being defined (KwKwK).
    std::string run(1100, 'z');
    // For such a code the decoder has no entry yet and must build it from the previous string and
    // that string's first byte: after "z", code 257 stands for "zz".
    auto packed = legacy::shrink(run, 5);
    Decoded d = decode(UNSHRINK, std::string(packed.begin(), packed.end()));
    EXPECT_EQ(d.result, DECODE_OK);
    EXPECT_EQ(d.text, run.substr(0, 1023));
}

TEST(Unshrink, CodesNamingNoEntryFail)
{
    legacy::BitWriter w;
    w.put('a', 9);
    w.put(300, 9);  // neither in use nor the code being defined (257)
    auto bytes = w.finish();
    Decoded d = decode(UNSHRINK, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(d.result, DECODE_BAD_CODE);
    EXPECT_EQ(d.text, "a");

    legacy::BitWriter v;
    v.put('a', 9);
    // Code 256 is no text but a prefix for a control code: 1 widens the codes and 2 does a partial
    // clear, so 3 has no meaning.
    v.put(256, 9);
    v.put(3, 9);  // no such control code
    bytes = v.finish();
    EXPECT_EQ(decode(UNSHRINK, std::string(bytes.begin(), bytes.end())).result, DECODE_BAD_CODE);
}

TEST(Decoders, InputBoundIsNeverPassed)
{
    // The bound stops each decoder even when more bytes follow in memory.
    const std::string longtext = data_file("texts/long.txt");
    std::string deflated = data_file("deflate/long.bin");
    // The second argument is the memory available and the third the bound, so the bytes after the
    // first 20 are there but must not be used. Inflate sees its stream end without an end-of-block
    // code and reports a bad code.
    DecoderInput in = DecoderInput::from_memory(deflated.data(), deflated.size(), 20);
    uint8_t out[1224];
    int produced = 0;
    EXPECT_EQ(inflate_buffer(in, out, DECODE_LIMIT, produced), DECODE_BAD_CODE);
    EXPECT_LE(in.used, 20u);

    auto shrunk = legacy::shrink(longtext, 0);
    DecoderInput sin = DecoderInput::from_memory(shrunk.data(), shrunk.size(), 30);
    // A shrunk stream has no end mark, so running out of input is its normal end and the result is
    // success. The text is then shorter but must still be a true beginning of the original.
    EXPECT_EQ(unshrink_buffer(sin, out, DECODE_LIMIT, produced), DECODE_OK);
    EXPECT_LE(sin.used, 30u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), longtext.substr(0, produced));
}
