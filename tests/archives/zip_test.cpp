/*
 * Checks `zipadd`, the reader that lists a ZIP archive's members in the catalogue, on stored
 * archives, on patched or shortened copies of them and on archives put together field by field.
 * Each `ZipReader` test that lists an archive goes through `run`, which puts the bytes on the
 * mapped drive A:, commits a record for the archive itself and then calls the reader, so the
 * member records are those behind index `archive`. The tests judge the return code, the records
 * with their comments, and the captured console text. Catalogue, settings, stop flag, console
 * capture and free memory figure are global: a test that calls the reader several times has to
 * reset between calls whatever its later checks depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "archives/zip.h"
#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"
#include "platform/memory.h"
#include "selection/filespec.h"
#include "support/disks_tree.h"
#include "support/model_keys.h"
#include "archives/legacy_encoders.h"

namespace {

// Binary mode keeps every byte as stored. A file that can't be opened gives an empty string and no
// error, so a test whose checks would pass on nothing has to test for emptiness itself.
std::string data_bytes(const std::string& name)
{
    std::ifstream f(std::string(KTG_TEST_DATA) + "/zip/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Low byte first: 0B 00 gives 11. Both bytes pass through uint8_t because a plain char such as
// 0x82 may be negative, and its sign bits would then fill the upper half of the result. `at + 1`
// must lie within the string; nothing here checks it.
uint16_t le16(const std::string& s, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// One entry of a listing made by `unzip -Z -T`.
struct Listed {
    std::string path;
    uint32_t size;
    uint16_t date, time;
};

// Reads the listing saved beside the archive under the archive's name plus `.zipinfo`. Only lines
// that begin with `-` or `d`, a file's or a directory's permissions, are entries; the heading and
// totals are passed over.
std::vector<Listed> zipinfo_listing(const std::string& archive)
{
    std::istringstream in(data_bytes(archive + ".zipinfo"));
    std::vector<Listed> list;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || (line[0] != '-' && line[0] != 'd'))
            continue;
        std::istringstream f(line);
        std::string perms, version, os, tx, method, stamp, path;
        uint32_t size;
        f >> perms >> version >> os >> size >> tx >> method >> stamp;
        // The path is the rest of the line, taken whole after the blanks before it, because `>>`
        // would cut a name at its first space.
        std::getline(f >> std::ws, path);
        // The stamp has the form 20120227.125430: the date's parts begin at 0, 4 and 6, position 8
        // is the separator, and the time's parts begin at 9, 11 and 13.
        int y = std::stoi(stamp.substr(0, 4)), mo = std::stoi(stamp.substr(4, 2)), d = std::stoi(stamp.substr(6, 2));
        int h = std::stoi(stamp.substr(9, 2)), mi = std::stoi(stamp.substr(11, 2)), s = std::stoi(stamp.substr(13, 2));
        // Packed into DOS words here, so that a test can compare them directly with a record's
        // date and time fields.
        list.push_back({path, size, dos_date(y, mo, d), dos_time(h, mi, s)});
    }
    return list;
}

// Gives each test an empty catalogue, known settings and a reset console. `run` feeds the reader;
// `members`, `member` and `comment` look at what it committed. They all depend on `archive`, which
// marks where the archive's own record ends and its members begin.
class ZipReader : public ::testing::Test {
protected:
    DisksTree tree;

    // The globals set here outlive a test, so anything an earlier one left behind would leak into
    // the next. The limits are filled in before the allocation, the same order LimitsAndMemory
    // keeps when it lowers maxFiles.
    void SetUp() override
    {
        console_test_reset();
        set_free_memory_for_test(-1);
        release_catalogue();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 1000;
        limits.maxSubdirs = 10;
        limits.maxDisks = 10;
        limits.longestComment = 1023;
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on without
        // a catalogue.
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        // The starting point is comments read, FILE_ID.DIZ ignored and no question asked before
        // extracting; a test changes only the settings it is about.
        settings.extractArchiveComments = 1;
        settings.applyFileIdDiz = 0;
        settings.alwaysUseFileIdDiz = 0;
        settings.askBeforeExtracting = 0;
        stop_requested = 0;
        tree.map_drive('A');
    }
    // Runs even when an ASSERT has ended the test early, so a stop flag or a small memory figure
    // set for one test does not reach the next. The -1 takes back the figure that LimitsAndMemory
    // sets.
    void TearDown() override
    {
        release_catalogue();
        set_free_memory_for_test(-1);
        settings.alwaysUseFileIdDiz = 0;
        stop_requested = 0;
    }

    // Puts the bytes on drive A: under `name`, commits the archive's own
    // record on disk `disk` as the scan would, and calls the reader.
    int run(const std::string& name, const std::string& bytes, int setting = 1, uint16_t disk = 0)
    {
        // The file has to be on the drive before the reader is called, since `zipadd` gets only a
        // path and a name and opens the archive itself.
        tree.file(name, bytes);
        FileSpec spec;
        split_file_spec(name, spec);
        FileRecord& r = next_file_slot();
        set_file_name(r, spec.name, spec.ext);
        r.diskWord = disk;
        r.size = static_cast<uint32_t>(bytes.size());
        // Taken before the commit, when the count still equals the index this record is about to
        // get. Read afterwards it would be one too high, and `members` would leave out the first
        // member.
        archive = catalogue.fileCount;
        // An EXPECT, because googletest's ASSERT macros return without a value and this function
        // has to return an int.
        EXPECT_EQ(commit_file_record(), 0);
        // Setting 1 lists the members along with the comments; setting 2 reads only the archive's
        // comment.
        return zipadd("A:\\*.*", name.c_str(), setting);
    }
    // The bytes are read under the lower-case name but planted under the upper-case one, which is
    // also how messages show it: fileid.zip turns up as FILEID.ZIP.
    int run_data(const std::string& file, int setting = 1) { return run(upper(file), data_bytes(file), setting); }

    static std::string upper(std::string s)
    {
        // toupper is undefined for negative values other than EOF, hence the step through unsigned
        // char.
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // The member records after the archive's own.
    std::vector<const FileRecord*> members() const
    {
        // The pointers refer to records in the catalogue and must not be used after
        // release_catalogue(); tests fetch the list again after each run. When no member was added
        // the loop does not start and the list is empty.
        std::vector<const FileRecord*> list;
        for (unsigned i = archive + 1; i < catalogue.fileCount; ++i)
            list.push_back(&file_at(i));
        return list;
    }
    // Gives the first match in catalogue order, or null when there is none. Name and extension are
    // compared exactly, so callers pass them in upper case.
    const FileRecord* member(const char* name, const char* ext) const
    {
        for (const FileRecord* r : members())
            if (std::string(r->name) == name && std::string(r->ext) == ext)
                return r;
        return nullptr;
    }
    // Accepts null, so the result of `member` can be passed straight in: a failed lookup shows up
    // as "(none)" in the comparison instead of crashing the test. A record without a comment gives
    // the same text.
    static std::string comment(const FileRecord* r) { return r && r->comment ? r->comment.get() : "(none)"; }

    unsigned archive = 0;
};

}  // namespace

TEST_F(ZipReader, MembersAreListedAsUnzipListsThem)
{
    // The listing made by another tool serves as the expected result, so names, sizes and times
    // need not be repeated here for each archive.
    for (const char* file : {"folders.zip", "fileid.zip", "fileid_stored.zip", "fileid_long.zip", "longcomment.zip",
                             "sfx.exe", "zip64.zip"}) {
        SCOPED_TRACE(file);
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        ASSERT_EQ(run_data(file, 1), READER_DONE);
        std::vector<Listed> listed = zipinfo_listing(file);
        // An empty listing, as an unreadable file would give, leaves the loop below with nothing
        // to compare.
        ASSERT_FALSE(listed.empty());
        auto records = members();
        // Walks the records in step with the listing. Directory lines are skipped without moving
        // it, so the check after the loop, that it equals the number of records, shows that the
        // reader added nothing extra.
        std::size_t next = 0;
        for (const Listed& l : listed) {
            if (l.path.back() == '/')
                continue;  // a directory stored in the archive gives no record
            // Has to be fatal, because the next line indexes the records with `next`.
            ASSERT_LT(next, records.size()) << l.path;
            const FileRecord& r = *records[next++];
            FileSpec expect;
            // Only the part behind the last slash counts: for `docs/a.txt` rfind gives 4 and the
            // name starts at 5. Without a slash rfind gives npos, and npos + 1 wraps to 0, which
            // takes the whole path.
            split_file_spec(upper(l.path.substr(l.path.rfind('/') + 1)), expect);
            EXPECT_STREQ(r.name, expect.name) << l.path;
            EXPECT_STREQ(r.ext, expect.ext) << l.path;
            EXPECT_EQ(r.size, l.size) << l.path;
            EXPECT_EQ(r.date, l.date) << l.path;
            EXPECT_EQ(r.time, l.time) << l.path;
            EXPECT_EQ(r.diskWord, ARCHIVE_MEMBER) << l.path;
            EXPECT_EQ(r.parent, archive) << l.path;
            EXPECT_FALSE(r.category.present());
        }
        EXPECT_EQ(next, records.size());
        EXPECT_EQ(console_captured_text(), "");
    }
}

TEST_F(ZipReader, NamesAfterTheLastSlashUpperCasedAndCut)
{
    ASSERT_EQ(run_data("folders.zip"), READER_DONE);
    std::vector<std::string> names;
    for (const FileRecord* r : members())
        names.push_back(std::string(r->name) + "." + r->ext);
    // LONGNAME.TEX shows the cut to eight characters and three. The dot in "NOTES." comes from the
    // loop above, which puts one in even when the extension is empty.
    EXPECT_EQ(names, (std::vector<std::string>{"README.TXT", "MAIN.C", "LONGNAME.TEX", "NOTES."}));
}

TEST_F(ZipReader, ArchiveAndMemberComments)
{
    ASSERT_EQ(run_data("folders.zip"), READER_DONE);
    EXPECT_EQ(comment(member("README", "TXT")), "Read me first");
    EXPECT_EQ(comment(member("MAIN", "C")), "The main program");
    EXPECT_EQ(comment(member("NOTES", "")), "(none)");
    // The archive's comment belongs to the archive's own record, not to a member.
    EXPECT_EQ(comment(&file_at(archive)), "Folders test archive second line");

    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    settings.extractArchiveComments = 0;
    ASSERT_EQ(run_data("folders.zip"), READER_DONE);
    // All four members must still be there: the setting drops the comments, not the listing.
    EXPECT_EQ(members().size(), 4u);
    EXPECT_EQ(comment(member("README", "TXT")), "(none)");
    EXPECT_EQ(comment(&file_at(archive)), "(none)");
}

TEST_F(ZipReader, OnlyCommentsGivesNoMembers)
{
    // Setting 2 adds no member records, yet the archive's own record still gets its comment.
    ASSERT_EQ(run_data("folders.zip", 2), READER_DONE);
    EXPECT_TRUE(members().empty());
    EXPECT_EQ(comment(&file_at(archive)), "Folders test archive second line");
}

TEST_F(ZipReader, LongMemberCommentGivesItsStartAndTheNextHeaderIsRead)
{
    catalogue_limits().longestComment = 1023;
    ASSERT_EQ(run_data("longcomment.zip"), READER_DONE);
    std::string first = comment(member("FIRST", "TXT"));
    ASSERT_EQ(first.size(), 1023u);
    // Each numbered phrase takes 32 characters, so 40 characters show the whole first one and the
    // beginning of the second. The kept text therefore starts at the comment's first byte.
    EXPECT_EQ(first.substr(0, 40), "0000 comment text that goes on. 0001 com");
    // In the directory the next header follows the full comment, not the 1023 characters kept.
    // Finding this member's comment shows that the rest was stepped over.
    EXPECT_EQ(comment(member("SECOND", "TXT")), "Second comment");
}

TEST_F(ZipReader, FileIdDizBecomesAComment)
{
    const std::string diz = "TOOLKIT 2.1 - a toolkit of small tools, small tools that do small things, each small "
                            "tool doing one small thing well.  Shareware from the toolkit team; register the "
                            "toolkit to get the toolkit manual.";
    // The order matters. The raw text is cut to 1023 bytes first and its blanks are collapsed
    // afterwards; the other way round, more of the text would fit and the expected comment would
    // be too long.
    std::string longtext = data_bytes("texts/long.txt").substr(0, 1023);
    collapse_blanks(longtext);
    trim_trailing_blanks(longtext);
    struct Case {
        const char* file;
        int apply;
        const char* member_name;  // the record that gets the text; nullptr: the archive
        std::string text;
    };
    const Case cases[] = {
        {"fileid.zip", 1, "FILE_ID", diz},             // deflated, to the member
        {"fileid_stored.zip", 1, "FILE_ID", diz},      // stored, in a folder
        {"fileid_stored.zip", 2, nullptr, diz},        // to the archive, which has no comment
        {"fileid_long.zip", 1, "FILE_ID", longtext},   // only the first 1023 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.apply));
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        settings.applyFileIdDiz = static_cast<uint16_t>(c.apply);
        ASSERT_EQ(run_data(c.file), READER_DONE);
        // With setting 1 the text goes to the FILE_ID.DIZ member, with 2 to the archive's own
        // record.
        const FileRecord* target = c.member_name ? member(c.member_name, "DIZ") : &file_at(archive);
        EXPECT_EQ(comment(target), c.text);
        // fileid.zip is left out because it has an archive comment of its own, which stays when
        // the description goes to the member.
        if (c.member_name && std::string(c.file) != "fileid.zip") {
            EXPECT_EQ(comment(&file_at(archive)), "(none)");
        }
        EXPECT_EQ(console_captured_text(), "");
    }

    // Not asked for: the member keeps no comment.
    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    settings.applyFileIdDiz = 0;
    ASSERT_EQ(run_data("fileid.zip"), READER_DONE);
    EXPECT_EQ(comment(member("FILE_ID", "DIZ")), "(none)");
    // The comment stored in the directory for another member does not depend on the FILE_ID.DIZ
    // setting.
    EXPECT_EQ(comment(member("TOOL", "EXE")), "The tool itself");
}

TEST_F(ZipReader, FileIdDizAgainstTheArchiveCommentAsksWhichToKeep)
{
    settings.applyFileIdDiz = 2;
    // The keys must be scripted before the run, as the reader asks its question in the middle of
    // it. "2" picks the second text offered, the one from FILE_ID.DIZ.
    console_script_keys("2");
    ASSERT_EQ(run_data("fileid.zip"), READER_DONE);
    std::string out = console_captured_text();
    EXPECT_NE(out.find("There are two possible comments for FILEID.ZIP\n1. Archive comment of the toolkit\n2. TOOLKIT"),
              std::string::npos) << out;
    EXPECT_EQ(comment(&file_at(archive)).substr(0, 11), "TOOLKIT 2.1");

    // Esc: no comment, and the run stops after this file.
    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    console_script_keys(key_bytes({KC_ESC}));
    ASSERT_EQ(run_data("fileid.zip"), READER_DONE);
    EXPECT_EQ(comment(&file_at(archive)), "(none)");
    EXPECT_TRUE(stop_requested);
    // Esc drops both comments and sets the stop flag, but the two members of this archive are
    // still listed and the result is still READER_DONE.
    EXPECT_EQ(members().size(), 2u);
}

TEST_F(ZipReader, FileIdDizThatCannotBeRead)
{
    settings.applyFileIdDiz = 1;
    const std::string good = data_bytes("fileid.zip");
    // The patches below go to fixed offsets in the first local header, so these checks make sure
    // that FILE_ID.DIZ is the first member: its name starts at 30 and its method stands at 8.
    ASSERT_EQ(good.substr(0, 4), "PK\x03\x04");
    ASSERT_EQ(good.substr(30, 11), "FILE_ID.DIZ");
    ASSERT_EQ(le16(good, 8), 8);  // deflated
    // Overwrites bytes without changing the length, so every offset stored in the archive stays
    // right.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Where the data starts: after the local header, name and extra field.
    const std::size_t data_at = 30 + le16(good, 26) + le16(good, 28);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The patches touch only the local header or the data; the directory still says deflated, so
    // the messages show that the reader looks at the local header. The explicit lengths keep the
    // zero bytes, which would otherwise end the literals. In the last case 0x01 sets deflate's
    // final-block bit and leaves the two type bits 00, a stored block.
    const Case cases[] = {
        {"method 2 (reduced)", with(8, std::string("\x02\x00", 2)), "Can't decompress FILE_ID.DIZ in FILEID.ZIP\n"},
        {"method 7", with(8, std::string("\x07\x00", 2)), "Error reading FILE_ID.DIZ in FILEID.ZIP\n"},
        {"method 12", with(8, std::string("\x0c\x00", 2)), "Error reading FILE_ID.DIZ in FILEID.ZIP\n"},
        {"encrypted", with(6, std::string("\x01\x00", 2)), "Can't decompress FILE_ID.DIZ in FILEID.ZIP\n"},
        {"no local header", with(0, "XX"), "Error reading FILE_ID.DIZ in FILEID.ZIP\n"},
        {"stored block inside", with(data_at, std::string("\x01", 1)), "Can't decompress FILE_ID.DIZ in FILEID.ZIP\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        console_clear_capture();
        // A description that can't be read costs only the comment: the run still ends as done and
        // both members are listed.
        ASSERT_EQ(run("FILEID.ZIP", c.bytes), READER_DONE);
        EXPECT_EQ(console_captured_text(), c.message);
        EXPECT_EQ(comment(member("FILE_ID", "DIZ")), "(none)");
        EXPECT_EQ(members().size(), 2u);
    }
}

TEST_F(ZipReader, NotAZipAndDamage)
{
    // The same bytes are judged by the file's extension: as .EXE they are quietly no archive,
    // while as .ZIP below they are reported as damaged.
    EXPECT_EQ(run_data("plain.exe"), READER_NOT_FORMAT);
    EXPECT_EQ(console_captured_text(), "");
    EXPECT_TRUE(members().empty());

    // The catalogue is not released between these runs. `run` moves `archive` to the newest
    // record, so `members` still speaks of the last archive alone.
    console_clear_capture();
    EXPECT_EQ(run("PLAIN.ZIP", data_bytes("plain.exe")), READER_DAMAGED);
    EXPECT_EQ(console_captured_text(),
              "A:\\PLAIN.ZIP is corrupted, continued on another disk or not a ZIP archive\n");

    // The end record lies beyond the searched 4 KB.
    console_clear_capture();
    EXPECT_EQ(run_data("bigcomment.zip"), READER_DAMAGED);
    EXPECT_NE(console_captured_text().find("BIGCOMMENT.ZIP is corrupted"), std::string::npos);
    EXPECT_TRUE(members().empty());
}

TEST_F(ZipReader, CutShortAtEveryLengthNeverOverruns)
{
    const std::string good = data_bytes("folders.zip");
    settings.applyFileIdDiz = 1;
    // Tries each length from an empty file up to one byte short of the whole.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        console_clear_capture();
        int r = run("CUT.ZIP", good.substr(0, cut));
        // A cut inside the archive comment at the very end leaves the directory and the end
        // record's fixed fields complete, so a normal result is allowed too.
        EXPECT_TRUE(r == READER_DAMAGED || r == READER_DONE) << cut;
        if (r == READER_DAMAGED) {
            EXPECT_NE(console_captured_text().find("is corrupted"), std::string::npos) << cut;
        }
        EXPECT_LE(members().size(), 4u);
    }
}

TEST_F(ZipReader, LimitsAndMemory)
{
    release_catalogue();
    // Changed while no catalogue is allocated, so the allocation below already works with the new
    // limit.
    catalogue_limits().maxFiles = 4;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    EXPECT_EQ(run_data("folders.zip"), READER_STOPPED);
    EXPECT_TRUE(stop_requested);
    EXPECT_EQ(catalogue.fileCount, 3u);  // the archive and two members; the last slot stays free
    EXPECT_NE(console_captured_text().find("Reached limit of 4 files"), std::string::npos);

    release_catalogue();
    catalogue_limits().maxFiles = 1000;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    // The first half has set the stop flag, so it must be cleared for the check below to say
    // anything about the shortage of memory.
    stop_requested = 0;
    console_clear_capture();
    set_free_memory_for_test(1000);
    EXPECT_EQ(run_data("folders.zip"), READER_STOPPED);
    set_free_memory_for_test(-1);
    EXPECT_TRUE(stop_requested);
    // The member read before memory ran short is kept.
    EXPECT_EQ(members().size(), 1u);
    EXPECT_NE(console_captured_text().find("Almost out of memory, directory partially processed"), std::string::npos);
}

TEST_F(ZipReader, DeclinedAndUnopenable)
{
    settings.askBeforeExtracting = 1;
    console_script_keys("n");
    EXPECT_EQ(run_data("folders.zip"), READER_DECLINED);
    EXPECT_TRUE(members().empty());
    EXPECT_NE(console_captured_text().find("Extract file/comment info from FOLDERS.ZIP? "), std::string::npos);

    settings.askBeforeExtracting = 0;
    console_clear_capture();
    // Commits the archive's record by hand instead of through `run`, which would create the file
    // and so leave nothing that fails to open.
    FileRecord& r = next_file_slot();
    set_file_name(r, "GONE", "ZIP");
    ASSERT_EQ(commit_file_record(), 0);
    EXPECT_EQ(zipadd("A:\\*.*", "GONE.ZIP", 1), READER_OPEN_FAILED);
    EXPECT_EQ(console_captured_text(), "Unable to open A:\\GONE.ZIP\n");
}

TEST_F(ZipReader, SplitSetAsksForThePreviousAndTheNextDisk)
{
    tree.file("split.z01", data_bytes("split.z01"));
    settings.applyFileIdDiz = 1;
    // previous disk, next disk, the disk holding FILE_ID.DIZ, the original disk
    console_script_keys("   x");
    ASSERT_EQ(run("SPLIT.ZIP", data_bytes("split.zip")), READER_DONE);
    // All four keys were used up, so the reader asked as many questions as expected.
    EXPECT_EQ(console_script_remaining(), 0u);
    EXPECT_EQ(members().size(), 301u);
    EXPECT_EQ(comment(member("FILE_ID", "DIZ")), "SPLIT set v1.0 A set on two disks.");
    // Some of the directory is on the next disk, so F299 as the last record shows that reading
    // went on after the change.
    EXPECT_STREQ(members().back()->name, "F299");
    EXPECT_EQ(console_captured_text(),
              "ZIP file directory for SPLIT.ZIP spans disks, insert previous disk\n"
              "Hit space when ready, any other to skip this ZIP file: \n"
              "ZIP file directory for SPLIT.ZIP spans disks, insert next disk\n"
              "Hit space when ready, any other to stop indexing: \n"
              "\nFILE_ID.DIZ for SPLIT.ZIP is on another disk; insert disk 1 of set.\n"
              "Hit space when ready, any other to stop indexing: \n"
              "Insert original disk and hit any key to continue indexing\n");
    EXPECT_FALSE(stop_requested);
}

TEST_F(ZipReader, SplitSetAnswersOtherThanSpace)
{
    tree.file("split.z01", data_bytes("split.z01"));
    // Skipping the file at the first question: nothing is listed.
    console_script_keys("n");
    EXPECT_EQ(run("SPLIT.ZIP", data_bytes("split.zip")), READER_DECLINED);
    EXPECT_TRUE(members().empty());
    EXPECT_FALSE(stop_requested);

    // Refusing the next disk stops the run; what was read stays.
    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    console_clear_capture();
    // The space accepts the previous disk, "n" refuses the next one, and "x" answers the request
    // to put the original disk back, which is made even when the run is stopping.
    console_script_keys(" nx");
    EXPECT_EQ(run("SPLIT.ZIP", data_bytes("split.zip")), READER_DAMAGED);
    EXPECT_TRUE(stop_requested);
    // Bounded on both sides because only the part of the directory on the first disk has been
    // read; the exact number depends on where the set was split.
    EXPECT_GT(members().size(), 0u);
    EXPECT_LT(members().size(), 301u);
    EXPECT_NE(console_captured_text().find("Insert original disk"), std::string::npos);
}

TEST(ZipPartPath, NamesThePartsBesideTheLastOne)
{
    // The index counts from 0 and the extension from 1, so 0 gives .Z01 and 11 gives .Z12. The
    // number has at least two digits and grows when needed: 99 gives .Z100. In A:\V.1\SPLIT the
    // only dot belongs to the folder, so .Z02 is appended and nothing is replaced.
    EXPECT_EQ(zip_part_path("A:\\SETS\\SPLIT.ZIP", 0), "A:\\SETS\\SPLIT.Z01");
    EXPECT_EQ(zip_part_path("A:\\SETS\\SPLIT.ZIP", 11), "A:\\SETS\\SPLIT.Z12");
    EXPECT_EQ(zip_part_path("A:\\V.1\\SPLIT", 1), "A:\\V.1\\SPLIT.Z02");
    EXPECT_EQ(zip_part_path("A:\\BIG.ZIP", 99), "A:\\BIG.Z100");
}

TEST_F(ZipReader, NamesFromLinuxAreTurnedIntoTheCodePage)
{
    ASSERT_EQ(run_data("utf8names.zip"), READER_DONE);
    auto list = members();
    ASSERT_EQ(list.size(), 2u);
    // The é stays the lower-case 0x82 beside the capital letters.
    EXPECT_STREQ(list[0]->name, "CAF\x82");        // é
    EXPECT_STREQ(list[0]->ext, "TXT");
    // Eight characters in the code page but twelve bytes in UTF-8, where each é takes two and the
    // euro sign three. Cutting to eight before converting would lose the end of the name.
    EXPECT_STREQ(list[1]->name, "R\x82SUM\x82 _");  // é, and a euro sign CP437 lacks
    EXPECT_STREQ(list[1]->ext, "DOC");
}

namespace {

// A ZIP archive written field by field from the format's tables, for the
// compression methods and flags no current tool writes.
struct HandMember {
    std::string name;
    // The numbers are those of the ZIP format: 0 stored, 1 shrunk, 6 imploded, 8 deflated.
    int method;
    int flags;
    std::string data;  // as stored
    // Given by the caller, since it can't be worked out from `data` once that is compressed.
    uint32_t usize;
    bool sizes_in_descriptor = false;  // local sizes left 0, as a streaming writer does
    std::string comment = "";
};

// Low byte first, whatever the machine's own byte order; bits above the lower 16 are dropped.
// Through put32, 0x00012345 becomes 45 23 01 00.
void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Builds the local headers with their data in `out` and the directory in `dir` in a single pass,
// then joins them and adds the end record. The fields must keep the widths and order used here: a
// local header takes 30 bytes before its name, a directory header 46 and the end record 22, and
// tests compute positions from these sizes.
std::string hand_zip(const std::vector<HandMember>& members)
{
    std::string out, dir;
    for (const HandMember& m : members) {
        // Taken before anything of this member is written, because the directory has to point at
        // its local header. If the first member has a five-letter name and one byte of data, the
        // second starts at 30 + 5 + 1 = 36.
        uint32_t offset = static_cast<uint32_t>(out.size());
        uint32_t csize = static_cast<uint32_t>(m.data.size());
        out += "PK\x03\x04";
        put16(out, 20);
        put16(out, static_cast<uint32_t>(m.flags));
        put16(out, static_cast<uint32_t>(m.method));
        put16(out, dos_time(10, 20, 30));
        put16(out, dos_date(1994, 5, 6));
        put32(out, 0);  // CRC: not looked at
        // With sizes_in_descriptor the local sizes are zero and the true ones stand only in the
        // directory, so a reader that relied on the local header would find no data.
        put32(out, m.sizes_in_descriptor ? 0 : csize);
        put32(out, m.sizes_in_descriptor ? 0 : m.usize);
        put16(out, static_cast<uint32_t>(m.name.size()));
        put16(out, 0);
        out += m.name + m.data;
        dir += "PK\x01\x02";
        put16(dir, 0x0014);  // made by PKZIP 2.0 on DOS
        put16(dir, 20);
        put16(dir, static_cast<uint32_t>(m.flags));
        put16(dir, static_cast<uint32_t>(m.method));
        put16(dir, dos_time(10, 20, 30));
        put16(dir, dos_date(1994, 5, 6));
        put32(dir, 0);
        put32(dir, csize);
        put32(dir, m.usize);
        put16(dir, static_cast<uint32_t>(m.name.size()));
        put16(dir, 0);  // extra
        put16(dir, static_cast<uint32_t>(m.comment.size()));
        put16(dir, 0);  // disk
        put16(dir, 0);  // internal attributes
        put32(dir, 0);  // external attributes
        put32(dir, offset);
        dir += m.name + m.comment;
    }
    // Must be taken before the directory is appended, since it is the position where the directory
    // starts.
    uint32_t dir_at = static_cast<uint32_t>(out.size());
    out += dir;
    out += "PK\x05\x06";
    put16(out, 0);
    put16(out, 0);
    // The count is written twice, for this disk and for the whole set; they agree because there is
    // just one disk.
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(dir.size()));
    put32(out, dir_at);
    // No archive comment follows, so the end record is exactly the last 22 bytes.
    // DamagedDirectories finds it that way.
    put16(out, 0);
    return out;
}

}  // namespace

TEST_F(ZipReader, NamesThatBeginWithADotLoseTheirLeadingDots)
{
    // DIR/.ID split as it stands would be taken for a directory's .ID entry.
    ASSERT_EQ(run_data("dotnames.zip"), READER_DONE);
    std::vector<std::string> names;
    for (const FileRecord* r : members()) {
        // A member mistaken for a directory's .ID entry would be more than a wrong name, so this
        // is checked apart from the name list.
        EXPECT_FALSE(r->is_id_entry());
        names.push_back(std::string(r->name) + "." + r->ext);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ID.", "PROFILE.", "CONFIG.YML", "README.TXT"}));

    // A name of dots only keeps nothing, and still is no .ID entry.
    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    // "A/..." loses its folder and then all its dots, which leaves both fields empty; "..ID" loses
    // two dots and keeps ID as its name, with no extension.
    ASSERT_EQ(run("DOTS.ZIP", hand_zip({{"A/...", 0, 0, "x", 1}, {"..ID", 0, 0, "x", 1}})), READER_DONE);
    ASSERT_EQ(members().size(), 2u);
    EXPECT_STREQ(members()[0]->name, "");
    EXPECT_STREQ(members()[0]->ext, "");
    EXPECT_STREQ(members()[1]->name, "ID");
    EXPECT_STREQ(members()[1]->ext, "");
}

TEST_F(ZipReader, FileIdDizInTheOldMethods)
{
    const std::string text = data_bytes("texts/short.txt");
    // The reader tidies blanks before it stores a comment, so the expected text goes through the
    // same two steps as in FileIdDizBecomesAComment.
    std::string expect = text;
    collapse_blanks(expect);
    trim_trailing_blanks(expect);
    auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    struct Case {
        const char* what;
        HandMember diz;
    };
    const uint32_t n = static_cast<uint32_t>(text.size());
    // For imploded data, flag 2 means the 8 KB window and flag 4 the literal tree. The encoder
    // gets the same number as the header, and the two must agree or the data could not be decoded
    // as described. `n` is the length of the plain text, not of the compressed data.
    const Case cases[] = {
        {"shrunk with partial clears", {"FILE_ID.DIZ", 1, 0, str(legacy::shrink(text, 5)), n}},
        {"imploded, 4 KB, no literal tree", {"FILE_ID.DIZ", 6, 0, str(legacy::implode(text, 0)), n}},
        {"imploded, 8 KB, no literal tree", {"FILE_ID.DIZ", 6, 2, str(legacy::implode(text, 2)), n}},
        {"imploded, 4 KB, literal tree", {"FILE_ID.DIZ", 6, 4, str(legacy::implode(text, 4)), n}},
        {"imploded, 8 KB, literal tree", {"FILE_ID.DIZ", 6, 6, str(legacy::implode(text, 6)), n}},
        {"deflated, sizes in a data descriptor",
         {"DOCS/FILE_ID.DIZ", 8, 8, data_bytes("deflate/dynamic.bin"), n, true}},
    };
    settings.applyFileIdDiz = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        console_clear_capture();
        // Put first so that the description does not start at offset 0: its local header lies at
        // 30 + 9 + 6 = 45, and the reader has to use the offset from the directory.
        HandMember other{"OTHER.TXT", 0, 0, "other\n", 6};
        ASSERT_EQ(run("OLD.ZIP", hand_zip({other, c.diz})), READER_DONE);
        EXPECT_EQ(console_captured_text(), "");
        EXPECT_EQ(comment(member("FILE_ID", "DIZ")), expect);
        const FileRecord* r = member("OTHER", "TXT");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->date, dos_date(1994, 5, 6));
        EXPECT_EQ(r->time, dos_time(10, 20, 30));
        EXPECT_EQ(r->size, 6u);
    }
}

// A description of a few bytes grows when compressed: its compressed data
// is longer than the text, and all of it must be decoded.
TEST_F(ZipReader, ATinyFileIdDizLongerCompressedThanPlain)
{
    const std::string text = "Tiny v1";
    auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    const uint32_t n = static_cast<uint32_t>(text.size());
    // The text has 7 bytes and the deflated form below has 9. A reader that took in only as many
    // bytes as the plain text has would stop before the end of the data.
    const std::string shrunk = str(legacy::shrink(text, 0));
    // zlib, raw deflate of the same text
    const std::string deflated("\x0b\xc9\xcc\xab\x54\x28\x33\x04\x00", 9);
    // Guards what the test rests on: if an encoder gave something shorter, the runs below would
    // pass without trying the case.
    ASSERT_GT(shrunk.size(), text.size());
    ASSERT_GT(deflated.size(), text.size());
    settings.applyFileIdDiz = 1;
    for (const HandMember& diz : {HandMember{"FILE_ID.DIZ", 1, 0, shrunk, n}, HandMember{"FILE_ID.DIZ", 8, 0, deflated, n}}) {
        SCOPED_TRACE(diz.method);
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        console_clear_capture();
        ASSERT_EQ(run("TINY.ZIP", hand_zip({diz})), READER_DONE);
        EXPECT_EQ(console_captured_text(), "");
        EXPECT_EQ(comment(member("FILE_ID", "DIZ")), text);
    }
}

TEST_F(ZipReader, AMemberCommentIsReadAsItsFirst1223Bytes)
{
    // "w" and six blanks, 200 times: 1223 bytes hold 175 of the "w"s, and
    // collapsed they fit a comment.
    std::string unit = "w      ";
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += unit;
    HandMember first{"FIRST.TXT", 0, 0, "1", 1};
    first.comment = text;
    HandMember second{"SECOND.TXT", 0, 0, "2", 1};
    second.comment = "after";
    ASSERT_EQ(run("WIDE.ZIP", hand_zip({first, second})), READER_DONE);
    std::string got = comment(member("FIRST", "TXT"));
    EXPECT_EQ(std::count(got.begin(), got.end(), 'w'), 175);
    // 1223 bytes are 174 whole units of 7 and then "w" with four blanks. Collapsing leaves two
    // blanks of each run and trimming removes those at the end, which gives 174 times 3 characters
    // plus the last "w", 523 in all.
    EXPECT_EQ(got.size(), 174u * 3 + 1);
    // The first comment is 1400 bytes long, so the reader must pass over the 177 it did not take
    // in to reach this header.
    EXPECT_EQ(comment(member("SECOND", "TXT")), "after");
}

TEST_F(ZipReader, DamagedDirectories)
{
    HandMember a{"A.TXT", 0, 0, "a", 1}, b{"B.TXT", 0, 0, "b", 1};
    const std::string good = hand_zip({a, b});
    // The positions are counted back from the end: 22 bytes of end record, then two directory
    // headers of 46 bytes, each with a five-letter name. The check on the signature confirms the
    // sum.
    const std::size_t end = good.size() - 22;
    const std::size_t dir = end - (46 + 5) * 2;
    ASSERT_EQ(good.substr(dir, 4), "PK\x01\x02");
    auto with = [&](std::size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Writes the lowest `n` bytes of `v`, low byte first: le(513, 2) gives 01 02.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // A Zip64 end record and its locator between the directory and the end
    // record, as writers of large archives put them.
    std::string zip64 = good.substr(0, end) + "PK\x06\x06" + std::string(52, '\0') + "PK\x06\x07" +
                        std::string(16, '\0') + good.substr(end);
    zip64.replace(zip64.size() - 22 + 12, 4, le(static_cast<uint32_t>((46 + 5) * 2), 4));
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::size_t members;
    };
    // The member count shows how far the reader got: damage in the second header leaves the first
    // member listed, damage in the first or in the end record leaves none. 513 is the first name
    // length over the limit. In the Zip64 case 76 bytes lie between directory and end record, so
    // stepping back from the end record by the directory's size would miss the start.
    const Case cases[] = {
        {"directory larger than the archive", with(end + 12, le(100000, 4)), READER_DAMAGED, 0},
        {"second header's signature", with(dir + 46 + 5, "PK\x03\x04"), READER_DAMAGED, 1},
        {"name longer than 512", with(dir + 28, le(513, 2)), READER_DAMAGED, 0},
        {"name running past the end", with(dir + 46 + 5 + 28, le(200, 2)), READER_DAMAGED, 1},
        {"directory on a later disk", with(end + 6, le(1, 2)), READER_DAMAGED, 0},
        {"Zip64 records before the end record", zip64, READER_DONE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        console_clear_capture();
        EXPECT_EQ(run("HAND.ZIP", c.bytes), c.result);
        EXPECT_EQ(members().size(), c.members);
        // Compares two truths, so it fails both when damage goes unreported and when a sound
        // archive draws the message.
        EXPECT_EQ(console_captured_text().find("HAND.ZIP is corrupted") != std::string::npos,
                  c.result == READER_DAMAGED);
    }
}

TEST_F(ZipReader, OldArchivesAreListed)
{
    auto fixture = [](const char* name) {
        std::ifstream f(std::string(KTG_SHARED_FIXTURES) + "/legacy/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    std::string shrunk = fixture("SHRUNK.ZIP"), imploded = fixture("imploding-4Kdict-2trees.zip");
    // These archives lie outside the test's own data and may be absent, in which case reading them
    // gives empty strings and the test is skipped, not failed.
    if (shrunk.empty() || imploded.empty())
        GTEST_SKIP() << "shared fixtures absent";
    ASSERT_EQ(run("SHRUNK.ZIP", shrunk), READER_DONE);
    auto list = members();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->name, "TEST1");
    EXPECT_STREQ(list[0]->ext, "XML");
    EXPECT_EQ(list[0]->size, 76u);
    EXPECT_EQ(list[0]->date, dos_date(2012, 2, 27));
    EXPECT_EQ(list[0]->time, dos_time(12, 54, 30));
    EXPECT_STREQ(list[1]->name, "TEST2");
    EXPECT_EQ(list[1]->size, 81u);

    // Runs on top of the first archive's records; the lookup below sees only what follows the new
    // archive record.
    ASSERT_EQ(run("IMPLODE.ZIP", imploded), READER_DONE);
    const FileRecord* header = member("HEADER", "TXT");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->size, 818u);
    EXPECT_EQ(header->date, dos_date(2006, 9, 2));
    EXPECT_EQ(header->time, dos_time(22, 42, 12));
}
