/*
 * Merges two catalogue databases into one by streaming their records to a single output.
 * ktgmerge_run() settles the names from the environment, the command line and prompts, checks both
 * headers and adds up the counts to choose the output variant. copy_records() then writes all
 * disks, all subdirectories and all files, shifting the numbers in the second input's records by
 * the counts of the first. The result grows under a temporary name and is renamed at the end. The
 * length limit for categories comes from the settings, so the configuration is read before they
 * are asked for.
 */
#include "utilities/ktgmerge.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "catalogue/helpers.h"
#include "catalogue/startup.h"
#include "catalogue/version.h"
#include "config/config_file.h"
#include "config/macros.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "platform/clock.h"
#include "platform/dosfs.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "utilities/dbstream.h"
#include "utilities/hugesort.h"

namespace {

constexpr std::size_t NAME_LENGTH = 60;
constexpr const char* DONE = "** Done **";

bool skip_banner_pause = false;

// A name completed from the default so far (the name-completion rule of
// the programs); a name that would be too long keeps the default.
void take_name(const std::string& given, std::string& name)
{
    // Completed into a separate string, because `name` is also passed in as the default and must
    // survive a failure.
    std::string result;
    if (complete_name(given, name, name, result))
        name = result;
    else
        show_message("File name is longer than 60 characters, default name kept");
}

// Waits until the seconds of the clock have changed twice, so the banner
// stays for one to two seconds.
void banner_pause()
{
    if (skip_banner_pause)
        return;
    int changes = 0;
    // The first change only ends the second already running; the next comes a full second later.
    // Started at 10.9, the pause ends at 12.0. Testing for a difference also copes with the step
    // from 59 to 0.
    int last = clock_now().second;
    while (changes < 2) {
        clock_sleep_ms(50);
        int now = clock_now().second;
        if (now != last) {
            ++changes;
            last = now;
        }
    }
}

// A name from outside, safe to show: control bytes would act as markers or
// terminal sequences.
std::string shown(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        // Made unsigned first: where char is signed, bytes from 128 up would be negative, pass the
        // test for control bytes and turn into question marks.
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127)
            c = '?';
    }
    return out;
}

// A file-name prompt of the utility: the name is edited in place until it
// is not empty. False when the user pressed Esc.
bool ask_file_name(const char* prompt, const char* empty_message, std::string& name)
{
    for (;;) {
        put_prompt(prompt);
        new_line();
        KeyCode key = edit_line(NAME_LENGTH, NAME_LENGTH, -1, 0, name,
                                EDIT_MACROS | EDIT_UPPER | EDIT_BEEP_CONTROLS);
        if (key == KC_ESC || edit_aborted)
            return false;
        // Trimmed before the test, so a name of blanks alone counts as empty and is asked for
        // again.
        trim_trailing_blanks(name);
        if (!name.empty())
            return true;
        show_message(empty_message);
    }
}

// An input's name stays beside its reader for messages. The reader is left open by open_input() at
// the first disk record, where copy_records() goes on.
struct Input {
    std::string name;
    StreamReader reader;
};

// Opens an input and reads its header; false after the fatal message.
bool open_input(Input& in)
{
    char text[200];
    switch (in.reader.open(in.name)) {
    case STREAM_CANT_OPEN:
        std::snprintf(text, sizeof text, "Can't open file %s", shown(in.name).c_str());
        show_message(text);
        return false;
    case STREAM_NOT_DATABASE:
        std::snprintf(text, sizeof text, "%s is not a KATALOGR database!", shown(in.name).c_str());
        show_message(text);
        return false;
    case STREAM_READ_ERROR:
        std::snprintf(text, sizeof text, "Error reading input file %s", shown(in.name).c_str());
        show_message(text);
        return false;
    default:
        break;
    }
    if (in.reader.release1()) {
        put_text(shown(in.name));
        put_line(" is a release 1 database.  It must be loaded and resaved by\n"
                 "KATALOGR version 2.0 or later to convert it to a form which this\n"
                 "routine can handle.");
        show_message("Bad version");
        return false;
    }
    const StreamCounts& c = in.reader.counts();
    // A valid file always holds entry 0; counts beyond what the file can
    // hold are damage, caught before anything is written.
    if (c.subdirs == 0 || !in.reader.counts_plausible()) {
        std::snprintf(text, sizeof text, "Error reading input file %s", shown(in.name).c_str());
        show_message(text);
        return false;
    }
    std::snprintf(text, sizeof text, "%s: %ld disks, %ld subdirectories, %ld files", shown(in.name).c_str(),
                  static_cast<long>(c.disks), static_cast<long>(c.subdirs), static_cast<long>(c.files));
    put_line(text);
    return true;
}

