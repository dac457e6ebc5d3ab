// katalogr itself, keys on standard input: a disk of pictures is indexed and
// saved, and the descriptions are in the database file.

#include <gtest/gtest.h>

#include <string>

#include "fileinfo/fileinfo_fixture.h"
#include "support/console_run.h"
#include "support/disks_tree.h"
#include "support/terminal_session.h"

TEST(KatalogrIndexingRun, PicturesGetTheirDescriptionsAsCategories)
{
    DisksTree tree;
    const std::string data = fileinfo_data_dir() + "/";
    tree.file("disk/.katalogr-label", "PICS\n");
    tree.file("disk/GREY.GIF", read_whole_file(data + "gif_grey.gif"));
    tree.file("disk/PHOTO.JPG", read_whole_file(data + "jpg_colour.jpg"));
    tree.file("disk/PROG.JPG", read_whole_file(data + "jpg_progressive.jpg"));
    tree.file("disk/SCAN.TIF", read_whole_file(data + "tif_be_grey.tif"));
    tree.file("disk/EMPTY.GIF", "");
    // Sound rows are off until configured.
    tree.file("disk/TUNE.WAV", read_whole_file(data + "wav_mono11k.wav"));
    tree.dir("home");
    // Without a configuration file the database name is asked: keep it.
    // Index drive A (space), stop, back to the main menu, write the database
    // under its default name, quit.
    const ProgramRun run = run_program_in(tree.path("home"), "katalogr", {"*", "*"}, "\rAI xRW\rQY",
                                          {"-u", "KTGICNF", "-u", "KTGIDIR", "-u", "KTGDISP",
                                           "KTGDRIVE_A=" + tree.path("disk")});
    ASSERT_EQ(run.exit_code, 0);
    const std::string& out = run.output;
    EXPECT_NE(out.find("A:\\PROG.JPG is corrupted or not a JPG image\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("EMPTY.GIF"), std::string::npos) << out;

    const std::string db = tree.read("home/KATALOGR.DIR");
    ASSERT_EQ(db.substr(0, 9), "KATALOGR\n");
    for (const char* line : {"GREY", "C100x50x16, monochrome\n", "PHOTO", "C100x50x24 bits\n", "SCAN",
                             "C100x50x256, monochrome\n"})
        EXPECT_NE(db.find(line), std::string::npos) << line;
    EXPECT_EQ(db.find("WAV, "), std::string::npos);
    // Records are in name order: PROG.JPG, rejected, has none of its own.
    const std::size_t prog = db.find("PROG");
    ASSERT_NE(prog, std::string::npos);
    EXPECT_EQ(db.substr(prog, db.find("SCAN") - prog).find("x50x"), std::string::npos);
}

// The same in the full-screen method: the reader's message shows in the
// scrolling area below the menu while the disk is read.
TEST(KatalogrIndexingRun, FullScreenShowsTheRejectedFile)
{
    if (!TerminalSession::available())
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.file("disk/.katalogr-label", "PICS\n");
    tree.file("disk/PROG.JPG", read_whole_file(fileinfo_data_dir() + "/jpg_progressive.jpg"));
    tree.file("disk/SCAN.TIF", read_whole_file(fileinfo_data_dir() + "/tif_be_grey.tif"));
    tree.dir("home");
    TerminalSession t;
    ASSERT_TRUE(t.start(tree.path("home"), "env -u KTGICNF -u KTGIDIR -u KTGDISP TERM=xterm KTGDRIVE_A=" +
                                               sh_quote(tree.path("disk")) + " " +
                                               sh_quote(std::string(KTG_BIN_DIR) + "/katalogr")));
    ASSERT_TRUE(t.wait_answering("database file name", 30, "Space")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_answering("Katalogr Main Menu", 30, "Space")) << t.screen();
    t.keys("A");
    ASSERT_TRUE(t.wait_for("Katalogr Indexing Menu")) << t.screen();
    t.keys("I");
    ASSERT_TRUE(t.wait_for("Hit space bar")) << t.screen();
    t.keys("Space");
    EXPECT_TRUE(t.wait_for("A:\\PROG.JPG is corrupted or not a JPG image")) << t.screen();
    t.keys("x");
    t.keys("R");
    t.keys("Q");
    t.keys("Y");
}
