#pragma once

// ZOO archives. Follows the reader contract of indexing/reader.h; the
// setting is 0 NO, 1 YES, 2 Only comments.
int zooadd(const char* pattern, const char* name, int setting);
