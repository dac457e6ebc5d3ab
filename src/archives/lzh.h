#pragma once

// LZH and LZS archives (header levels 0, 1 and 2) and self-extracting
// programs that carry one. Follows the reader contract of indexing/reader.h;
// the setting is 0 or 1.
int lzhadd(const char* pattern, const char* name, int setting);
