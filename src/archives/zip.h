#pragma once

#include <string>

// The ZIP reader of the extension table: zipadd (declared with every reader
// in indexing/readers.h) lists an archive's members from its central
// directory, takes the archive and member comments, and can take the text of
// a FILE_ID.DIZ member as a comment. It is called for ZIP files and, with
// the self-extracting row on, for every EXE.
#include "indexing/readers.h"

// Where disk `disk` (0-based) of a multi-disk set is looked for first: the
// part that `zip -s` writes beside the last one (NAME.Z01 for the first
// disk, NAME.Z02 for the second, ...). When no such file exists the same
// path is opened again, as after swapping the floppy in the drive.
std::string zip_part_path(const std::string& path, int disk);
