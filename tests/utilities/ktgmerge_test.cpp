/*
 * Tests ktgmerge by writing small input databases, running the merge on them and reading the
 * output back. Db builds and saves the inputs and also receives the loaded result. run() calls the
 * program's entry function in this process with scripted keys, while the last test starts the
 * program itself. Much of the checking is about indices: the second input's disks, subdirectories
 * and archive records must be moved past those of the first. One test compares the result with the
 * catalogue's own loading of both inputs.
 */
#include "utilities/ktgmerge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/maint_files.h"
#include "utilities/dbstream.h"

namespace {

// A database put together by chained calls. Indices given to subdir() and file() refer to the
// order of earlier calls, and nothing here checks them.
struct Db {
    bool wide = false;
    std::vector<StreamDisk> disks;
    // Entry 0 is there from the start, so the first subdir() call makes entry 1.
    std::vector<StreamSubdir> subdirs{{0, "Root"}};
    std::vector<StreamFile> files;

    Db& disk(const std::string& name)
    {
        StreamDisk d;
        std::string padded = name;
        // The name field is 11 bytes wide and blank-padded without a terminator; a longer name is
        // cut.
        padded.resize(11, ' ');
        std::memcpy(d.name, padded.data(), 11);
        d.dateIndexed = 0x2A21;
        disks.push_back(d);
        return *this;
    }
    Db& subdir(uint32_t disk, const std::string& path)
    {
        subdirs.push_back({disk, path});
        return *this;
    }
    // For a member, `parent` is the index of its archive's file record; otherwise it is a
    // subdirectory entry.
    Db& file(uint32_t disk, uint32_t parent, bool member = false, const char* category = nullptr,
             const char* comment = nullptr)
    {
        StreamFile f;
        // Name and size come from the record's own index, such as F3 with size 103, so records can
        // be told apart after a merge.
        std::snprintf(f.name, sizeof f.name, "F%u", static_cast<unsigned>(files.size()));
        std::strcpy(f.ext, member ? "TXT" : "ZIP");
        f.size = 100 + static_cast<uint32_t>(files.size());
        f.disk = disk;
        f.member = member;
        f.parent = parent;
        if (category) {
            f.hasCategory = true;
            f.category = category;
        }
        if (comment) {
            f.hasComment = true;
            f.comment = comment;
        }
        files.push_back(f);
        return *this;
    }
    bool save(const std::string& path) const
    {
        StreamWriter w;
        // The counts are taken from the vectors, so the header agrees with the records that follow
        // it.
        StreamCounts c{static_cast<uint32_t>(disks.size()), static_cast<uint32_t>(subdirs.size()),
                       static_cast<uint32_t>(files.size())};
        if (!w.open(path) || !w.write_header(wide, "6.01", c))
            return false;
        for (auto& d : disks)
            w.write_disk(d);
        for (auto& s : subdirs)
            w.write_subdir(s);
        for (auto& f : files)
            w.write_file(f);
        return w.close();
    }
};

bool load(const std::string& path, Db& db, StreamCounts* counts = nullptr)
{
    StreamReader r;
    if (r.open(path) != STREAM_OK)
        return false;
    // Tests load several results into one Db, so what it held has to go first. The default Root
    // entry goes too, because the file brings its own. If the file can't be opened, the Db stays
    // as it was.
    db = Db();
    db.subdirs.clear();
    db.wide = r.wide();
    if (counts)
        *counts = r.counts();
    for (uint32_t i = 0; i < r.counts().disks; ++i) {
        StreamDisk d;
        if (!r.read_disk(d))
            return false;
        db.disks.push_back(d);
    }
    for (uint32_t i = 0; i < r.counts().subdirs; ++i) {
        StreamSubdir s;
        if (!r.read_subdir(s))
            return false;
        db.subdirs.push_back(s);
    }
    for (uint32_t i = 0; i < r.counts().files; ++i) {
        StreamFile f;
        if (!r.read_file(f))
            return false;
        db.files.push_back(f);
    }
    return true;
}

// ktgmerge in this process with the given arguments and keys.
int run(const std::vector<std::string>& args, const std::string& keys = "")
{
    console_test_reset();
    ktgmerge_skip_banner_pause(true);
    console_script_keys(keys);
    // argv points into these strings, so the vector must be complete before the pointers are
    // taken; growing it later could move the strings.
    std::vector<std::string> storage = {"ktgmerge"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    try {
        return ktgmerge_run(static_cast<int>(argv.size()), argv.data());
    } catch (const ConsoleScriptEnd&) {
        // Distinct from the codes 0 and 1 that the tests expect, so an unforeseen question shows
        // up as a failure instead of a hang.
        return -1;  // asked for more keys than the script had
    }
}

std::string output() { return console_captured_text(); }

class Ktgmerge : public ::testing::Test {
protected:
    DisksTree dir;
    // Names a configuration file that the tests don't create.
    std::string cnf() const { return dir.path("NONE.CNF"); }
    std::string a() const { return dir.path("A.DIR"); }
    std::string b() const { return dir.path("B.DIR"); }
    std::string out() const { return dir.path("OUT.DIR"); }
    // The full command line in its fixed order: configuration, two inputs, output, then the common
    // category for each input, where "-" means none.
    std::vector<std::string> all_names(const char* c1 = "-", const char* c2 = "-") const
    {
        return {cnf(), a(), b(), out(), c1, c2};
    }
};

TEST_F(Ktgmerge, RenumbersTheSecondInputAfterTheFirst)
{
    // 2 disks / 3 subdirectory entries / 10 files and 1/1/4: the second's
    // archive is its record 2, with a member after it.
    Db first;
    // The entries are Root 0, \X 1 and \Y 2, and the files below use each of them as a parent.
    first.disk("ALPHA").disk("BETA").subdir(0, "\\X").subdir(1, "\\Y");
    for (int i = 0; i < 5; ++i)
        first.file(0, i % 2);
    for (int i = 0; i < 5; ++i)
        first.file(1, i % 2 ? 2 : 0);
    Db second;
    // The fourth file is a member of record 2, the third.
    second.disk("GAMMA").file(0, 0).file(0, 0).file(0, 0).file(0, 2, true);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    ASSERT_EQ(run(all_names()), 0) << output();
    EXPECT_NE(output().find("** Done **"), std::string::npos);

    Db merged;
    StreamCounts c;
    ASSERT_TRUE(load(out(), merged, &c));
    EXPECT_FALSE(merged.wide);
    EXPECT_EQ(c.disks, 3u);
    EXPECT_EQ(c.subdirs, 3u);
    EXPECT_EQ(c.files, 14u);
    EXPECT_EQ(merged.disks[2].name_text(), "GAMMA      ");
    EXPECT_EQ(merged.subdirs[2].path, "\\Y");
    // The first record of the second input: its disk 0 becomes 0 + 2, after ALPHA and BETA.
    EXPECT_EQ(merged.files[10].disk, 2u);
    EXPECT_EQ(merged.files[10].parent, 0u);  // root stays root
    EXPECT_TRUE(merged.files[13].member);
    // Members move by the first input's 10 files: 2 + 10 = 12.
    EXPECT_EQ(merged.files[13].parent, 12u);  // f1 + 2
    EXPECT_EQ(merged.files[13].disk, 2u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(merged.files[i].parent, first.files[i].parent);
}

TEST_F(Ktgmerge, SubdirectoryParentsOfTheSecondMoveBySubdirsOfTheFirstLessRoot)
{
    Db first;
    // The first input has Root, \A and \B, and the second has Root and \C. The two roots become
    // one, which leaves four entries.
    first.disk("ONE").subdir(0, "\\A").subdir(0, "\\B").file(0, 2);
    Db second;
    second.disk("TWO").subdir(0, "\\C").file(0, 1).file(0, 0);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    ASSERT_EQ(run(all_names()), 0) << output();
    Db merged;
    ASSERT_TRUE(load(out(), merged));
    ASSERT_EQ(merged.subdirs.size(), 4u);
    EXPECT_EQ(merged.subdirs[3].path, "\\C");
    // The entry's disk moves by the one disk of the first input: 0 + 1.
    EXPECT_EQ(merged.subdirs[3].diskIndex, 1u);
    // \C was entry 1 and becomes 1 + 3 - 1 = 3, as the second root isn't copied. Parent 0 stays 0,
    // the shared root.
    EXPECT_EQ(merged.files[1].parent, 3u);
    EXPECT_EQ(merged.files[2].parent, 0u);
}

TEST_F(Ktgmerge, LargeNarrowInputsAskForTheWideVariant)
{
    Db big;
    big.disk("BIG");
    // Each tenth record is a member. Its parent is filled in afterwards as the record just before
    // it, so 9 belongs to 8.
    for (int i = 0; i < 10000; ++i)
        big.file(0, 0, i % 10 == 9, nullptr, i % 7 == 0 ? "text" : nullptr);
    for (int i = 0; i < 10000; ++i)
        if (big.files[i].member)
            big.files[i].parent = static_cast<uint32_t>(i - 1);
    ASSERT_TRUE(big.save(a()));
    ASSERT_TRUE(big.save(b()));

    // Refusing the wide variant counts as a normal end, with code 0 and no output file.
    ASSERT_EQ(run(all_names(), "N"), 0);
    EXPECT_NE(output().find("Output database size will require Katalogr/Wide, is this acceptable: "),
              std::string::npos);
    Db none;
    EXPECT_FALSE(load(out(), none));

    // The refused run left no output, so the single Y is used for the wide question and not for
    // overwriting.
    ASSERT_EQ(run(all_names(), "Y"), 0) << output();
    Db merged;
    StreamCounts c;
    ASSERT_TRUE(load(out(), merged, &c));
    EXPECT_TRUE(merged.wide);
    EXPECT_EQ(c.files, 20000u);
    EXPECT_TRUE(merged.files[19999].member);
    // The last member's parent was 9998 and moves by 10000 files.
    EXPECT_EQ(merged.files[19999].parent, 19998u);
    EXPECT_EQ(merged.files[19999].disk, 1u);
    Bytes bytes = maint_read_file(out());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), "KATALOGW\n");
    // "Duplicate" names across the inputs are reported, once.
    std::string text = output();
    // The volume name is printed padded to its 11 characters. The search that follows starts
    // behind this match, so a second report would be found.
    std::size_t at = text.find("Error: duplicate volume name BIG        ");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(text.find("Error: duplicate volume name", at + 1), std::string::npos);
}

TEST_F(Ktgmerge, AWideInputThatFitsIsWrittenNarrow)
{
    Db wide;
    wide.wide = true;
    // Each input is an archive with one member, so the member flag has to come out right from the
    // wide layout as well as from the narrow one.
    wide.disk("WIDE").file(0, 0).file(0, 0, true);
    Db narrow;
    narrow.disk("NARROW").file(0, 0).file(0, 0, true);
    ASSERT_TRUE(wide.save(a()));
    ASSERT_TRUE(narrow.save(b()));
    ASSERT_EQ(run(all_names()), 0) << output();
    EXPECT_EQ(output().find("Katalogr/Wide"), std::string::npos);
    Bytes bytes = maint_read_file(out());
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), "KATALOGR\n");
    Db merged;
    ASSERT_TRUE(load(out(), merged));
    ASSERT_EQ(merged.files.size(), 4u);
    EXPECT_TRUE(merged.files[1].member);
    EXPECT_TRUE(merged.files[3].member);
    // The second archive was record 0 and now follows two records of the first input, so its
    // member points to 0 + 2.
    EXPECT_EQ(merged.files[3].parent, 2u);
    EXPECT_EQ(merged.files[3].disk, 1u);
}