int compare_names(const void* a, const void* b)
{
    // Compares whole slots, the 11 name bytes and the zero after them. The report needs equal
    // names side by side; which order they come in otherwise does not matter to it.
    return std::memcmp(a, b, 12);
}

void report_duplicate_names(std::vector<std::array<char, 12>>& names)
{
    if (names.empty())
        return;
    // The answer can be ignored, since the array ends up sorted even when hugesort() reports a
    // failure.
    hugesort(names.data(), static_cast<uint32_t>(names.size()), 12, compare_names);
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (std::memcmp(names[i].data(), names[i - 1].data(), 12) != 0)
            continue;
        // A third or later copy is passed over: for A A A B only i = 1 reports A, because at i = 2
        // the name two places back is equal as well.
        if (i >= 2 && std::memcmp(names[i].data(), names[i - 2].data(), 12) == 0)
            continue;  // reported already
        show_message("Error: duplicate volume name " + shown(std::string(names[i].data(), 11)));
    }
}

// ReadError comes with failed_input set to 0 or 1, the index of the input to name in the message;
// the other results leave it alone.
enum class CopyResult { Ok, ReadError, WriteError };

// d1, s1 and f1 are the first input's counts of disks, subdirectories and files, and serve as
// offsets for the numbers in the second input's records.
struct MergePlan {
    bool wide = false;
    std::string category[2];  // empty: none
    uint32_t d1 = 0, s1 = 0, f1 = 0;
};

// Each of the three phases goes through both inputs before the next begins, which gives the output
// the section order of a single database. Every record must be read, even one that is not written,
// or the reader falls out of step. A null `names` leaves out the duplicate check.
CopyResult copy_records(Input* in, StreamWriter& out, const MergePlan& plan,
                        std::vector<std::array<char, 12>>* names, int& failed_input)
{
    // Disk records of both inputs, each name also kept for the check.
    for (int k = 0; k < 2; ++k) {
        StreamDisk disk;
        for (uint32_t i = 0; i < in[k].reader.counts().disks; ++i) {
            if (!in[k].reader.read_disk(disk)) {
                failed_input = k;
                return CopyResult::ReadError;
            }
            if (!out.write_disk(disk))
                return CopyResult::WriteError;
            if (names) {
                std::array<char, 12> slot{};
                std::memcpy(slot.data(), disk.name, 11);
                names->push_back(slot);
            }
        }
    }
    // Duplicates are only reported; the merge goes on and the output holds both disks.
    if (names)
        report_duplicate_names(*names);

    for (int k = 0; k < 2; ++k) {
        StreamSubdir sub;
        for (uint32_t i = 0; i < in[k].reader.counts().subdirs; ++i) {
            if (!in[k].reader.read_subdir(sub)) {
                failed_input = k;
                return CopyResult::ReadError;
            }
            if (k == 1) {
                // Entry 0 has been read, to get past it, but is not written. The second file's
                // entry i therefore lands at s1 + i - 1.
                if (i == 0)
                    continue;  // the second file's own "Root"
                sub.diskIndex += plan.d1;
            }
            if (!out.write_subdir(sub))
                return CopyResult::WriteError;
        }
    }

    for (int k = 0; k < 2; ++k) {
        StreamFile rec;
        for (uint32_t i = 0; i < in[k].reader.counts().files; ++i) {
            if (!in[k].reader.read_file(rec)) {
                failed_input = k;
                return CopyResult::ReadError;
            }
            if (k == 1) {
                rec.disk += plan.d1;
                // A member's parent is a file index and moves by the first input's file count. Any
                // other parent is a subdirectory index and moves by one less than s1, because the
                // second entry 0 was dropped: with s1 = 4, parent 1 becomes 4, the first place
                // after entries 0 to 3. Parent 0 stays 0, so files in either root share the one
                // that is left.
                if (rec.member)
                    rec.parent += plan.f1;
                else if (rec.parent != 0)
                    rec.parent += plan.s1 - 1;
            }
            if (!rec.hasCategory && !plan.category[k].empty()) {
                // The flag has to be set along with the text, because write_file() goes by the
                // flag.
                rec.hasCategory = true;
                rec.category = plan.category[k];
            }
            if (!out.write_file(rec))
                return CopyResult::WriteError;
        }
    }
    return CopyResult::Ok;
}

