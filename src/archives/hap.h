#pragma once

// HAP (Hamarsoft) archives. Follows the reader contract of
// indexing/reader.h; the setting is 0 or 1.
int hapadd(const char* pattern, const char* name, int setting);
