// Feeds arbitrary files to the ZIP reader, as the directory walk would.
// The first byte chooses the settings, the second the answers to up to four
// prompts; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/readers.h"

namespace {

std::string folder;

void answer_escape() {}  // out of answers: every further key reads as Esc

void remove_folder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Without a buffer, writes to cerr fail quietly and the messages are dropped.
    std::cerr.rdbuf(nullptr);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/ktgfuzzzip.XXXXXX";
    folder = ::mkdtemp(tmpl);
    // Registered after folder was constructed, so the handler runs before that string is
    // destroyed.
    std::atexit(remove_folder);
    ::setenv("KTGDRIVE_F", folder.c_str(), 1);
    console_test_reset();
    set_end_of_input_handler(answer_escape);
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 400;
    limits.maxSubdirs = 4;
    limits.maxDisks = 4;
    limits.longestComment = 1023;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const uint8_t answers = data[1];
    const bool exe = (choice & 0x20) != 0;
    {
        // The enclosing block closes the stream, so the bytes have reached the file before zipadd
        // opens it.
        std::ofstream out(folder + (exe ? "/FUZZ.EXE" : "/FUZZ.ZIP"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    settings.extractArchiveComments = choice & 1;
    // The shift keeps the higher bits, so they affect the remainder too: choice 0x2B gives 21 % 3
    // = 0, along with comments on, alwaysUseFileIdDiz 1, setting 1 and the EXE name.
    settings.applyFileIdDiz = (choice >> 1) % 3;
    settings.alwaysUseFileIdDiz = (choice >> 3) & 1;
    settings.askBeforeExtracting = 0;
    const int setting = (choice & 0x10) ? 2 : 1;

    static const char keys[4] = {' ', '2', '4', 'x'};
    std::string script;
    // Two bits pick each key, lowest pair first: answers 0xE4 gives blank, 2, 4, x.
    for (int i = 0; i < 4; ++i)
        script += keys[(answers >> (2 * i)) & 3];
    console_test_reset();
    set_end_of_input_handler(answer_escape);
    console_script_keys(script);

    free_catalogue_contents();
    create_root_entry();
    stop_requested = 0;
    FileRecord& r = next_file_slot();
    set_file_name(r, "FUZZ", exe ? "EXE" : "ZIP");
    if (commit_file_record() != 0)
        std::abort();
    int result = zipadd("F:\\*.*", exe ? "FUZZ.EXE" : "FUZZ.ZIP", setting);
    // Accepted results are 0 and 2 to 6; 1 and negative values abort.
    if (result != 0 && (result < 2 || result > 6))
        std::abort();
    // Record 0 is the archive committed above, so each later record must be a member with parent
    // 0, its comment no longer than the longestComment set at the start.
    for (unsigned i = 1; i < catalogue.fileCount; ++i) {
        const FileRecord& m = file_at(i);
        if (!m.is_member() || m.parent != 0 || (m.comment && m.comment.length() > 1023))
            std::abort();
    }
    return 0;
}
