#pragma once

#include <cstddef>
#include <cstdint>

// Sorts `count` elements of `width` bytes each in one block (which may be
// large) by `compare` (negative, 0, positive as strcmp). Quicksort over an
// explicit stack of pending partitions, short partitions left to one final
// insertion pass over the whole array. When the stack would overflow,
// "hugesort failure" is shown and false answered; the array is still sorted
// (the final pass finishes the work, slowly).
using HugeCompare = int (*)(const void* a, const void* b);
bool hugesort(void* base, uint32_t count, std::size_t width, HugeCompare compare);

// Test seam: the number of pending partitions the stack holds (20 by
// default); a smaller figure shows the overflow path on small arrays.
void set_hugesort_stack_limit(int limit);
