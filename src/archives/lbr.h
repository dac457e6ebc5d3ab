#pragma once

// Novosielski LBR libraries, in both the day-number and the text date forms.
// Follows the reader contract of indexing/reader.h; the setting is 0 or 1.
int lbradd(const char* pattern, const char* name, int setting);
