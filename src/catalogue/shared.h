#pragma once

// State shared by the whole of katalogr: the general text buffer, the date
// read at start-up and the CRC-32 table.

#include <cstddef>
#include <cstdint>

// The general text buffer used by messages, file reading and the archive
// readers; so at most LINE_BUFFER_SIZE - 1 bytes of a comment are read.
inline constexpr std::size_t LINE_BUFFER_SIZE = 1224;
extern char lineBuffer[LINE_BUFFER_SIZE];

// The date read from the clock at start-up; stamped on new disks.
struct StartDate {
    int year = 0;   // year - 1900
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};
extern StartDate today;
// Reads the clock into `today`.
void read_today();
// `today` as a DOS date word ((year - 1980) << 9 | month << 5 | day).
uint16_t today_dos_date();

// The standard (ZIP) CRC-32, reflected polynomial 0xEDB88320.
extern uint32_t crc_table[256];
void build_crc_table();
// Continues a CRC over n bytes. Start with 0xFFFFFFFF and invert the
// result, or use crc32_of for a whole block.
uint32_t crc32_update(uint32_t crc, const void* data, std::size_t n);
uint32_t crc32_of(const void* data, std::size_t n);
