#include "indexing/reader.h"
#include "indexing/readers.h"

// Stand-in until the real reader is built: delete this file then.
int auadd(const char*, const char*, int)
{
    return READER_NOT_FORMAT;
}