TEST_F(Ktgmerge, CommonCategoriesFillOnlyMissingOnes)
{
    Db first;
    // In the output, records 0 and 1 come from this input and 2 and 3 from the second. The even
    // ones have their own category, the odd ones none.
    first.disk("ONE").file(0, 0, false, "Own").file(0, 0);
    Db second;
    second.disk("TWO").file(0, 0, false, "Mine").file(0, 0);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));

    // "-" on the command line: records without a category stay so.
    ASSERT_EQ(run(all_names("-", "Second")), 0);
    // The common category "Second" reaches record 3, but not record 2, which keeps "Mine".
    Db merged;
    ASSERT_TRUE(load(out(), merged));
    EXPECT_EQ(merged.files[0].category, "Own");
    EXPECT_FALSE(merged.files[1].hasCategory);
    EXPECT_EQ(merged.files[2].category, "Mine");
    EXPECT_EQ(merged.files[3].category, "Second");

    // A line end in an argument goes no further than the line it ends.
    ASSERT_EQ(run({cnf(), a(), b(), out(), "One\nline", "-"}, "Y"), 0);
    // The Y allowed overwriting the output of the run before. A line end written inside a category
    // would end its line early, and the rest would be read as the following record.
    ASSERT_TRUE(load(out(), merged));
    ASSERT_EQ(merged.files.size(), 4u);
    EXPECT_EQ(merged.files[1].category, "One");

    // Typed at the prompts (mixed case kept), the first one empty.
    ASSERT_EQ(run({cnf(), a(), b(), out()}, "Y\rFrom Two\r"), 0) << output();
    // The keys are Y for overwriting, Enter for an empty first category, then the second category
    // and Enter.
    EXPECT_NE(output().find("You may specify common categories"), std::string::npos);
    ASSERT_TRUE(load(out(), merged));
    EXPECT_FALSE(merged.files[1].hasCategory);
    EXPECT_EQ(merged.files[3].category, "From Two");
}

