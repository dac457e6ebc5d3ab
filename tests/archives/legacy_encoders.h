/*
 * Builds compressed input for decoder tests, entirely in memory. Implode first cuts the text into
 * literals and matches, then counts them to shape its Shannon-Fano trees, and writes the trees
 * before the tokens because a decoder needs them first. Shrink works in one pass, growing and
 * pruning a string table that a decoder has to rebuild in step with the codes. Both send their
 * bits through one writer that fills bytes from the low end.
 */
#pragma once

// Test-only compressors for the two old ZIP methods no current tool writes:
// Implode (all four flag combinations) and Shrink (with partial clears at
// any moment). Written from the published description of the methods; the
// Shannon-Fano codes are assigned by the application note's own procedure,
// independently of the decoder's canonical tables.

#include <algorithm>
#include <cstdint>
#include <map>
#include <queue>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace legacy {

// Collects bits into bytes. Between calls acc holds only the count bits, fewer than 8, that do not
// yet fill a byte.
struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int count = 0;
    void put(uint32_t value, int n)  // least significant bit first
    {
        for (int i = 0; i < n; ++i) {
            acc |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                out.push_back(static_cast<uint8_t>(acc));
                acc = 0;
                count = 0;
            }
        }
    }
    // Pads the last byte with zero bits. The bytes stay in out, so later writes would follow them
    // from a fresh byte.
    std::vector<uint8_t> finish()
    {
        if (count)
            out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        count = 0;
        return out;
    }
};

// Huffman code lengths for `freq` (every symbol gets a length), at most 16.
inline std::vector<int> code_lengths(std::vector<long> freq)
{
    // Each round builds a whole Huffman tree and is repeated with flatter counts while the longest
    // code is over 16 bits, the most that put_tree can store.
    for (;;) {
        struct Node { long w; int id; };
        // Ties go to the lower id, which makes the tree the same on every run and platform.
        auto cmp = [](const Node& a, const Node& b) { return a.w > b.w || (a.w == b.w && a.id > b.id); };
        std::priority_queue<Node, std::vector<Node>, decltype(cmp)> q(cmp);
        int n = static_cast<int>(freq.size());
        // A tree of n leaves has 2n - 1 nodes, so 2n places are enough. The root keeps -1, which
        // ends the climb that measures depths below.
        std::vector<int> parent(2 * n, -1);
        // The added 1 gives unused symbols a weight too. Counts 0 and 1000 enter as 1 and 1001,
        // and after one flattening as 9 and 2009, so rare symbols move nearer to the root.
        for (int i = 0; i < n; ++i)
            q.push({freq[i] + 1, i});
        int next = n;
        while (q.size() > 1) {
            Node a = q.top(); q.pop();
            Node b = q.top(); q.pop();
            parent[a.id] = parent[b.id] = next;
            q.push({a.w + b.w, next++});
        }
        std::vector<int> len(n);
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            int d = 0;
            for (int p = i; parent[p] >= 0; p = parent[p])
                ++d;
            len[i] = d;
            longest = std::max(longest, d);
        }
        if (longest <= 16)
            return len;
        for (auto& f : freq)
            f = f * 2 + 8;  // flatten and try again
    }
}

// The application note's Shannon-Fano code assignment: sort the lengths
// ascending (stable), then walk from the longest, counting up from 0 in
// steps of 1 << (16 - length). Answers each symbol's 16-bit left-aligned code.
inline std::vector<uint16_t> shannon_fano_codes(const std::vector<int>& len)
{
    int n = static_cast<int>(len.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return len[a] < len[b]; });
    std::vector<uint16_t> code(n);
    uint32_t c = 0, inc = 0;
    int last = 0;
    // The step is added before it changes, so the first code of a shorter length lies one old step
    // past the last longer one. Lengths 1, 2, 2 give symbol 2 the code 0x0000, symbol 1 0x4000 and
    // symbol 0 0x8000, in bits 00, 01 and 1.
    for (int i = n - 1; i >= 0; --i) {
        c += inc;
        if (len[order[i]] != last) {
            last = len[order[i]];
            inc = 1u << (16 - last);
        }
        code[order[i]] = static_cast<uint16_t>(c);
    }
    return code;
}

