// Scripted runs of katalogr itself: keys on standard input, the indexing
// drives pointed at test trees, the database read back afterwards.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "utilities/dbstream.h"

namespace {

// Stamp of the WORK and PLAY label files. The tree named other carries the same label WORK one
// hour later, which is enough for katalogr to see a different disk.
constexpr int64_t LABEL_TIME = 820000000;

// The whole database in memory, in stored order. That order matters: a file's disk is a position
// in disks, so sorting or trimming one list alone breaks the links between them.
struct Database {
    std::vector<StreamDisk> disks;
    std::vector<StreamSubdir> subdirs;
    std::vector<StreamFile> files;
};

// Copies the stream into db, taking disks, then subdirectories, then files, the order in which
// write_database puts them. If the open fails, db keeps its old contents; if a record fails, db
// holds what was read up to then, so callers must check the result.
bool read_database(const std::string& path, Database& db)
{
    StreamReader r;
    if (r.open(path) != STREAM_OK)
        return false;
    // A test reads into the same db before and after re-indexing; without this the lists would
    // grow instead of being replaced.
    db = Database();
    StreamDisk d;
    StreamSubdir s;
    StreamFile f;
    for (uint32_t i = 0; i < r.counts().disks; ++i) {
        if (!r.read_disk(d))
            return false;
        db.disks.push_back(d);
    }
    for (uint32_t i = 0; i < r.counts().subdirs; ++i) {
        if (!r.read_subdir(s))
            return false;
        db.subdirs.push_back(s);
    }
    for (uint32_t i = 0; i < r.counts().files; ++i) {
        if (!r.read_file(f))
            return false;
        db.files.push_back(f);
    }
    return true;
}

bool write_database(const std::string& path, const Database& db)
{
    StreamWriter w;
    // The header goes out ahead of the records and says how many follow, so the counts have to
    // come from the same lists the loops below write.
    StreamCounts c{static_cast<uint32_t>(db.disks.size()), static_cast<uint32_t>(db.subdirs.size()),
                   static_cast<uint32_t>(db.files.size())};
    if (!w.open(path) || !w.write_header(false, "6.01", c))
        return false;
    for (auto& d : db.disks)
        w.write_disk(d);
    for (auto& s : db.subdirs)
        w.write_subdir(s);
    for (auto& f : db.files)
        w.write_file(f);
    return w.close();
}

// Gives the position of the first exact match, or -1. The directory is not compared, so a name
// searched for must occur just once in the test trees.
int find_file(const Database& db, const char* name, const char* ext)
{
    for (std::size_t i = 0; i < db.files.size(); ++i)
        if (std::strcmp(db.files[i].name, name) == 0 && std::strcmp(db.files[i].ext, ext) == 0)
            return static_cast<int>(i);
    return -1;
}

// Each test gets fresh trees for three disks and a run directory with KATALOGR.CNF in it. Since
// katalogr() starts the program anew, what one run leaves for the next is what it wrote to disk.
class IndexingRun : public ::testing::Test {
protected:
    DisksTree tree;

    void SetUp() override
    {
        tree.dir("run");
        tree.file("work/.katalogr-label", "WORK\n", LABEL_TIME);
        tree.file("work/COMMAND.COM", "MZ", 800000000);
        tree.file("work/DOCS/README.TXT", "read me", 800000000);
        tree.file("work/SRC/MAIN.C", "int main;", 800000000);
        tree.file("play/.katalogr-label", "PLAY\n", LABEL_TIME);
        tree.file("play/GAMES/PONG.EXE", "MZ game", 800000000);
        tree.file("other/.katalogr-label", "WORK\n", LABEL_TIME + 3600);
        tree.file("other/LETTER.TXT", "dear", 800000000);
        configure(true);
    }

