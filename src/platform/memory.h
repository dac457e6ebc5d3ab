#pragma once

#include <cstdint>

// The memory the process can still obtain: the smaller of what the system has
// available and what the address-space limit leaves, capped at 2147483647.
uint32_t free_memory();

// Tests: makes free_memory() report `bytes` (and allocations of the catalogue
// tables larger than that fail); a negative value measures again.
void set_free_memory_for_test(int64_t bytes);

// The process's peak resident memory so far (VmHWM), in bytes; 0 when the
// system does not tell.
uint64_t peak_resident_bytes();