// Writes the code lengths as runs, one byte each: run length less 1 in the high four bits, code
// length less 1 in the low four. Twenty symbols of length 5 become 0xF4 (16 of them) and 0x34 (4),
// after a leading count byte of 1, again one less than the number of bytes. Lengths must be 1 to
// 16.
inline void put_tree(BitWriter& w, const std::vector<int>& len)
{
    std::vector<uint8_t> bytes;
    std::size_t i = 0;
    while (i < len.size()) {
        std::size_t j = i;
        while (j < len.size() && len[j] == len[i] && j - i < 16)
            ++j;
        bytes.push_back(static_cast<uint8_t>(((j - i - 1) << 4) | (len[i] - 1)));
        i = j;
    }
    w.put(static_cast<uint32_t>(bytes.size() - 1), 8);
    for (uint8_t b : bytes)
        w.put(b, 8);
}

// Sends the code from its top bit down, one bit at a time, because a single put of the whole value
// would reverse it.
inline void put_code(BitWriter& w, uint16_t code, int len)
{
    for (int k = 0; k < len; ++k)
        w.put((code >> (15 - k)) & 1u, 1);
}

// Implodes `text` with the given general purpose flags (2: 8 KB window,
// 4: literal tree). Greedy longest matches.
inline std::vector<uint8_t> implode(const std::string& text, int flags)
{
    const bool lit_tree = flags & 4;
    const int low_bits = (flags & 2) ? 7 : 6;
    // The high part of a distance has 64 values, so the window is 8192 bytes with 7 low bits and
    // 4096 with 6.
    const int window = 64 << low_bits;
    const int min_match = lit_tree ? 3 : 2;
    // Length symbol 63 announces an extra byte of up to 255, which sets the longest match.
    const int max_match = min_match + 63 + 255;
    struct Token { int lit; int len; int dist; };
    std::vector<Token> tokens;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        int best = 0, best_d = 0;
        // Distances are tried from the nearest, and only a longer match replaces the best, so
        // equal lengths keep the shortest distance. A match may run into the bytes it is
        // producing: in "aaaa" the first a is a literal and the rest a match of length 3 at
        // distance 1.
        for (int d = 1; d <= std::min(i, window); ++d) {
            int l = 0;
            while (i + l < n && l < max_match && text[i + l] == text[i - d + l])
                ++l;
            if (l > best) {
                best = l;
                best_d = d;
            }
        }
        if (best >= min_match) {
            tokens.push_back({-1, best, best_d});
            i += best;
        } else {
            // The cast keeps bytes above 127 from turning negative where char is signed; a
            // negative lit marks a match.
            tokens.push_back({static_cast<uint8_t>(text[i]), 0, 0});
            ++i;
        }
    }
    std::vector<long> lf(256), nf(64), df(64);
    for (const Token& t : tokens) {
        if (t.lit >= 0) {
            ++lf[t.lit];
        } else {
            ++nf[std::min(t.len - min_match, 63)];
            ++df[(t.dist - 1) >> low_bits];
        }
    }
    std::vector<int> ll = code_lengths(lf), nl = code_lengths(nf), dl = code_lengths(df);
    std::vector<uint16_t> lc = shannon_fano_codes(ll), nc = shannon_fano_codes(nl), dc = shannon_fano_codes(dl);
    BitWriter w;
    if (lit_tree)
        put_tree(w, ll);
    put_tree(w, nl);
    put_tree(w, dl);
    for (const Token& t : tokens) {
        if (t.lit >= 0) {
            w.put(1, 1);
            if (lit_tree)
                put_code(w, lc[t.lit], ll[t.lit]);
            else
                w.put(static_cast<uint32_t>(t.lit), 8);
            continue;
        }
        w.put(0, 1);
        int d = t.dist - 1;
        // Distance 200 with 6 low bits is stored as 199: low part 7 as plain bits, then the code
        // for high part 3.
        w.put(static_cast<uint32_t>(d & ((1 << low_bits) - 1)), low_bits);
        int high = d >> low_bits;
        put_code(w, dc[high], dl[high]);
        int l = t.len - min_match;
        // Without the literal tree, a match of 70 bytes gives l = 68, sent as symbol 63 and an
        // extra byte of 5.
        int ls = std::min(l, 63);
        put_code(w, nc[ls], nl[ls]);
        if (ls == 63)
            w.put(static_cast<uint32_t>(l - 63), 8);
    }
    return w.finish();
}

