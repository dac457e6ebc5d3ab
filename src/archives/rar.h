#pragma once

// RAR archives of versions 1.5 to 2.x and their volumes (R00, R01, ...).
// Follows the reader contract of indexing/reader.h; the setting is 0 or 1.
int raradd(const char* pattern, const char* name, int setting);
