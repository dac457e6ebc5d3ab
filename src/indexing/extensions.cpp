/*
 * Decides which readers look inside a file that has been found, using its extension and the
 * setting value of each table row. dispatch_readers walks the table and calls the readers, and a
 * reader can use ask_extract to get the user's consent and open_scanned_file to open the file. The
 * latter also records the path, which stays available through two accessors until the next file is
 * opened.
 */
#include "indexing/extensions.h"

#include <cctype>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "indexing/readers.h"
#include "selection/filespec.h"

// A row's position is also its index into settings.extensionValues and the value behind the ROW_
// constants. Inserting or moving a row therefore shifts the meaning of stored settings, and the
// constants must follow.
const ExtensionEntry extensionTable[EXTENSION_ROWS] = {
    {"ARC", arcadd, 1, true, GROUP_ARCHIVE},
    {"ARK", arcadd, 1, true, GROUP_ARCHIVE},
    {"LBR", lbradd, 1, false, GROUP_ARCHIVE},
    {"LZH", lzhadd, 1, false, GROUP_ARCHIVE},
    {"LZS", lzhadd, 1, false, GROUP_ARCHIVE},
    {"PAK", arcadd, 1, true, GROUP_ARCHIVE},
    {"PKA", arcadd, 1, true, GROUP_ARCHIVE},
    {"ZIP", zipadd, 1, true, GROUP_ARCHIVE},
    {"ZOO", zooadd, 1, true, GROUP_ARCHIVE},
    {"A??", arjadd, 1, true, GROUP_ARCHIVE},
    {"GIF", gifadd, 1, false, GROUP_GRAPHICS},
    {"SDN", arcadd, 1, true, GROUP_ARCHIVE},
    {"BMP", bmpadd, 1, false, GROUP_GRAPHICS},
    {"PCX", pcxadd, 1, false, GROUP_GRAPHICS},
    {"TIF", tifadd, 1, false, GROUP_GRAPHICS},
    {"HYP", hypadd, 1, false, GROUP_ARCHIVE},
    {"JPG", jpgadd, 1, false, GROUP_GRAPHICS},
    {"EXE", arjadd, 0, true, GROUP_SELF_EXTRACTING},
    {"EXE", lzhadd, 0, false, GROUP_SELF_EXTRACTING},
    {"EXE", zipadd, 0, true, GROUP_SELF_EXTRACTING},
    {"EXE", arcadd, 0, false, GROUP_SELF_EXTRACTING},
    {"PNG", pngadd, 1, false, GROUP_GRAPHICS},
    {"TGA", tgaadd, 1, false, GROUP_GRAPHICS},
    {"PFA", psfadd, 0, false, GROUP_FONT},
    {"PFB", psfadd, 0, false, GROUP_FONT},
    {"GSF", psfadd, 0, false, GROUP_FONT},
    {"TTF", ttfadd, 0, false, GROUP_FONT},
    {"AU", auadd, 0, false, GROUP_SOUND},
    {"MOD", modadd, 0, false, GROUP_SOUND},
    {"VOC", vocadd, 0, false, GROUP_SOUND},
    {"WAV", wavadd, 0, false, GROUP_SOUND},
    {"FLC", fliadd, 0, false, GROUP_MOVIE},
    {"FLI", fliadd, 0, false, GROUP_MOVIE},
    {"MPG", mpgadd, 0, false, GROUP_MOVIE},
    {"HAP", hapadd, 1, false, GROUP_ARCHIVE},
    {"R??", raradd, 1, false, GROUP_ARCHIVE},
};

namespace {

// A null entry means that the table's own reader is used.
ReaderFn reader_override[EXTENSION_ROWS] = {};

// The path and directory length of the file last opened for a reader.
std::string scanned_path;
int scanned_dir_len = 0;

}  // namespace

// A row outside the table reads as 0, which dispatch_readers treats as switched off.
int extension_value(int row)
{
    if (row < 0 || row >= EXTENSION_ROWS)
        return 0;
    return settings.extensionValues[static_cast<std::size_t>(row)];
}

void set_extension_value(int row, int value)
{
    if (row >= 0 && row < EXTENSION_ROWS)
        settings.extensionValues[static_cast<std::size_t>(row)] = static_cast<uint16_t>(value);
}

// The row is not range-checked here, so the caller must pass a valid one.
bool extension_row_matches(int row, const char* ext)
{
    const ExtensionEntry& e = extensionTable[row];
    if (e.group == GROUP_SELF_EXTRACTING)
        return std::strcmp(ext, "EXE") == 0;
    if (row == ROW_ARJ) {
        // ARJ and its multi-volume parts A01, A02 ...; other A extensions
        // (AU) go on to later rows.
        if (std::strcmp(ext, "ARJ") == 0)
            return true;
        // The tests stop at the first failure, so a short extension is never read past its end:
        // "A01" matches, while "A1" fails at its terminator.
        return ext[0] == 'A' && std::isdigit(static_cast<unsigned char>(ext[1]))
            && std::isdigit(static_cast<unsigned char>(ext[2])) && ext[3] == 0;
    }
    // Every pattern starts with a letter: a different first letter cannot
    // match, which spares most rows the wildcard rule.
    if (e.pattern[0] != ext[0])
        return false;
    return wild_match(e.pattern, ext);
}

int dispatch_readers(const char* pattern, const char* name, const char* ext)
{
    int called = 0;
    for (int row = 0; row < EXTENSION_ROWS; ++row) {
        int value = extension_value(row);
        // A disabled row is passed over without ending the search, so a later enabled row can
        // still take the file.
        if (value == 0 || !extension_row_matches(row, ext))
            continue;
        ReaderFn fn = reader_override[row] ? reader_override[row] : extensionTable[row].reader;
        fn(pattern, name, value);  // the result is the reader's own business
        ++called;
        // Only self-extracting rows let the walk go on, since an EXE may be any of several archive
        // kinds: with the ARJ and ZIP rows enabled, both readers are called and the result is 2.
        if (extensionTable[row].group != GROUP_SELF_EXTRACTING)
            break;
    }
    return called;
}

void set_extension_reader(int row, ReaderFn reader)
{
    if (row >= 0 && row < EXTENSION_ROWS)
        reader_override[row] = reader;
}

bool ask_extract(const char* name)
{
    if (!settings.askBeforeExtracting)
        return true;
    put_text(std::string("Extract file/comment info from ") + name + "? ");
    return ask_yes_no(1) != 0;
}

// Replaces the trailing "*.*" of the search pattern with the file name: "C:\DOS\*.*" and "A.ZIP"
// give "C:\DOS\A.ZIP" with a directory length of 7. Path and length are recorded even if opening
// fails.
bool open_scanned_file(const char* pattern, const char* name, DosFile& file)
{
    std::string dir = pattern;
    if (dir.size() >= 3 && dir.compare(dir.size() - 3, 3, "*.*") == 0)
        dir.resize(dir.size() - 3);
    scanned_path = dir + name;
    scanned_dir_len = static_cast<int>(dir.size());
    if (file.open(scanned_path, OpenMode::Read))
        return true;
    put_text("\vUnable to open " + scanned_path + "\n");
    return false;
}

// The pointer refers to the shared string and must not be kept beyond the next open_scanned_file
// call.
const char* scanned_file_path()
{
    return scanned_path.c_str();
}

// Added to scanned_file_path, this gives the start of the bare file name.
int scanned_dir_length()
{
    return scanned_dir_len;
}