// Shrinks `text`: LZW of 9 to 13 bits, announcing each wider code size
// with 256,1 before it is needed, and a partial clear (256,2) after every
// `clear_every` codes (0: never).
inline std::vector<uint8_t> shrink(const std::string& text, int clear_every)
{
    const int SIZE = 8192;
    // Entry c stands for the string of code prefix[c] followed by the byte suffix[c]; dict finds
    // the same entry from that pair.
    std::vector<int> prefix(SIZE, -1), suffix(SIZE, 0);
    std::vector<bool> used(SIZE, false);
    // Codes 0 to 255 are the single bytes and 256 is the control code, so none of them may be
    // given to a string.
    for (int c = 0; c <= 256; ++c)
        used[c] = true;
    std::unordered_map<uint32_t, int> dict;
    auto key = [](int p, int c) { return static_cast<uint32_t>(p) << 8 | static_cast<uint32_t>(c); };
    int next_free = 257;
    int bits = 9;
    BitWriter w;
    // The announcement itself goes out at the old width. Code 512 at 9 bits is preceded by 256 and
    // 1 in 9 bits each, then follows in 10.
    auto emit = [&](int code) {
        while (code >= (1 << bits)) {
            w.put(256, bits);
            w.put(1, bits);
            ++bits;
        }
        w.put(static_cast<uint32_t>(code), bits);
    };
    auto partial_clear = [&]() {
        // Parents are marked before anything is freed, so only strings that are leaves at this
        // moment go; a parent that loses its last child stays until a later clear.
        std::vector<bool> has_child(SIZE, false);
        for (int c = 257; c < SIZE; ++c)
            if (used[c] && prefix[c] >= 0)
                has_child[prefix[c]] = true;
        for (int c = 257; c < SIZE; ++c)
            if (used[c] && !has_child[c]) {
                used[c] = false;
                auto it = dict.find(key(prefix[c], suffix[c]));
                if (it != dict.end() && it->second == c)
                    dict.erase(it);
            }
        // New strings fill the lowest gaps first, so the search for a free code restarts at 257.
        next_free = 257;
        while (next_free < SIZE && used[next_free])
            ++next_free;
    };
    if (text.empty())
        return {};
    int cur = static_cast<uint8_t>(text[0]);
    long emitted = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        int c = static_cast<uint8_t>(text[i]);
        auto it = dict.find(key(cur, c));
        if (it != dict.end()) {
            cur = it->second;
            continue;
        }
        emit(cur);
        ++emitted;
        // The clear comes after the code is written and before the new string is entered, so that
        // string is not wiped. A decoder must keep the same order or its table drifts from this
        // one.
        if (clear_every && emitted % clear_every == 0) {
            w.put(256, bits);
            w.put(2, bits);
            partial_clear();
        }
        // Once all 8192 codes are taken no strings are added, and coding goes on with the table as
        // it is. For "aaaa" the codes are 97, 257 and 97, with 257 entered as "aa" after the
        // first.
        if (next_free < SIZE) {
            prefix[next_free] = cur;
            suffix[next_free] = c;
            used[next_free] = true;
            dict[key(cur, c)] = next_free;
            while (next_free < SIZE && used[next_free])
                ++next_free;
        }
        cur = c;
    }
    // The string still being matched at the end of the text has not been written yet.
    emit(cur);
    return w.finish();
}

}  // namespace legacy
