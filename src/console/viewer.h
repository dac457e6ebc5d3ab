#pragma once

// Shows the catalogued file of a file-table index from the disk in the first
// indexing drive, page by page in the lower part of the screen, after making
// sure the right disk is inserted.
void view_file(int file_index);