TEST_F(Ktgmerge, PromptsTakeTheNamesFromStandardInput)
{
    Db first;
    first.disk("ONE").file(0, 0);
    Db second;
    second.disk("TWO").file(0, 0);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    // An emptied first name is asked again; Ctrl-End empties a field.
    std::string keys = "\x1b[4;5~\r" + a() + "\r" + "\x1b[4;5~" + b() + "\r" + "\x1b[4;5~" + out() +
                       "\r" + "\r\r";
    // After the emptied first name is refused, the field is blank and the path is typed straight
    // in; the other two fields are cleared first. The last two Enters leave both categories empty.
    EXPECT_EQ(run({cnf()}, keys), 0) << output();
    EXPECT_NE(output().find("Enter/edit name of first input database:"), std::string::npos);
    Db merged;
    EXPECT_TRUE(load(out(), merged)) << output();
    EXPECT_EQ(merged.disks.size(), 2u);

    // Esc at a prompt ends the program, nothing written.
    EXPECT_EQ(run({cnf()}, "\x1b"), 0);
    // Esc is a normal end as well, with code 0 and the closing message.
    EXPECT_NE(output().find("** Done **"), std::string::npos);
}

TEST_F(Ktgmerge, BadInputsEndWithTheirMessageAndCode1)
{
    Db good;
    // A comment and a member are included so that the cuts below also fall inside such records.
    good.disk("GOOD").subdir(0, "\\S").file(0, 1, false, nullptr, "a comment").file(0, 0, true);
    ASSERT_TRUE(good.save(a()));
    Bytes whole = maint_read_file(a());
    // The output exists beforehand, and each run is given Y to overwrite it, so finding these
    // three bytes afterwards shows that a failed merge didn't touch it.
    ASSERT_TRUE(maint_write_file(out(), {'o', 'l', 'd'}));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"not a database", {'K', 'T', 'G', '\n'}, "is not a KATALOGR database!"});
    Bytes rel1 = whole;
    // Offset 9 is the first character after the 9-byte magic line, so version 6.01 becomes 1.01.
    // The same bytes serve two cases because one run must print both messages.
    rel1[9] = '1';
    cases.push_back({"release 1", rel1, "Bad version"});
    cases.push_back({"release 1 text", rel1, "is a release 1 database.  It must be loaded and resaved by"});
    // Cut anywhere after the magic line: in the version line, the counts or
    // any record.
    for (std::size_t cut = 9; cut < whole.size(); ++cut)
        cases.push_back({"truncated", Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                         "Error reading input file "});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(maint_write_file(b(), c.bytes));
        EXPECT_EQ(run(all_names(), "Y"), 1);
        EXPECT_NE(output().find(c.message), std::string::npos) << output();
        EXPECT_EQ(output().find("** Done **"), std::string::npos);
        // Whatever was there before stays, and no temporary is left.
        EXPECT_EQ(maint_read_file(out()), (Bytes{'o', 'l', 'd'}));
        // maint_read_file gives an empty vector for a missing file, which is what this check
        // relies on.
        EXPECT_TRUE(maint_read_file(dir.path("OUT.$$$")).empty());
    }
    EXPECT_EQ(run({cnf(), a(), dir.path("MISSING.DIR"), out(), "-", "-"}), 1);
    EXPECT_NE(output().find("Can't open file "), std::string::npos);
}

