/*
 * Runs one archive reader on a prepared catalogue and hands back what it did as plain values.
 * reset_archive_world must come first, as call_reader adds its records to the global catalogue.
 * The outcome holds copies, so it stays usable after the next reset.
 */
#include "support/archives_harness.h"

#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "selection/filespec.h"

void reset_archive_world(bool comments, unsigned max_files)
{
    console_test_reset();
    build_crc_table();
    CatalogueLimits& limits = catalogue_limits();
    // The catalogue is allocated anew only when its size changes or none exists; otherwise
    // emptying it below is enough.
    if (limits.maxFiles != max_files || !catalogue.allocated()) {
        release_catalogue();
        limits.maxFiles = static_cast<uint16_t>(max_files);
        limits.maxSubdirs = 20;
        limits.maxDisks = 20;
        allocate_catalogue(ALLOC_LEAVE_CONFIG);
    }
    free_catalogue_contents();
    create_root_entry();
    settings.extractArchiveComments = comments ? 1 : 0;
    settings.askBeforeExtracting = 0;
    stop_requested = 0;
}

ReaderOutcome call_reader(ReaderFn reader, const std::string& dir, const std::string& name, int setting,
                          uint16_t disk)
{
    // A plain file before the archive.
    FileRecord& before = next_file_slot();
    set_file_name(before, "FIRST", "TXT");
    before.diskWord = disk;
    commit_file_record();

    FileRecord& own = next_file_slot();
    FileSpec spec;
    // The record gets the upper-cased name cut to 8.3, so "readme.text" is entered as README.TEX,
    // while the reader is given the name unchanged to find the host file.
    split_file_spec(name, spec);
    set_file_name(own, spec.name, spec.ext);
    own.diskWord = disk;
    own.size = 1;
    commit_file_record();

    ReaderOutcome out;
    out.archiveIndex = catalogue.fileCount - 1u;
    // Drops earlier output so that only the reader's own text is captured.
    console_clear_capture();
    const std::string pattern = dir + "/*.*";
    out.result = reader(pattern.c_str(), name.c_str(), setting);
    out.output = console_captured_text();
    const FileRecord& archive = file_at(out.archiveIndex);
    // A missing comment leaves the optional unset, which keeps it apart from an empty one.
    if (archive.comment)
        out.archiveComment = archive.comment.get();
    for (unsigned i = out.archiveIndex + 1; i < catalogue.fileCount; ++i) {
        const FileRecord& r = file_at(i);
        SeenRecord s;
        s.name = r.name;
        s.ext = r.ext;
        s.date = r.date;
        s.time = r.time;
        s.size = r.size;
        s.diskWord = r.diskWord;
        s.parent = r.parent;
        if (r.comment)
            s.comment = r.comment.get();
        out.members.push_back(s);
    }
    return out;
}

std::string full_name(const SeenRecord& r)
{
    return r.ext.empty() ? r.name : r.name + "." + r.ext;
}
