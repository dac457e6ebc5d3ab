// katalogr itself indexing a disk of ZIP archives: keys on standard input,
// the database read back and compared with what unzip lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/helpers.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "indexing/extensions.h"
#include "platform/file.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/terminal_session.h"
#include "utilities/dbstream.h"

namespace {

// A file that cannot be opened gives an empty string. For a listing that means no expected
// members, and the check after the member loop then fails if the archive has any.
std::string zip_data(const std::string& name)
{
    std::ifstream f(std::string(KTG_TEST_DATA) + "/zip/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One expected member, with the name already cut to eight characters and the extension to three.
struct Listed {
    std::string name, ext;
    uint32_t size;
    uint16_t date, time;
};

// The files of a listing made by `unzip -Z -T`, named as the catalogue
// names them.
std::vector<Listed> listed_files(const std::string& archive)
{
    std::istringstream in(zip_data(archive + ".zipinfo"));
    std::vector<Listed> list;
    std::string line;
    while (std::getline(in, line)) {
        // A plain file's line begins with its permissions, whose first character is '-'. Folders
        // begin with 'd', and the heading and total lines with other characters, so all of these
        // drop out.
        if (line.empty() || line[0] != '-')
            continue;
        std::istringstream f(line);
        std::string perms, version, os, tx, method, stamp, path;
        uint32_t size;
        f >> perms >> version >> os >> size >> tx >> method >> stamp;
        // The path is the rest of the line and may hold spaces, so it is not read with `>>`, which
        // would stop at the first one.
        std::getline(f >> std::ws, path);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken.
        std::string base = upper(path.substr(path.rfind('/') + 1));
        // The first dot divides the name: "a.tar.gz" becomes "A" and "TAR". With no dot, npos
        // loses to 8 in the min below, and the name is cut to eight characters.
        std::size_t dot = base.find('.');
        Listed l;
        l.name = base.substr(0, std::min<std::size_t>(dot, 8));
        l.ext = dot == std::string::npos ? "" : base.substr(dot + 1, 3);
        l.size = size;
        // The stamp has the form yyyymmdd.hhmmss. For 19940131.120000, num(0, 4) is 1994, and the
        // hour starts at 9, past the dot.
        auto num = [&](std::size_t at, std::size_t n) { return std::stoi(stamp.substr(at, n)); };
        l.date = dos_date(num(0, 4), num(4, 2), num(6, 2));
        l.time = dos_time(num(9, 2), num(11, 2), num(13, 2));
        list.push_back(l);
    }
    return list;
}

// Appends the database's file records to `files`. The stream is sequential, so disks and
// subdirectories have to be read and dropped before the first file record can be reached. If a
// record fails halfway, those already read stay in `files`, and a caller that tries again must
// clear it first.
bool read_files(const std::string& path, std::vector<StreamFile>& files)
{
    StreamReader r;
    if (r.open(path) != STREAM_OK)
        return false;
    StreamDisk d;
    StreamSubdir s;
    StreamFile f;
    for (uint32_t i = 0; i < r.counts().disks; ++i)
        if (!r.read_disk(d))
            return false;
    for (uint32_t i = 0; i < r.counts().subdirs; ++i)
        if (!r.read_subdir(s))
            return false;
    for (uint32_t i = 0; i < r.counts().files; ++i) {
        if (!r.read_file(f))
            return false;
        files.push_back(f);
    }
    return true;
}

}  // namespace

TEST(ZipProgramRun, IndexingADiskOfArchives)
{
    DisksTree tree;
    tree.dir("run");
    tree.file("arcs/.katalogr-label", "ARCHIVES\n", 820000000);
    tree.file("empty/.katalogr-label", "EMPTY\n", 820000000);
    struct Archive {
        const char* data;
        const char* name;
        const char* ext;
    };
    const Archive archives[] = {{"folders.zip", "FOLDERS", "ZIP"}, {"fileid.zip", "FILEID", "ZIP"},
                                {"fileid_long.zip", "LONGDIZ", "ZIP"}, {"sfx.exe", "SFX", "EXE"}};
    for (const Archive& a : archives)
        tree.file(std::string("arcs/") + a.name + "." + a.ext, zip_data(a.data), 820000000);
    // Kept out of `archives` because its members are counted at the end, not compared with a
    // listing. Both parts lie in the same directory, so a key press is enough to answer each
    // request for another disk.
    tree.file("arcs/split.z01", zip_data("split.z01"), 820000000);
    tree.file("arcs/split.zip", zip_data("split.zip"), 820000000);

    // The settings are filled in here only to be written to KATALOGR.CNF in the program's working
    // directory; the program runs as a process of its own and does not see this one's variables.
    set_default_settings();
    settings.firstIndexingDrive = 'A';
    settings.secondIndexingDrive = 'B';
    settings.extractArchiveComments = 1;
    settings.applyFileIdDiz = 1;
    // SFX.EXE is expected to have members below, so the EXE row for ZIP is set as well.
    set_extension_value(ROW_EXE_ZIP, 1);
    {
        DosFile out;
        ASSERT_TRUE(out.open(tree.path("run/KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(out, settings));
        // The close is checked because buffered data may fail to reach the disk only then, and the
        // program must find the file complete.
        ASSERT_TRUE(out.close());
    }
    // The test process goes back to the defaults, so that the values meant for the program do not
    // leak into later tests.
    set_default_settings();

    // Add disks, start indexing, drive A; the split set's previous disk,
    // next disk, the disk with FILE_ID.DIZ and the original disk; no disk
    // from drive B; back, write the database, quit.
    ProgramRun run = run_program_in(tree.path("run"), "katalogr", {"*", "*"}, "AI " "   x" "NRW\rQ\r",
                                    {"KTGDRIVE_A=" + tree.path("arcs"), "KTGDRIVE_B=" + tree.path("empty")});
    const std::string& screen = run.output;
    ASSERT_EQ(run.exit_code, 0) << screen;
    EXPECT_NE(screen.find("SPLIT.ZIP spans disks, insert previous disk"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Insert original disk and hit any key to continue indexing"), std::string::npos);
    EXPECT_EQ(screen.find("corrupted"), std::string::npos) << screen;

    std::vector<StreamFile> files;
    ASSERT_TRUE(read_files(tree.path("run/KATALOGR.DIR"), files)) << screen;
    // Finds an archive's own record. Members are passed over, so a file of the same name inside
    // some archive cannot be taken for it. The -1 for no match must be tested before the index is
    // cast to an unsigned type.
    auto find = [&](const char* name, const char* ext) {
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!files[i].member && std::strcmp(files[i].name, name) == 0 && std::strcmp(files[i].ext, ext) == 0)
                return static_cast<int>(i);
        return -1;
    };
    for (const Archive& a : archives) {
        SCOPED_TRACE(a.data);
        int at = find(a.name, a.ext);
        ASSERT_GE(at, 0);
        // Members stand directly behind their archive's record in the order of the listing, so one
        // running index is enough to pair them up.
        std::size_t next = static_cast<std::size_t>(at) + 1;
        for (const Listed& l : listed_files(a.data)) {
            ASSERT_LT(next, files.size());
            const StreamFile& f = files[next++];
            EXPECT_TRUE(f.member) << l.name;
            EXPECT_EQ(f.parent, static_cast<uint32_t>(at)) << l.name;
            EXPECT_EQ(f.name, l.name);
            EXPECT_EQ(f.ext, l.ext);
            EXPECT_EQ(f.size, l.size) << l.name;
            EXPECT_EQ(f.date, l.date) << l.name;
            EXPECT_EQ(f.time, l.time) << l.name;
        }
        // After the last listed member must come the end of the list or a plain file. This catches
        // members the listing does not have.
        EXPECT_TRUE(next == files.size() || !files[next].member);
    }
    int readme = -1, diz = -1;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Takes the first README that is a member of any archive; the test on `readme` keeps later
        // ones from replacing it.
        if (std::strcmp(files[i].name, "README") == 0 && files[i].member && readme < 0)
            readme = static_cast<int>(i);
        // Tied to FILEID.ZIP by its parent index, since other archives here may hold a FILE_ID as
        // well. The loop above has already made sure that find does not return -1.
        if (std::strcmp(files[i].name, "FILE_ID") == 0 && files[i].parent == static_cast<uint32_t>(find("FILEID", "ZIP")))
            diz = static_cast<int>(i);
    }
    ASSERT_GE(readme, 0);
    EXPECT_EQ(files[readme].comment, "Read me first");
    ASSERT_GE(diz, 0);
    // Only the first 11 characters are compared, the length of "TOOLKIT 2.1"; the rest of the
    // comment is left open.
    EXPECT_EQ(files[diz].comment.substr(0, 11), "TOOLKIT 2.1");
    int split = find("SPLIT", "ZIP");
    ASSERT_GE(split, 0);
    std::size_t members = 0;
    for (const StreamFile& f : files)
        members += f.member && f.parent == static_cast<uint32_t>(split);
    EXPECT_EQ(members, 301u);
}

TEST(ZipProgramRun, TheTwoCommentsQuestionFullScreen)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("run");
    tree.file("arcs/.katalogr-label", "ARCHIVES\n", 820000000);
    tree.file("empty/.katalogr-label", "EMPTY\n", 820000000);
    tree.file("arcs/FILEID.ZIP", zip_data("fileid.zip"), 820000000);
    set_default_settings();
    settings.firstIndexingDrive = 'A';
    settings.secondIndexingDrive = 'B';
    settings.extractArchiveComments = 1;
    settings.applyFileIdDiz = 2;  // to the archive, which has its own comment
    {
        DosFile out;
        ASSERT_TRUE(out.open(tree.path("run/KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(out, settings));
        ASSERT_TRUE(out.close());
    }
    set_default_settings();

    TerminalSession term;
    // The paths are quoted for the shell that runs this line, and so are the two stars, which it
    // would otherwise expand to file names.
    ASSERT_TRUE(term.start(tree.path("run"), "TERM=xterm KTGDISP=V KTGDRIVE_A=" + sh_quote(tree.path("arcs")) +
                                                 " KTGDRIVE_B=" + sh_quote(tree.path("empty")) + " exec " +
                                                 sh_quote(std::string(KTG_BIN_DIR) + "/katalogr") + " '*' '*'"));
    std::string question;
    // The start-up notices each wait for a key on a terminal.
    bool ok = term.wait_answering("Katalogr Main Menu");
    if (ok) {
        term.keys("A");
        ok = term.wait_for("Katalogr Indexing Menu");
    }
    if (ok) {
        term.keys("I");
        ok = term.wait_for("read next disk from drive A");
    }
    if (ok) {
        term.keys("Space");
        ok = term.wait_for("Enter selection 1,2,3,4 or ESC:");
        // Taken while the question is still up, since the next key replaces it; the texts are
        // checked after the run.
        question = term.screen();
    }
    if (ok) {
        // Selects the second text offered, the one from FILE_ID.DIZ, which the database must then
        // hold as the archive's comment.
        term.keys("2");
        ok = term.wait_for("read next disk from drive B");
    }
    if (ok) {
        term.keys("N");
        ok = term.wait_for("Katalogr Indexing Menu");
    }
    if (ok) {
        term.keys("R");
        ok = term.wait_for("Katalogr Main Menu");
    }
    if (ok) {
        term.keys("W");
        ok = term.wait_for("KATALOGR.DIR");
    }
    if (ok) {
        // Accepts the database name. No text is waited for here, so the pause gives the program
        // time to write the file before Q is typed.
        term.keys("Enter");
        ::usleep(500000);
        term.keys("Q");
        ok = term.wait_for("Return to DOS");
    }
    if (ok)
        term.keys("Enter");
    ::usleep(500000);
    std::string last = term.screen();
    ASSERT_TRUE(ok) << last;
    // The whole question, its first line too, though the rows below the
    // menu box are too few for it.
    EXPECT_NE(question.find("There are two possible comments for FILEID.ZIP"), std::string::npos) << question;
    EXPECT_NE(question.find("1. Archive comment of the toolkit"), std::string::npos) << question;
    EXPECT_NE(question.find("2. TOOLKIT 2.1"), std::string::npos) << question;
    EXPECT_NE(question.find("4. Stop asking"), std::string::npos) << question;

    std::vector<StreamFile> files;
    ASSERT_TRUE(read_files(tree.path("run/KATALOGR.DIR"), files)) << last;
    bool found = false;
    for (const StreamFile& f : files)
        if (std::strcmp(f.name, "FILEID") == 0 && !f.member) {
            found = true;
            EXPECT_EQ(f.comment.substr(0, 11), "TOOLKIT 2.1");
        }
    // Without this the test would pass when the database has no record for FILEID.ZIP, as the loop
    // would then compare nothing.
    EXPECT_TRUE(found);
}

// Esc at the question can only be typed once it is asked: typed ahead it
// would stop the scan before the archive is read.
TEST(ZipProgramRun, EscAtTheTwoCommentsQuestionEndsTheRunAfterThatArchive)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("run");
    tree.file("arcs/.katalogr-label", "ARCHIVES\n", 820000000);
    tree.file("arcs/FILEID.ZIP", zip_data("fileid.zip"), 820000000);
    // Sorts after FILEID.ZIP, so the scan would come to it only after the question has been
    // answered.
    tree.file("arcs/LATER.ZIP", zip_data("folders.zip"), 820000000);
    set_default_settings();
    settings.firstIndexingDrive = 'A';
    settings.secondIndexingDrive = 'A';
    settings.extractArchiveComments = 1;
    settings.applyFileIdDiz = 2;
    {
        DosFile out;
        ASSERT_TRUE(out.open(tree.path("run/KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(out, settings));
        ASSERT_TRUE(out.close());
    }
    set_default_settings();

    TerminalSession t;
    ASSERT_TRUE(t.start(tree.path("run"), "TERM=xterm KTGDISP=V KTGDRIVE_A=" + sh_quote(tree.path("arcs")) + " exec " +
                                              sh_quote(std::string(KTG_BIN_DIR) + "/katalogr") + " '*' '*'"));
    ASSERT_TRUE(t.wait_answering("Katalogr Main Menu", 30, "Space")) << t.screen();
    t.keys("A");
    ASSERT_TRUE(t.wait_for("Katalogr Indexing Menu")) << t.screen();
    t.keys("I");
    ASSERT_TRUE(t.wait_for("read next disk from drive A")) << t.screen();
    t.keys("Space");
    ASSERT_TRUE(t.wait_for("Enter selection 1,2,3,4 or ESC:")) << t.screen();
    t.keys("Escape");
    // Esc leads straight back to the menu, with no request for another disk in between.
    ASSERT_TRUE(t.wait_for("Katalogr Indexing Menu")) << t.screen();
    t.keys("R");
    ASSERT_TRUE(t.wait_for("Katalogr Main Menu")) << t.screen();
    t.keys("W");
    ASSERT_TRUE(t.wait_for("KATALOGR.DIR")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Ready")) << t.screen();
    t.keys("Q");
    ASSERT_TRUE(t.wait_for("Return to DOS")) << t.screen();
    t.keys("Enter");

    std::vector<StreamFile> files;
    // Nothing on the screen tells that the program has ended, so the database is tried up to 50
    // times, 100 ms apart, about five seconds in all. The clear is needed because a failed attempt
    // may leave records behind; if no attempt succeeds the list stays empty and the checks below
    // fail.
    for (int i = 0; i < 50 && !read_files(tree.path("run/KATALOGR.DIR"), files); ++i) {
        files.clear();
        ::usleep(100000);
    }
    bool fileid = false, diz = false, later = false;
    for (const StreamFile& f : files) {
        if (std::strcmp(f.name, "FILEID") == 0) {
            fileid = true;
            // Esc chooses neither text, so the archive's record is kept but has no comment.
            EXPECT_FALSE(f.hasComment) << f.comment;
        }
        diz |= std::strcmp(f.name, "FILE_ID") == 0 && f.member;
        later |= std::strcmp(f.name, "LATER") == 0;
    }
    EXPECT_TRUE(fileid);
    EXPECT_TRUE(diz);  // listed before the question was asked
    // LATER.ZIP must not even have a record of its own: the scan ended before it, rather than only
    // skipping its members.
    EXPECT_FALSE(later);
}