TEST_F(Ktgmerge, AnOutputThatIsAlsoAnInputIsReadWholeFirst)
{
    Db first;
    first.disk("ONE").file(0, 0, false, nullptr, "kept");
    Db second;
    second.disk("TWO").file(0, 0);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    // The first input is also the output, so it already exists and the overwrite question has to
    // be answered.
    ASSERT_EQ(run({cnf(), a(), b(), a(), "-", "-"}, "Y"), 0) << output();
    EXPECT_NE(output().find("already exists, OK to overwrite it (Y/N)? "), std::string::npos);
    Db merged;
    ASSERT_TRUE(load(a(), merged));
    ASSERT_EQ(merged.files.size(), 2u);
    // The comment can only come from the old contents of the file now overwritten, so they were
    // read before the output took its place.
    EXPECT_EQ(merged.files[0].comment, "kept");
}

TEST_F(Ktgmerge, ExtraArgumentsAreReportedAndIgnored)
{
    Db one;
    one.disk("ONE");
    ASSERT_TRUE(one.save(a()));
    ASSERT_TRUE(one.save(b()));
    std::vector<std::string> args = all_names();
    // The fixed order has six names, so a seventh is surplus; it is reported and the run still
    // ends with code 0. That both inputs hold a disk ONE doesn't change the code either.
    args.push_back("SEVENTH");
    EXPECT_EQ(run(args), 0);
    EXPECT_NE(output().find("Extra command line parameter(s) starting with SEVENTH ignored"), std::string::npos);
}

