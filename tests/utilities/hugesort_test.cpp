/*
 * Compares hugesort with std::sort on arrays of fixed 12-byte names, over sizes and alphabets that
 * give short, long and highly repetitive input. It also forces the sort's stack limit down to see
 * that the shortage is reported while the array still comes out in order.
 */
#include "utilities/hugesort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "console/console.h"

namespace {

using Name = std::array<char, 12>;

int compare_names(const void* a, const void* b)
{
    // Names that compare equal are the same in all 12 bytes, so their order among themselves can't
    // make a result differ from the expected one.
    return std::memcmp(a, b, 12);
}

std::vector<Name> random_names(std::size_t n, unsigned seed, int alphabet)
{
    std::mt19937 rng(seed);
    std::vector<Name> v(n);
    for (auto& name : v) {
        // A name is four random letters, seven blanks and a final NUL.
        name.fill(' ');
        name[11] = 0;
        for (int i = 0; i < 4; ++i)
            name[i] = static_cast<char>('A' + rng() % alphabet);
    }
    return v;
}

TEST(Hugesort, SortsLikeTheStandardSortAtManySizes)
{
    // Sizes around the short-partition limit and beyond; few letters give
    // long runs of equal names.
    for (std::size_t n : {0u, 1u, 2u, 6u, 7u, 8u, 13u, 100u, 1000u, 20000u}) {
        // One letter makes all names equal, and two allow at most 16 different ones.
        for (int alphabet : {1, 2, 26}) {
            auto v = random_names(n, static_cast<unsigned>(n * 31 + alphabet), alphabet);
            auto expected = v;
            std::sort(expected.begin(), expected.end(),
                      [](const Name& a, const Name& b) { return std::memcmp(a.data(), b.data(), 12) < 0; });
            EXPECT_TRUE(hugesort(v.data(), static_cast<uint32_t>(v.size()), 12, compare_names));
            EXPECT_EQ(v, expected) << "n=" << n << " alphabet=" << alphabet;
        }
    }
    // Already sorted and reversed input.
    auto v = random_names(5000, 7, 26);
    std::sort(v.begin(), v.end());
    auto expected = v;
    EXPECT_TRUE(hugesort(v.data(), static_cast<uint32_t>(v.size()), 12, compare_names));
    EXPECT_EQ(v, expected);
    std::reverse(v.begin(), v.end());
    EXPECT_TRUE(hugesort(v.data(), static_cast<uint32_t>(v.size()), 12, compare_names));
    EXPECT_EQ(v, expected);
}

TEST(Hugesort, AFullStackIsReportedAndTheArrayStillSorted)
{
    console_test_reset();
    // The limit outlasts the call, so it is set to 20 again before the results are checked.
    set_hugesort_stack_limit(1);
    auto v = random_names(500, 3, 26);
    auto expected = v;
    std::sort(expected.begin(), expected.end());
    EXPECT_FALSE(hugesort(v.data(), static_cast<uint32_t>(v.size()), 12, compare_names));
    set_hugesort_stack_limit(20);
    EXPECT_EQ(v, expected);
    EXPECT_NE(console_captured_text().find("hugesort failure"), std::string::npos);
}

}  // namespace