// The output is written under a temporary name and takes its own name only
// when complete, so an output that is also an input is read whole before it
// is replaced, and a failed merge leaves whatever file was there.
std::string temporary_name(const std::string& output)
{
    std::size_t name_start = output.find_last_of("\\/:");
    name_start = name_start == std::string::npos ? 0 : name_start + 1;
    // Searching from the start of the name keeps a dot in a directory from being taken for the
    // extension: A.B\OUT gives A.B\OUT.$$$ and not A.$$$. Without a dot, substr() takes the whole
    // output name.
    std::size_t dot = output.find('.', name_start);
    std::string base = output.substr(0, dot);
    std::string temp = base + ".$$$";
    // An output that itself ends in .$$$ needs another temporary name, or the merge would write
    // straight into the final file.
    if (temp == output)
        temp = base + ".$$#";
    return temp;
}

}  // namespace

void ktgmerge_skip_banner_pause(bool skip)
{
    skip_banner_pause = skip;
}

int ktgmerge_run(int argc, char** argv)
{
    put_line("KATALOGR database merging utility version 6.01 - Sept. 29, 1996");
    new_line();

    // Default names.
    std::string cwd = current_directory();
    if (cwd.empty())
        show_message("Unable to determine current working directory");
    // Names stay within 60 characters: in a deeper directory they stay
    // relative, which still means the current directory.
    if (cwd.size() + 12 > NAME_LENGTH)
        cwd.clear();
    complete_name(env_get("KTGICNF"), cwd, "KATALOGR.CNF", configFileName);
    std::string input_default = "KATALOGR.DIR";
    complete_name(env_get("KTGIDIR"), cwd, "KATALOGR.DIR", input_default);
    std::string output_name = "MERGED.DIR";
    // The output's default is completed from the input's default, so that one has to be settled
    // first.
    complete_name(std::string("MERGED.DIR"), input_default, "MERGED.DIR", output_name);

    Input in[2];
    in[0].name = in[1].name = input_default;
    // Entries 0 and 1 stand for the inputs and 2 for the output. A name marked here is not
    // prompted for later.
    bool named[3] = {false, false, false};
    std::string category_arg[2];
    int category_args = 0;

    // Command line: configuration, first input, second input, output,
    // category 1, category 2.
    int last = argc - 1;
    if (last > 6) {
        show_message(std::string("Extra command line parameter(s) starting with ") + shown(argv[7]) + " ignored");
        last = 6;
    }
    for (int i = 1; i <= last; ++i) {
        std::string arg = argv[i];
        if (i >= 5) {
            // Arguments 5 and 6 fill entries 0 and 1. A lone "-" means no category, yet it counts
            // as an answer, so the prompt for it is skipped.
            category_arg[i - 5] = arg == "-" ? std::string() : arg;
            ++category_args;
            continue;
        }
        // The position picks the target: 1 is the configuration, 2 and 3 are the inputs in[0] and
        // in[1], and 4 is the output.
        std::string* target = i == 1 ? &configFileName : i == 4 ? &output_name : &in[i - 2].name;
        // An empty argument or one starting with a star keeps the default name, but the position
        // still counts as named below.
        if (!arg.empty() && arg[0] != '*')
            take_name(arg, *target);
        if (i >= 2)
            named[i - 2] = true;
    }
    banner_pause();
    set_default_settings();
    keyboard_macros(0);
    getconf(1);

    for (int k = 0; k < 2; ++k) {
        if (!named[k]) {
            const char* prompt = k == 0 ? "\nEnter/edit name of first input database:"
                                        : "\nEnter/edit name of second input database:";
            if (!ask_file_name(prompt, "Need a file name!", in[k].name)) {
                // Esc is an ordinary way out: no output exists yet, and the exit code is 0.
                put_line(DONE);
                return 0;
            }
        }
        if (!open_input(in[k]))
            return 1;
    }

    const StreamCounts& c1 = in[0].reader.counts();
    const StreamCounts& c2 = in[1].reader.counts();
    MergePlan plan;
    plan.d1 = c1.disks;
    plan.s1 = c1.subdirs;
    plan.f1 = c1.files;
    // Added in 64 bits, because two 32-bit counts could wrap and make a huge result look small
    // enough for the narrow variant.
    uint64_t disks = uint64_t(c1.disks) + c2.disks;
    uint64_t subdirs = uint64_t(c1.subdirs) + c2.subdirs;
    uint64_t files = uint64_t(c1.files) + c2.files;
    // One total over the limit makes the whole output wide: 10000 and 7000 files give 17000, above
    // 16383. The inputs' own variants do not count here, so two small wide files merge into a
    // narrow one.
    plan.wide = disks > NARROW_LIMIT || subdirs > NARROW_LIMIT || files > NARROW_LIMIT;
    // The question is put only when both inputs are narrow and their sum no longer is; with a wide
    // input the output may become wide unasked.
    if (plan.wide && !in[0].reader.wide() && !in[1].reader.wide()) {
        put_prompt("Output database size will require Katalogr/Wide, is this acceptable: ");
        if (ask_yes_no(2) != 1) {
            put_line(DONE);
            return 0;
        }
    }

    std::vector<std::array<char, 12>> names;
    bool check_names = true;
    try {
        // Reserves a slot for every disk at once, so a shortage of memory shows here, where the
        // check can still be dropped, and the later push_back() calls need not grow the vector.
        names.reserve(static_cast<std::size_t>(disks));
    } catch (const std::bad_alloc&) {
        show_message("Warning, not enough memory to do check for duplicate volume names", MSG_NO_WAIT);
        check_names = false;
    }

    if (!named[2] && !ask_file_name("\nEnter/edit name for merged database:", "Need an output file name",
                                    output_name)) {
        put_line(DONE);
        return 0;
    }
    // Asked before any writing starts. Even after a yes, the existing file stays as it is until
    // the rename at the end.
    if (dos_file_exists(output_name)) {
        put_prompt(shown(output_name) + " already exists, OK to overwrite it (Y/N)? ");
        if (ask_yes_no(2) != 1) {
            put_line(DONE);
            return 0;
        }
    }
    std::string temp = temporary_name(output_name);
    StreamWriter out;
    if (!out.open(temp)) {
        show_message("Can't open output file " + shown(output_name));
        put_line(DONE);
        return 0;
    }

    if (category_args == 0)
        put_line("\nYou may specify common categories to be assigned to all files from\n"
                 "each database, or just hit return if you do not want to do this.\n"
                 "In any case, existing categories will not be overwritten");
    int longest = settings.limits.longestCategory;
    for (int k = 0; k < category_args; ++k) {
        // A line end in an argument would split the records it is written
        // into.
        plan.category[k] = category_arg[k];
        clean_line(plan.category[k]);
    }
    // Starts after the categories given as arguments: with five arguments k begins at 1 and only
    // the second database's category is asked for.
    for (int k = category_args; k < 2; ++k) {
        put_prompt(k == 0 ? "Enter common category for files from first database:"
                          : "Enter common category for files from second database:");
        HeapString answer = getname(longest, false, "");
        plan.category[k] = answer ? std::string(answer.get()) : std::string();
    }
    // Category arguments were not held to any length when they were taken, so the limit is applied
    // here to both kinds.
    for (auto& cat : plan.category)
        if (cat.size() > static_cast<std::size_t>(longest))
            cat.resize(longest);

    StreamCounts total;
    total.disks = static_cast<uint32_t>(disks);
    // One less, because copy_records() leaves out the second input's entry 0. open_input() turns
    // down an input without subdirectories, so the sum is at least 2 here.
    total.subdirs = static_cast<uint32_t>(subdirs - 1);
    total.files = static_cast<uint32_t>(files);
    // Starts as a write error, so a failed header takes the same way out as a failed record.
    CopyResult result = CopyResult::WriteError;
    int failed_input = 0;
    if (out.write_header(plan.wide, KTG_VERSION, total))
        result = copy_records(in, out, plan, check_names ? &names : nullptr, failed_input);
    // Closed before the rename below, since the output may take the place of one of the inputs.
    in[0].reader.close();
    in[1].reader.close();
    if (result != CopyResult::Ok) {
        // Closed first, so the temporary file is no longer open when it is removed.
        out.close();
        dos_remove(temp);
        if (result == CopyResult::ReadError)
            show_message("Error reading input file " + shown(in[failed_input].name));
        else
            show_message("Error writing output file");
        return 1;
    }
    // Only a file whose writes and close all succeeded gets the output's name; if the close or the
    // rename fails, the temporary file is removed.
    if (!out.close()) {
        dos_remove(temp);
        show_message("Error closing output file");
    } else if (!dos_rename(temp, output_name)) {
        dos_remove(temp);
        show_message("Can't open output file " + shown(output_name));
    }
    put_line(DONE);
    return 0;
}