// The whole catalogue as text, record by record.
std::string catalogue_snapshot()
{
    // Two catalogues loaded in different ways are compared as text, so a mismatch shows up in the
    // test's message with the records themselves. Missing texts appear as "(none)".
    std::string out;
    char line[200];
    for (unsigned i = 0; i < catalogue.diskCount; ++i) {
        const DiskRecord& d = disk_at(i);
        std::snprintf(line, sizeof line, "disk %s %u %u %u %u %u %c\n", d.name, d.totalBytes, d.freeBytes,
                      d.fileCount, d.subdirCount, d.dateIndexed, d.bootable);
        out += line;
    }
    for (unsigned i = 0; i < catalogue.subdirCount; ++i)
        out += "subdir " + std::to_string(subdir_at(i).diskIndex) + " " + subdir_at(i).path.or_else("(none)") + "\n";
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        const FileRecord& f = file_at(i);
        std::snprintf(line, sizeof line, "file %s.%s %u %u %u %04x %u ", f.name, f.ext, f.date, f.time, f.size,
                      f.diskWord, f.parent);
        out += line;
        // The comment and category are appended outside the fixed buffer, so their length can't
        // cut the line short.
        out += std::string(f.comment.or_else("(none)")) + " / " + f.category.or_else("(none)") + "\n";
    }
    return out;
}

