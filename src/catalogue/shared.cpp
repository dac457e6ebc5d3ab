/*
 * Holds the program-wide text buffer, the start-up date and the CRC-32 table. The date is read
 * from the clock into a global, which is later packed into a DOS date word.
 */
#include "catalogue/shared.h"

#include "platform/clock.h"

char lineBuffer[LINE_BUFFER_SIZE];
StartDate today;
uint32_t crc_table[256];

void read_today()
{
    LocalTime now = clock_now();
    today.year = now.year - 1900;
    today.month = now.month;
    today.day = now.day;
}

uint16_t today_dos_date()
{
    int year = today.year + 1900 - 1980;
    if (year < 0)
        year = 0;
    // Seven bits hold the year, so 127 (2107) is the last that fits.
    if (year > 127)
        year = 127;
    return static_cast<uint16_t>((year << 9) | (today.month << 5) | today.day);
}

void build_crc_table()
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t n)
{
    // Entry 1 is nonzero once the table is built, while entry 0 stays zero even then.
    if (crc_table[1] == 0)
        build_crc_table();
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i)
        crc = crc_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t crc32_of(const void* data, std::size_t n)
{
    return crc32_update(0xFFFFFFFFu, data, n) ^ 0xFFFFFFFFu;
}
