/*
 * Sorts fixed-width elements in place, first by quicksort down to partitions of at most six
 * elements, then by one insertion pass over the whole array. The compare function gets pointers to
 * array elements and also to the pivot and hold copies, so it must judge by content and not by
 * address. The stack limit is shared by all calls.
 */
#include "utilities/hugesort.h"

#include <vector>

#include "console/console.h"

namespace {

constexpr uint32_t SHORT_PARTITION = 6;
int stack_limit = 20;

void exchange(uint8_t* a, uint8_t* b, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

}  // namespace

void set_hugesort_stack_limit(int limit)
{
    stack_limit = limit > 0 ? limit : 20;
}

bool hugesort(void* base, uint32_t count, std::size_t width, HugeCompare compare)
{
    if (count < 2 || width == 0)
        return true;
    auto* a = static_cast<uint8_t*>(base);
    auto at = [&](uint32_t i) { return a + static_cast<std::size_t>(i) * width; };
    struct Range {
        uint32_t lo, hi;  // inclusive
    };
    std::vector<Range> stack;
    std::vector<uint8_t> pivot(width);
    bool ok = true;
    stack.push_back({0, count - 1});
    while (ok && !stack.empty()) {
        Range r = stack.back();
        stack.pop_back();
        while (r.hi - r.lo + 1 > SHORT_PARTITION) {
            // Median of three as the pivot, kept in its own copy.
            uint32_t mid = r.lo + (r.hi - r.lo) / 2;
            // These steps leave lo <= mid <= hi, so 9 5 1 turns into 5 9 1, then 1 9 5, then 1 5
            // 9. Each scan below thus finds an element to stop at before it leaves the partition.
            if (compare(at(mid), at(r.lo)) < 0)
                exchange(at(mid), at(r.lo), width);
            if (compare(at(r.hi), at(r.lo)) < 0)
                exchange(at(r.hi), at(r.lo), width);
            if (compare(at(r.hi), at(mid)) < 0)
                exchange(at(r.hi), at(mid), width);
            std::copy(at(mid), at(mid) + width, pivot.begin());
            // Hoare's scheme: the split point j lies in [lo, hi - 1] because
            // the pivot is the middle element.
            int64_t i = static_cast<int64_t>(r.lo) - 1, j = static_cast<int64_t>(r.hi) + 1;
            // i and j are signed and 64 bits wide because i starts at lo - 1, which is -1 for the
            // first partition.
            for (;;) {
                do
                    ++i;
                while (compare(at(static_cast<uint32_t>(i)), pivot.data()) < 0);
                do
                    --j;
                while (compare(pivot.data(), at(static_cast<uint32_t>(j))) < 0);
                if (i >= j)
                    break;
                exchange(at(static_cast<uint32_t>(i)), at(static_cast<uint32_t>(j)), width);
            }
            // [lo, j] and [j + 1, hi]; the larger waits, the smaller goes on.
            Range left{r.lo, static_cast<uint32_t>(j)}, right{static_cast<uint32_t>(j) + 1, r.hi};
            // Going on with the smaller part at least halves the range each time one is put aside,
            // so the stack grows only with the logarithm of the count.
            bool left_larger = (left.hi - left.lo) > (right.hi - right.lo);
            Range later = left_larger ? left : right;
            Range now = left_larger ? right : left;
            if (later.hi - later.lo + 1 > SHORT_PARTITION) {
                if (static_cast<int>(stack.size()) + 1 >= stack_limit) {
                    show_message("hugesort failure");
                    ok = false;
                    // Leaves the inner loop, and `ok` ends the outer one. Ranges still pending
                    // stay partly sorted for the insertion pass.
                    break;
                }
                stack.push_back(later);
            }
            r = now;
        }
    }
    // Insertion pass over everything: finishes the short partitions (and,
    // after a failure, all the rest).
    std::vector<uint8_t> hold(width);
    for (uint32_t i = 1; i < count; ++i) {
        if (compare(at(i - 1), at(i)) <= 0)
            continue;
        // Held aside while larger elements move up one place, since the first move overwrites its
        // slot.
        std::copy(at(i), at(i) + width, hold.begin());
        uint32_t k = i;
        while (k > 0 && compare(at(k - 1), hold.data()) > 0) {
            std::copy(at(k - 1), at(k - 1) + width, at(k));
            --k;
        }
        std::copy(hold.begin(), hold.end(), at(k));
    }
    return ok;
}
