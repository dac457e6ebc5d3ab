/*
 * Runs diskadd and list_directory from start to end against directories that play the drives A and
 * B, with the user's keys scripted, and checks the prompts, the catalogue and at times the files
 * on the drive. A volume label is a .katalogr-label file whose text is the name and whose file
 * time is the volume date. The fixture builds an empty catalogue and two small disks; a test
 * changes the files, the label or a setting, runs again and compares. Catalogue, settings and
 * extension readers are global, so tests that install a reader must take it out again.
 */
#include "indexing/diskadd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/extensions.h"
#include "platform/dosfs.h"
#include "platform/environment.h"
#include "platform/memory.h"
#include "support/disks_tree.h"

namespace {

// Two small "disks": WORK with a document tree and a bootable root, PLAY
// with games in an archive.
constexpr int64_t LABEL_TIME = 820000000;  // 1995-12-26

// Makes four files in three subdirectories, the numbers the tests count on. The label's file time
// matters as much as its text, since a disk is recognised by both. An empty label leaves the disk
// without a label file.
void work_disk(DisksTree& t, const std::string& at, const std::string& label, int64_t label_time = LABEL_TIME)
{
    if (!label.empty())
        t.file(at + "/.katalogr-label", label + "\n", label_time);
    t.file(at + "/COMMAND.COM", "MZ", 800000000);
    t.file(at + "/DOCS/README.TXT", "read me", 800000000);
    t.file(at + "/DOCS/OLD/NOTES.TXT", "notes", 800000000);
    t.file(at + "/SRC/MAIN.C", "int main;", 800000000);
}

class Diskadd : public ::testing::Test {
protected:
    DisksTree tree;

    void SetUp() override
    {
        console_test_reset();
        release_catalogue();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 500;
        limits.maxSubdirs = 100;
        limits.maxDisks = 20;
        // Needs the limits set above and a catalogue that was released first.
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        set_default_settings();
        settings.firstIndexingDrive = 'A';
        settings.secondIndexingDrive = 'B';
        settings.makeIdEntries = 1;
        settings.askBeforeReplacing = 1;
        // Sets the date that a disk's dateIndexed is compared with.
        read_today();
        work_disk(tree, "a", "WORK");
        tree.file("b/.katalogr-label", "PLAY\n", LABEL_TIME);
        tree.file("b/GAMES/PONG.EXE", "MZ game", 800000000);
        tree.map_drive('A', "a");
        tree.map_drive('B', "b");
    }

    // Runs the indexing run (or the listing command) on scripted keys.
    std::string run(int mode, const std::string& keys)
    {
        // The returned text then belongs to this run alone.
        console_clear_capture();
        console_script_keys(keys);
        try {
            if (mode < 0)
                list_directory();
            else
                diskadd(mode);
        } catch (const ConsoleScriptEnd&) {
            // The console throws when a prompt finds no key left, which would otherwise leave the
            // run waiting.
            ADD_FAILURE() << "the run wanted more keys";
        }
        // Left-over keys fail the test as well, so a script has to match the prompts exactly, and
        // a key string also proves how many questions were asked.
        EXPECT_EQ(console_script_remaining(), 0u);
        return console_captured_text();
    }

