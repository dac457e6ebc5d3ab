#pragma once

// HYPER archives. Follows the reader contract of indexing/reader.h; the
// setting is 0 or 1.
int hypadd(const char* pattern, const char* name, int setting);
