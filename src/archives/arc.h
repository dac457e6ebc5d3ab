#pragma once

// ARC, ARK, PAK, PKA and SDN archives, and self-extracting programs that
// carry one. Follows the reader contract of indexing/reader.h; the setting
// is 0 NO, 1 YES, 2 Only comments.
int arcadd(const char* pattern, const char* name, int setting);