TEST_F(Ktgmerge, TheMergedFileLoadsAsKatalogrsOwnMergeOfTheInputs)
{
    Db first;
    // Entries 1 to 3 are \X, \Y and \Y\Z. Below, record 2 is a member of record 1, and record 6 of
    // record 5.
    first.disk("ALPHA").disk("BETA").subdir(0, "\\X").subdir(1, "\\Y").subdir(1, "\\Y\\Z");
    first.file(0, 0, false, nullptr, "disk comment").file(0, 1, false, "cat").file(0, 1, true);
    first.file(1, 0).file(1, 2).file(1, 3, false, "deep", "in Z").file(1, 5, true, nullptr, "member");
    Db second;
    second.disk("GAMMA").subdir(0, "\\G").subdir(0, "\\G\\H");
    // Records 2 and 4 are members of 1 and 3. After the first input's 7 files and 4 entries,
    // parent 1 of a member becomes 8, and entry 1, \G, becomes 1 + 4 - 1 = 4.
    second.file(0, 0).file(0, 1, false, nullptr, "g").file(0, 1, true).file(0, 2).file(0, 3, true, "m");
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    ASSERT_EQ(run(all_names()), 0) << output();

    console_test_reset();
    release_catalogue();
    // The limits are set before the catalogue is allocated and leave room for the 12 files, 6
    // entries and 3 disks of the merge.
    catalogue_limits().maxFiles = 100;
    catalogue_limits().maxSubdirs = 20;
    catalogue_limits().maxDisks = 10;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    databaseFileName = a();
    databaseNameGiven = true;
    getktg(0);
    ASSERT_EQ(catalogue.diskCount, 2) << console_captured_text();
    databaseFileName = b();
    databaseNameGiven = true;
    // Loading onto a filled catalogue is given one key. Running out of keys afterwards is
    // accepted, since the count of 3 disks below shows whether the second input was added.
    console_script_keys("Y");
    try {
        getktg(0);
    } catch (const ConsoleScriptEnd&) {
    }
    ASSERT_EQ(catalogue.diskCount, 3) << console_captured_text();
    std::string merged_in_katalogr = catalogue_snapshot();

    // The catalogue goes back to a bare root entry with the dirty mark cleared, so the second
    // snapshot holds just what the merged file brings.
    free_catalogue_contents();
    create_root_entry();
    catalogue.dirty = false;
    databaseFileName = out();
    databaseNameGiven = true;
    getktg(0);
    EXPECT_EQ(catalogue_snapshot(), merged_in_katalogr);
    release_catalogue();
}

// The program itself, with the names on the command line and with the
// prompts answered on standard input.
TEST_F(Ktgmerge, ScriptedRunsOfTheProgram)
{
    Db first;
    first.disk("ONE").file(0, 0);
    Db second;
    second.disk("TWO").file(0, 0);
    ASSERT_TRUE(first.save(a()));
    ASSERT_TRUE(second.save(b()));
    // "*" as the first input takes the name from KTGIDIR, while B.DIR and OUT.DIR are relative to
    // the directory the program runs in. The variable hides the run() helper in the rest of this
    // test.
    ProgramRun run = run_program_in(dir.root(), "ktgmerge", {"NONE.CNF", "*", "B.DIR", "OUT.DIR", "-", "-"}, "",
                                    {"KTGIDIR=" + a()});
    EXPECT_EQ(run.exit_code, 0);
    Db merged;
    EXPECT_TRUE(load(out(), merged));
    EXPECT_EQ(merged.disks.size(), 2u);
    EXPECT_NE(run.output.find("** Done **"), std::string::npos);

    // Without the two category arguments they are asked for: Y allows overwriting, "Cat" is for
    // the first input, and the last Enter leaves the second without one.
    run = run_program_in(dir.root(), "ktgmerge", {"NONE.CNF", "*", "B.DIR", "OUT.DIR"}, "YCat\r\r",
                         {"KTGIDIR=" + a()});
    EXPECT_EQ(run.exit_code, 0);
    const std::string& text = run.output;
    EXPECT_NE(text.find("already exists, OK to overwrite it"), std::string::npos) << text;
    ASSERT_TRUE(load(out(), merged));
    EXPECT_EQ(merged.files[0].category, "Cat");
    EXPECT_FALSE(merged.files[1].hasCategory);

    // Every name typed: Ctrl-End empties each field first.
    run = run_program_in(dir.root(), "ktgmerge", {"NONE.CNF"}, "\x1b[4;5~A.DIR\r\x1b[4;5~B.DIR\r\x1b[4;5~TYPED.DIR\r\r\r");
    // TYPED.DIR is a new name, so no overwrite question comes between the names and the two empty
    // categories.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(load(dir.path("TYPED.DIR"), merged)) << run.output;

    // An input that can't be opened must also show in the exit code of the real process.
    run = run_program_in(dir.root(), "ktgmerge", {"NONE.CNF", "MISSING.DIR", "B.DIR", "OUT.DIR", "-", "-"}, "");
    EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