    // Gives the first match on that disk, archive members included, or -1. The result must be
    // checked before it goes to file_at.
    int find(const char* name, const char* ext, unsigned disk)
    {
        for (unsigned i = 0; i < catalogue.fileCount; ++i)
            if (file_at(i).disk() == disk && std::strcmp(file_at(i).name, name) == 0 &&
                std::strcmp(file_at(i).ext, ext) == 0)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(Diskadd, IndexesLabelledDisksFromBothDrivesInTurn)
{
    // A space reads the disk in A, a space the one in B, and N at the next prompt ends the run.
    std::string out = run(DISKADD_INDEX, "  N");
    EXPECT_NE(out.find("Hit space bar to read next disk from drive A, any other key if done: "), std::string::npos);
    EXPECT_NE(out.find("Hit space bar to read next disk from drive B"), std::string::npos);
    EXPECT_NE(out.find("Volume name: WORK       "), std::string::npos) << out;
    ASSERT_EQ(catalogue.diskCount, 2);
    const DiskRecord& work = disk_at(0);
    // Names are padded with blanks to the 11 characters of a DOS volume label.
    EXPECT_STREQ(work.name, "WORK       ");
    EXPECT_STREQ(disk_at(1).name, "PLAY       ");
    // COMMAND.COM, README.TXT, NOTES.TXT and MAIN.C.
    EXPECT_EQ(work.fileCount, 4);    // .ID records not counted
    EXPECT_EQ(work.subdirCount, 3);  // \DOCS, \DOCS\OLD, \SRC
    EXPECT_EQ(work.bootable, 'Y');
    EXPECT_EQ(disk_at(1).bootable, 'N');
    EXPECT_EQ(work.dateIndexed, today_dos_date());
    // The disk's .ID record first, with the label's date and time.
    EXPECT_TRUE(file_at(0).is_id_entry());
    EXPECT_NE(file_at(0).date, 0);
    EXPECT_TRUE(catalogue.dirty);
    int notes = find("NOTES", "TXT", 0);
    ASSERT_GE(notes, 0);
    EXPECT_STREQ(subdir_at(file_at(notes).parent).path.get(), "\\DOCS\\OLD");
}

TEST_F(Diskadd, ReindexingAsksWhichDiskItIsAndCarriesCommentsOver)
{
    // N at the prompt for drive B leaves WORK as the only disk.
    run(DISKADD_INDEX, " N");
    int readme = find("README", "TXT", 0);
    ASSERT_GE(readme, 0);
    file_at(readme).comment.assign("keep me");
    file_at(readme).category.assign("docs");
    int main_c = find("MAIN", "C", 0);
    file_at(main_c).comment.assign("moved away");
    // The same disk again, one file moved to another directory.
    std::filesystem::rename(tree.path("a/SRC/MAIN.C"), tree.path("a/MAIN.C"));

    settings.autoCategory = 1;
    settings.autoCategoryString = "AUTO";
    // A space reads the disk, Y agrees to the re-index, and N ends the run at the next prompt.
    std::string out = run(DISKADD_INDEX, " YN");
    settings.autoCategory = 0;
    EXPECT_NE(out.find("This looks like a previously cataloged disk, re-index? "), std::string::npos) << out;
    EXPECT_NE(out.find("Volume WORK        replaced "), std::string::npos) << out;
    ASSERT_EQ(catalogue.diskCount, 1);
    readme = find("README", "TXT", 0);
    ASSERT_GE(readme, 0);
    EXPECT_STREQ(file_at(readme).comment.or_else("(none)"), "keep me");
    EXPECT_STREQ(file_at(readme).category.or_else("(none)"), "docs");
    // Name and extension still match, but MAIN.C now lies in the root and not in \SRC, so its
    // comment is not carried over.
    EXPECT_STREQ(file_at(find("MAIN", "C", 0)).comment.or_else("(none)"), "(none)");
    // The old category wins over the automatic one; a file without a match
    // keeps the automatic one.
    EXPECT_STREQ(file_at(find("MAIN", "C", 0)).category.or_else("(none)"), "AUTO");

    // Another disk with the same label: the different-disk question; No ends
    // the whole run and changes nothing.
    tree.file("a/.katalogr-label", "WORK\n", LABEL_TIME + 86400);
    // The label time has moved by a day, 86400 seconds, while the name stayed the same.
    unsigned files = catalogue.fileCount;
    out = run(DISKADD_INDEX, " N");
    EXPECT_NE(out.find("This volume name is already in the database, but judging by the\n"
                       "volume date, this appears to be a different disk, index anyway? "),
              std::string::npos)
        << out;
    EXPECT_EQ(catalogue.fileCount, files);

    // Indexed without .ID entries, the disk has no date to compare.
    settings.makeIdEntries = 0;
    // Y answers the different-disk question once more and replaces the disk. Its new records
    // include no .ID entry, and that entry is where the volume date was kept.
    run(DISKADD_INDEX, " YN");
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_FALSE(file_at(0).is_id_entry());
    out = run(DISKADD_INDEX, " N");
    EXPECT_NE(out.find("This volume is already in the database (date not available), replace it? "),
              std::string::npos);
}

TEST_F(Diskadd, DescriptionFilesDescribeFilesAndSubdirectories)
{
    // The root's file describes the subdirectory DOCS, and the one in DOCS describes OLD. The two
    // file names differ in case, and both have to be found.
    tree.file("a/DESCRIPT.ION", "docs Documentation\r\ncommand.com The shell\r\n");
    tree.file("a/DOCS/descript.ion", "readme.txt Read me\x04" "extended\r\nold Older notes\r\n");
    settings.extractDescriptionFiles = 1;
    run(DISKADD_INDEX, " N");
    settings.extractDescriptionFiles = 0;
    EXPECT_STREQ(file_at(find("COMMAND", "COM", 0)).comment.or_else("(none)"), "The shell");
    EXPECT_STREQ(file_at(find("README", "TXT", 0)).comment.or_else("(none)"), "Read me");
    // The subdirectories' .ID records, each right after its entry.
    int docs_id = -1, old_id = -1;
    // Parent 0 marks the .ID record of the disk itself, which is passed over here.
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        if (!file_at(i).is_id_entry() || file_at(i).parent == 0)
            continue;
        std::string path = subdir_at(file_at(i).parent).path.get();
        if (path == "\\DOCS")
            docs_id = static_cast<int>(i);
        if (path == "\\DOCS\\OLD")
            old_id = static_cast<int>(i);
    }
    ASSERT_GE(docs_id, 0);
    ASSERT_GE(old_id, 0);
    EXPECT_STREQ(file_at(docs_id).comment.or_else("(none)"), "Documentation");
    EXPECT_STREQ(file_at(old_id).comment.or_else("(none)"), "Older notes");
}

TEST_F(Diskadd, CarryOverAcrossAnArchiveWhenSizeAndDateMatch)
{
    // NOTES.TXT of the old disk had a comment; the new disk lists a member
    // NOTES.TXT of \DOCS\OLD... standing in its archive's directory.
    run(DISKADD_INDEX, " N");
    int notes = find("NOTES", "TXT", 0);
    ASSERT_GE(notes, 0);
    file_at(notes).comment.assign("notes comment");
    uint32_t size = file_at(notes).size;
    uint16_t date = file_at(notes).date;
    // A reader that makes the ZIP hold NOTES.TXT with the same size and date.
    static uint32_t member_size;
    static uint16_t member_date;
    member_size = size;
    member_date = date;
    set_extension_reader(ROW_ZIP, [](const char*, const char*, int) -> int {
        // The archive's own record was added just before its reader is called, so it is the last
        // one. A member has that index as its parent, not a subdirectory, and the ARCHIVE_MEMBER
        // flag in diskWord tells the two apart.
        unsigned arc = catalogue.fileCount - 1;
        FileRecord& m = next_file_slot();
        set_file_name(m, "NOTES", "TXT");
        m.size = member_size;
        m.date = member_date;
        m.diskWord = static_cast<uint16_t>(file_at(arc).disk() | ARCHIVE_MEMBER);
        m.parent = static_cast<uint16_t>(arc);
        commit_file_record();
        return READER_DONE;
    });
    // With the plain file gone, the archive member is the only record left that can take over the
    // comment.
    std::filesystem::remove(tree.path("a/DOCS/OLD/NOTES.TXT"));
    tree.file("a/DOCS/OLD/NOTES.ZIP", "PK not really", 800000000);
    run(DISKADD_INDEX, " YN");
    // The reader would otherwise stay installed for the tests that follow.
    set_extension_reader(ROW_ZIP, nullptr);
    int member = -1;
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        if (file_at(i).is_member())
            member = static_cast<int>(i);
    ASSERT_GE(member, 0);
    // Size and date are equal, so the name is enough even though the old record was a plain file
    // and the new one is a member.
    EXPECT_STREQ(file_at(member).comment.or_else("(none)"), "notes comment");
}

TEST_F(Diskadd, ChangedExtensionsKeepCommentsOnlyWithinTheArchiveAndPictureKinds)
{
    // One rename between two runs. The kept column tells whether the comment on PACK survives it.
    struct Case {
        const char* from;
        const char* to;
        bool ignore_extension;
        bool kept;
    };
    // With the setting on, ZIP to LZH and GIF to PNG keep the comment, but ZIP to ARJ and TXT to
    // DOC do not. With it off, the extension has to be the same.
    const Case cases[] = {
        {"ZIP", "LZH", true, true},  {"ZIP", "LZH", false, false}, {"GIF", "PNG", true, true},
        {"ZIP", "ARJ", true, false}, {"TXT", "DOC", true, false},  {"ZIP", "ZIP", false, true},
    };
    // Without the replace question the keys " N" are enough for the second run too.
    settings.askBeforeReplacing = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // Each row needs an empty catalogue, or PACK of the row before would still be found.
        release_catalogue();
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        std::string from = std::string("a/DOCS/PACK.") + c.from, to = std::string("a/DOCS/PACK.") + c.to;
        tree.file(from, "");
        run(DISKADD_INDEX, " N");
        int old_rec = find("PACK", c.from, 0);
        ASSERT_GE(old_rec, 0);
        file_at(old_rec).comment.assign("packed");
        // A rename leaves size and file time alone, so the extension is the only difference. For
        // ZIP to ZIP both paths are equal and nothing changes.
        std::filesystem::rename(tree.path(from), tree.path(to));
        settings.ignoreArchiveExtension = c.ignore_extension;
        run(DISKADD_INDEX, " N");
        settings.ignoreArchiveExtension = 0;
        ASSERT_EQ(catalogue.diskCount, 1);
        int new_rec = find("PACK", c.to, 0);
        ASSERT_GE(new_rec, 0);
        EXPECT_EQ(file_at(new_rec).comment.present(), c.kept);
        std::filesystem::remove(tree.path(to));
    }
}

TEST_F(Diskadd, AnUnlabelledDiskIsNamedByHandOrLabelled)
{
    std::filesystem::remove(tree.path("a/.katalogr-label"));
    // A space reads the disk, E asks for a name, which is typed and ended with Enter, and N stops
    // at drive B. The name comes out in upper case.
    std::string out = run(DISKADD_INDEX, " Etyped\rN");
    EXPECT_NE(out.find("No volume name found, enter"), std::string::npos);
    EXPECT_NE(out.find("Enter option L,E,^E,D,ENTER: "), std::string::npos);
    EXPECT_NE(out.find("Name used but not written to disk"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_STREQ(disk_at(0).name, "TYPED      ");
    EXPECT_FALSE(std::filesystem::exists(tree.path("a/.katalogr-label")));

    // Ctrl-E keeps the case; L writes the label and indexing goes on.
    release_catalogue();
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    out = run(DISKADD_INDEX, std::string(" ") + char(KC_CTRL_E) + "Mixed\rN");
    EXPECT_STREQ(disk_at(0).name, "Mixed      ");
    // The name "Mixed" never reached the disk, so the disk is again found without a label. Under
    // its new name it is a second disk and not a replacement.
    out = run(DISKADD_INDEX, " LNEWNAME\rN");
    EXPECT_EQ(out.find("Name used but not written"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 2);
    EXPECT_STREQ(disk_at(1).name, "NEWNAME    ");
    // Only the first seven characters are compared, so what follows the name in the label file is
    // left open.
    EXPECT_EQ(tree.read("a/.katalogr-label").substr(0, 7), "NEWNAME");

    // A blank label counts as none; Enter at the menu ends the run.
    tree.file("a/.katalogr-label", "           \n", LABEL_TIME);
    // The space reads the disk and Enter leaves the menu. No third key is needed, because the run
    // does not go on to drive B.
    out = run(DISKADD_INDEX, " \r");
    EXPECT_NE(out.find("No volume name found"), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);
}

// The keys in turn: Y for mixed case, a space to read A, Enter to keep WORK, a space to read B,
// the typed name with Enter, and N to stop.
TEST_F(Diskadd, IgnoringLabelsTheUserNamesEachDisk)
{
    // Mixed case wanted; the first disk keeps its label, the second gets a
    // typed name.
    std::string out = run(DISKADD_NO_LABELS, "Y \r My Play\rN");
    EXPECT_NE(out.find("Indexing with manual name override.  Do you want mixed-case labels? "), std::string::npos);
    EXPECT_NE(out.find("Volume label is WORK        enter name in database if different: "), std::string::npos)
        << out;
    EXPECT_NE(out.find("Name used but not written to disk"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 2);
    EXPECT_STREQ(disk_at(0).name, "WORK       ");
    EXPECT_STREQ(disk_at(1).name, "My Play    ");
    // No volume date when labels are ignored.
    EXPECT_EQ(file_at(0).date, 0);
    EXPECT_EQ(file_at(0).time, 0);
    // An unlabelled disk with an empty answer ends the run.
    std::filesystem::remove(tree.path("a/.katalogr-label"));
    // N declines mixed case, the space reads the disk, and Enter alone is the empty answer.
    out = run(DISKADD_NO_LABELS, "N \r");
    EXPECT_NE(out.find("Disk is unlabeled, enter name to use in database: "), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 2);
}

TEST_F(Diskadd, LowMemoryKeepsWhatWasReadWarnsAndEndsTheRun)
{
    // Pretends that 3000 bytes are free. The -1 after the run takes the pretence away again, and
    // without it later tests would run short as well.
    set_free_memory_for_test(3000);
    std::string out = run(DISKADD_INDEX, " ");
    set_free_memory_for_test(-1);
    EXPECT_NE(out.find("Almost out of memory, directory partially processed"), std::string::npos) << out;
    EXPECT_NE(out.find("Warning, only 3000 bytes of memory left"), std::string::npos) << out;
    ASSERT_EQ(catalogue.diskCount, 1);  // kept with what was read; drive B never asked
    EXPECT_EQ(out.find("drive B"), std::string::npos);
    // The whole disk would give 8 records: four files, the disk's .ID and one .ID for each of
    // three subdirectories.
    EXPECT_LT(catalogue.fileCount, 8);
}

TEST_F(Diskadd, DummyEntries)
{
    settings.makeIdEntries = 0;
    // No keys are scripted, so the refusal has to come before the first prompt.
    std::string out = run(DISKADD_DUMMY, "");
    EXPECT_NE(out.find("Must enable .ID entries to make dummy entries"), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 0);

    settings.makeIdEntries = 1;
    out = run(DISKADD_DUMMY, " N");
    EXPECT_NE(out.find("Making dummy entries into database (file names not entered)"), std::string::npos);
    ASSERT_EQ(catalogue.diskCount, 1);
    // The disk's .ID record counts as its one file here, whereas a normal index leaves .ID records
    // out.
    EXPECT_EQ(disk_at(0).fileCount, 1);
    EXPECT_EQ(disk_at(0).subdirCount, 0);
    EXPECT_EQ(disk_at(0).bootable, '?');
    EXPECT_EQ(catalogue.fileCount, 1);
    // The one entry is the root.
    EXPECT_EQ(catalogue.subdirCount, 1);

    // The run below replaces the dummy disk made above, and with askBeforeReplacing off it needs
    // no key for that.
    settings.dummyEntriesIncludeSubdirs = 1;
    settings.askBeforeReplacing = 0;
    run(DISKADD_DUMMY, " N");
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_EQ(disk_at(0).fileCount, 1);
    EXPECT_EQ(disk_at(0).subdirCount, 3);
    // The root and the three subdirectories of WORK. The disk's own subdirCount leaves the root
    // out.
    EXPECT_EQ(catalogue.subdirCount, 4);
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        EXPECT_TRUE(file_at(i).is_id_entry()) << i;  // no file names entered
}

TEST_F(Diskadd, ListingModeListsTheDriveAndAddsNothing)
{
    // The first Enter accepts all files, the second answers the prompt to return to the menu.
    std::string out = run(-1, "\r\r");
    EXPECT_NE(out.find("Hit return for all files on disk A, or enter path and file spec"), std::string::npos);
    EXPECT_NE(out.find("Volume label is WORK"), std::string::npos) << out;
    EXPECT_NE(out.find("README.TXT"), std::string::npos) << out;
    EXPECT_NE(out.find("MAIN.C"), std::string::npos);
    EXPECT_NE(out.find("Hit any key to return to menu..."), std::string::npos);
    EXPECT_EQ(catalogue.diskCount, 0);
    EXPECT_EQ(catalogue.fileCount, 0);
    // The entry left is the root. The subdirectories walked for the listing must be gone again.
    EXPECT_EQ(catalogue.subdirCount, 1);

    settings.indexingStartsFrom = "docs";
    // NOTES.TXT lies below \DOCS and is listed; MAIN.C lies in \SRC and must not be.
    out = run(-1, "\r\r");
    EXPECT_NE(out.find("NOTES.TXT"), std::string::npos) << out;
    EXPECT_EQ(out.find("MAIN.C"), std::string::npos) << out;
    EXPECT_EQ(catalogue.fileCount, 0);

    // Esc during the listing ends it.
    settings.indexingStartsFrom.clear();
    // Fifty files make the listing long enough for Esc to arrive before F49.TXT is printed.
    for (int i = 0; i < 50; ++i)
        tree.file("a/MANY/F" + std::to_string(i) + ".TXT", "x");
    out = run(-1, "\r\x1b\x1b\r");
    EXPECT_EQ(out.find("F49.TXT"), std::string::npos) << out;
    EXPECT_NE(out.find("Hit any key to return to menu..."), std::string::npos);
    EXPECT_EQ(catalogue.fileCount, 0);

    // Esc at the prompt goes straight back.
    out = run(-1, "\x1b");
    // The menu prompt belongs to a finished listing, so leaving at the first question must not
    // show it.
    EXPECT_EQ(out.find("Hit any key to return to menu..."), std::string::npos);
}

TEST_F(Diskadd, StartingDirectory)
{
    // The setting is taken without a leading backslash, and the trailing backslash and blank do no
    // harm.
    settings.indexingStartsFrom = "DOCS\\ ";
    run(DISKADD_INDEX, " N");
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_EQ(find("MAIN", "C", 0), -1);
    int notes = find("NOTES", "TXT", 0);
    ASSERT_GE(notes, 0);
    // Entry 0 is the root, so the starting directory is the first one after it.
    EXPECT_STREQ(subdir_at(1).path.get(), "\\DOCS");
    EXPECT_STREQ(subdir_at(file_at(notes).parent).path.get(), "\\DOCS\\OLD");
    EXPECT_EQ(disk_at(0).subdirCount, 2);
    EXPECT_EQ(disk_at(0).fileCount, 2);

    // README.TXT, NOTES.TXT, the disk's .ID and those of \DOCS and \DOCS\OLD.
    ASSERT_EQ(catalogue.fileCount, 5);
    settings.askBeforeReplacing = 0;
    // "\DO*" would match DOCS as a pattern, but the setting has to name a directory and not a
    // wildcard.
    for (const char* missing : {"\\NOWHERE", "\\DO*"}) {
        settings.indexingStartsFrom = missing;
        // A single space is scripted: the run ends at the error and does not ask for another disk.
        std::string out = run(DISKADD_INDEX, " ");
        EXPECT_NE(out.find("Starting subdirectory not found"), std::string::npos) << missing;
        // Replacing needs no answer here, so these counts show that the old WORK is not removed
        // before the starting directory has been found.
        EXPECT_EQ(catalogue.diskCount, 1);
        EXPECT_EQ(catalogue.fileCount, 5);
        EXPECT_EQ(catalogue.subdirCount, 3);
    }
}

TEST_F(Diskadd, ADriveWithoutASizeIsAsLargeAsItsFiles)
{
    // An ordinary disk keeps the filesystem's own figures.
    settings.askBeforeReplacing = 0;
    DiskSpace space;
    ASSERT_EQ(disk_free_space('A', space), SPACE_OK);
    ASSERT_FALSE(space.noSize);
    run(DISKADD_INDEX, " N");
    ASSERT_EQ(catalogue.diskCount, 1);
    EXPECT_EQ(disk_at(0).totalBytes, space.totalBytes);

    // Kernel filesystems report no size at all: the drive that reports
    // 65535 clusters and none free. Any small one of them will do.
    std::string no_size;
    for (const char* dir : {"/sys/kernel/mm/transparent_hugepage", "/sys/power", "/proc/sys/fs/inotify",
                            "/proc/sys/kernel/random"}) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            continue;
        // Points drive B straight at an absolute directory outside the temporary tree. The mapping
        // has to be put back on both ways out of the test.
        env_set("KTGDRIVE_B", dir);
        if (disk_free_space('B', space) == SPACE_OK && space.noSize) {
            no_size = dir;
            break;
        }
    }
    if (no_size.empty()) {
        tree.map_drive('B', "b");
        GTEST_SKIP() << "no filesystem without a size to stand for the drive";
    }
    EXPECT_EQ(space.totalClusters, 65535u);
    EXPECT_EQ(space.freeClusters, 0u);
    settings.firstIndexingDrive = 'B';
    // N declines mixed case, the space reads drive B, KERNEL is typed as the name, and N ends the
    // run.
    std::string out = run(DISKADD_NO_LABELS, "N KERNEL\rN");
    tree.map_drive('B', "b");
    ASSERT_EQ(catalogue.diskCount, 2) << no_size << "\n" << out;
    const DiskRecord& kernel = disk_at(1);
    EXPECT_STREQ(kernel.name, "KERNEL     ");
    uint64_t sum = 0;
    unsigned plain = 0;
    // The new disk is the last one, so its records run from its first file to the end of the
    // catalogue. Members lie inside their archive and .ID records are no files, so neither adds to
    // the size.
    for (unsigned i = first_file_of_disk(1, 0, catalogue.fileCount); i < catalogue.fileCount; ++i)
        if (!file_at(i).is_member() && !file_at(i).is_id_entry()) {
            sum += file_at(i).size;
            ++plain;
        }
    EXPECT_GT(plain, 0u) << no_size;
    EXPECT_EQ(kernel.totalBytes, sum) << no_size;
    // The total must not be worked out from the reported 65535 clusters, taken at 512 bytes each.
    EXPECT_NE(kernel.totalBytes, 65535u * 512u);
    EXPECT_EQ(kernel.freeBytes, 0u);
}

TEST_F(Diskadd, ADiskErrorDuringTheWalkLeavesNothingOfThatDisk)
{
    run(DISKADD_INDEX, "  N");  // WORK and PLAY
    // The counts that the failed run below has to come back to.
    unsigned files = catalogue.fileCount, subdirs = catalogue.subdirCount;
    // The drive's directory goes away while its first archive is read, as an
    // unplugged stick would.
    static std::string gone;
    // Static because the reader below captures nothing.
    gone = tree.path("a");
    tree.file("a/AAA.ZIP", "PK", 800000000);
    // The reader itself reports success. The error only shows when the walk goes on in a directory
    // that no longer exists.
    set_extension_reader(ROW_ZIP, [](const char*, const char*, int) -> int {
        std::filesystem::remove_all(gone);
        return READER_DONE;
    });
    settings.askBeforeReplacing = 0;
    // A new name makes this a third disk, so a replacement of WORK cannot hide what was added or
    // taken back.
    tree.file("a/.katalogr-label", "OTHER\n", LABEL_TIME);
    std::string out = run(DISKADD_INDEX, " ");
    set_extension_reader(ROW_ZIP, nullptr);
    EXPECT_NE(out.find("Drive not ready error reading disk."), std::string::npos) << out;
    EXPECT_NE(out.find("Volume OTHER       not added to database"), std::string::npos) << out;
    // By the time of the error the disk already had records, at least that of AAA.ZIP. They are
    // all taken back, and WORK and PLAY stay as they were.
    EXPECT_EQ(catalogue.diskCount, 2);
    EXPECT_EQ(catalogue.fileCount, files);
    EXPECT_EQ(catalogue.subdirCount, subdirs);
}

}  // namespace