    // The configuration katalogr finds in its directory: drives A and B,
    // asking before replacing.
    void configure(bool id_entries)
    {
        set_default_settings();
        Settings& s = settings;
        s.firstIndexingDrive = 'A';
        s.secondIndexingDrive = 'B';
        s.askBeforeReplacing = 1;
        s.makeIdEntries = id_entries ? 1 : 0;
        DosFile out;
        ASSERT_TRUE(out.open(tree.path("run/KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(out, s));
        ASSERT_TRUE(out.close());
        // The global settings served to fill the file. Going back to the defaults keeps katalogr's
        // drive letters and flags out of the test process.
        set_default_settings();
    }

    // katalogr * * in the run directory on the keys; its screen as text.
    std::string katalogr(const std::string& keys, const std::string& drive_a = "work")
    {
        ProgramRun run = run_program_in(tree.path("run"), "katalogr", {"*", "*"}, keys,
                                        {"KTGDRIVE_A=" + tree.path(drive_a), "KTGDRIVE_B=" + tree.path("play"),
                                         "KTGCLOCK=2024-05-01 10:00:00"});
        EXPECT_EQ(run.exit_code, 0);
        const std::string& raw = run.output;
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Skips a terminal sequence from Esc to the first letter that can end it. With Esc [ 2
            // J before OK, i lands on J and the loop's increment moves on to O. An unfinished
            // sequence swallows the rest of the text.
            if (raw[i] == '\x1b') {
                std::size_t end = raw.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 1);
                i = end == std::string::npos ? raw.size() : end;
                continue;
            }
            // With bells and carriage returns gone, a message of two lines can be matched with a
            // plain newline between them.
            if (raw[i] != '\a' && raw[i] != '\r')
                text += raw[i];
        }
        return text;
    }
    std::string db_path() const { return tree.path("run/KATALOGR.DIR"); }
};

// Add disks, start indexing, two disks then done, back to the main menu,
// write the database under its name, quit.
const std::string INDEX_TWO = "AI  NRW\rQ\r";

// Edits the stored database between two runs to see what re-indexing keeps: a comment survives
// when its file is found again in the same directory and is dropped once the file has moved.
TEST_F(IndexingRun, IndexesTwoDisksAndReindexesOneKeepingComments)
{
    std::string screen = katalogr(INDEX_TWO);
    EXPECT_NE(screen.find("Hit space bar to read next disk from drive A"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Hit space bar to read next disk from drive B"), std::string::npos);
    Database db;
    ASSERT_TRUE(read_database(db_path(), db)) << screen;
    ASSERT_EQ(db.disks.size(), 2u);
    EXPECT_EQ(db.disks[0].name_text(), "WORK       ");
    EXPECT_EQ(db.disks[1].name_text(), "PLAY       ");
    EXPECT_EQ(db.disks[0].bootable, 'Y');

    // A comment on README.TXT and on MAIN.C, which then moves elsewhere.
    int readme = find_file(db, "README", "TXT");
    // The position is used as an index next, so -1 has to end the test here.
    ASSERT_GE(readme, 0);
    db.files[readme].hasComment = true;
    db.files[readme].comment = "read this first";
    int main_c = find_file(db, "MAIN", "C");
    db.files[main_c].hasComment = true;
    db.files[main_c].comment = "the program";
    ASSERT_TRUE(write_database(db_path(), db));
    std::filesystem::rename(tree.path("work/SRC/MAIN.C"), tree.path("work/MAIN.C"));

    // The space reads drive A, Y accepts re-indexing, and N answers the prompt for drive B, so
    // PLAY stays as it was stored.
    screen = katalogr("AI YNRW\rQ\r");
    EXPECT_NE(screen.find("This looks like a previously cataloged disk, re-index? "), std::string::npos) << screen;
    ASSERT_TRUE(read_database(db_path(), db));
    ASSERT_EQ(db.disks.size(), 2u);
    // A re-indexed disk ends up last: PLAY moves to position 0 and WORK, first before, is now 1.
    EXPECT_EQ(db.disks[0].name_text(), "PLAY       ");
    EXPECT_EQ(db.disks[1].name_text(), "WORK       ");
    readme = find_file(db, "README", "TXT");
    ASSERT_GE(readme, 0);
    EXPECT_EQ(db.files[readme].disk, 1u);
    EXPECT_EQ(db.files[readme].comment, "read this first");
    main_c = find_file(db, "MAIN", "C");
    ASSERT_GE(main_c, 0);
    EXPECT_FALSE(db.files[main_c].hasComment);  // another directory now
    EXPECT_EQ(db.files[main_c].parent, 0u);
    // What the rules give: the disk's .ID record first, then its root files,
    // then each subdirectory's .ID record and files.
    int first = -1;
    for (std::size_t i = 0; i < db.files.size(); ++i)
        if (db.files[i].disk == 1 && first < 0)
            first = static_cast<int>(i);
    ASSERT_GE(first, 0);
    EXPECT_STREQ(db.files[first].name, "");
    EXPECT_STREQ(db.files[first].ext, "ID");
    // COMMAND.COM, MAIN.C and README.TXT make 3; neither the .ID records nor the label file count.
    // DOCS and the now empty SRC make 2.
    EXPECT_EQ(db.disks[1].fileCount, 3u);
    EXPECT_EQ(db.disks[1].subdirCount, 2u);
}

TEST_F(IndexingRun, ADifferentDiskOrNoDateIsAskedAboutAndNoEndsTheRun)
{
    katalogr(INDEX_TWO);
    // Another tree with the label WORK but another label date: No ends the
    // whole run, so drive B is not even asked for.
    std::string screen = katalogr("AI NRQ\r", "other");
    EXPECT_NE(screen.find("This volume name is already in the database, but judging by the\n"
                          "volume date, this appears to be a different disk, index anyway? "),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("read next disk from drive B"), std::string::npos);

    // Indexed without .ID entries, a disk has no date to compare.
    std::filesystem::remove(db_path());
    configure(false);
    // The third space reads drive A again in the same run, so WORK meets its own new entry. N
    // declines the replacement, and Y confirms quitting with the data unsaved.
    screen = katalogr("AI   NRQY");
    EXPECT_NE(screen.find("This volume is already in the database (date not available), replace it? "),
              std::string::npos)
        << screen;
}

}  // namespace
