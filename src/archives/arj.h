#pragma once

// ARJ archives, their multi-volume parts (A01, A02, ...) and self-extracting
// programs that carry one. Follows the reader contract of indexing/reader.h;
// the setting is 0 NO, 1 YES, 2 Only comments.
int arjadd(const char* pattern, const char* name, int setting);
