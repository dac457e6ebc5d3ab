/*
 * Writes a descript.ion file into a temporary directory, fills the catalogue with records by hand
 * and runs apply_descriptions over them, then compares the comments. No disk is indexed; add
 * stands in for the directory scan, so the records need no files behind them. The tests cover how
 * a line is split and ended, which records a line may describe, and the case of a subdirectory's
 * .ID record. The catalogue and the settings are global, so the fixture rebuilds the one and
 * resets the other around each test.
 */
#include "indexing/descript.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/disks_tree.h"
#include "support/maint_files.h"

namespace {

class Descriptions : public ::testing::Test {
protected:
    DisksTree dir;

    void SetUp() override
    {
        console_test_reset();
        release_catalogue();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 100;
        limits.maxSubdirs = 10;
        limits.maxDisks = 10;
        limits.longestComment = 64;
        // The limits have to be in place before this call, and the old catalogue released before
        // it.
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        settings.extractDescriptionFiles = 1;
    }
    void TearDown() override { settings.extractDescriptionFiles = 0; }

    unsigned add(const char* name, const char* ext, bool member = false, const char* comment = nullptr)
    {
        // The slot lies just past the last record and joins the catalogue only when fileCount is
        // raised below; the old count is the new record's index.
        FileRecord& f = next_file_slot();
        set_file_name(f, name, ext);
        f.diskWord = member ? ARCHIVE_MEMBER : 0;
        if (comment)
            f.comment.assign(comment);
        return catalogue.fileCount++;
    }
    void description_file(const std::string& text)
    {
        ASSERT_TRUE(maint_write_file(dir.path("descript.ion"), Bytes(text.begin(), text.end())));
    }
    // Records before start are left alone. A subdir that is not empty names the subdirectory whose
    // own .ID record is to be described.
    int apply(unsigned start = 0, const char* subdir = "")
    {
        return apply_descriptions((dir.root() + "/").c_str(), start, subdir);
    }
    std::string comment(unsigned i) { return file_at(i).comment.or_else("(none)"); }
};

TEST_F(Descriptions, LinesDescribeTheFilesOfTheDirectory)
{
    // This comment is there to be replaced: a description file wins over what the record already
    // has.
    unsigned readme = add("README", "TXT", false, "from an archive");
    unsigned prog = add("PROG", "EXE");
    unsigned plain = add("MAKEFILE", "");
    unsigned twice = add("TWICE", "DOC");
    unsigned a = add("A", "TXT");
    unsigned b = add("B", "TXT");
    unsigned c = add("C", "TXT");
    unsigned lost = add("LONGNAME", "TXT");
    // The lines end in \r\n, \n, \n\r, \r and \r\r, and each of these must count as one line end.
    // A \x04 closes the comment early. Its literal is split because the "e" of "extended" would
    // otherwise be read as another hex digit.
    description_file(
        "readme.txt Read me first\r\n"
        "prog.exe Main program\x04" "extended information\r\n"
        "makefile Build rules\n"
        "twice.doc first\n"
        "TWICE.DOC second\n"
        "a.txt one\n\r"
        "b.txt two\r"
        "c.txt three\r\r"
        "longnamexxxx.txt no blank within the first 13 characters\n");
    EXPECT_EQ(apply(), 0);
    EXPECT_EQ(comment(readme), "Read me first");
    EXPECT_EQ(comment(prog), "Main program");
    EXPECT_EQ(comment(plain), "Build rules");
    // With two lines for one file the later one stays.
    EXPECT_EQ(comment(twice), "second");
    EXPECT_EQ(comment(a), "one");
    EXPECT_EQ(comment(b), "two");
    EXPECT_EQ(comment(c), "three");
    // The name runs past the 13th character without a blank, so the line is dropped and the record
    // is not matched by its first eight letters.
    EXPECT_EQ(comment(lost), "(none)");
}

TEST_F(Descriptions, CutsToTheLongestCommentAndKeepsLongLinesInStep)
{
    unsigned big = add("BIG", "TXT");
    unsigned after = add("AFTER", "TXT");
    description_file("big.txt " + std::string(300, 'x') + "\r\nafter.txt still read\r\n");
    EXPECT_EQ(apply(), 0);
    EXPECT_EQ(comment(big), std::string(64, 'x'));
    // The 300 characters of the line before must be consumed whole; if the reader stopped at 64,
    // their rest would be taken for a new line.
    EXPECT_EQ(comment(after), "still read");
}

TEST_F(Descriptions, EndOfFileMarkAndMembersAndTheStartIndex)
{
    unsigned before = add("EARLY", "TXT");
    unsigned arc = add("PACK", "ZIP");
    unsigned member = add("INSIDE", "TXT", true);
    unsigned inside_plain = add("INSIDE", "TXT");
    unsigned later = add("LATER", "TXT");
    description_file("early.txt not this directory's\ninside.txt the plain one\npack.zip archive\x1a"
                     "later.txt after the end mark\n");
    // Starting at arc leaves EARLY.TXT out although the file has a line for it.
    EXPECT_EQ(apply(arc), 0);
    EXPECT_EQ(comment(before), "(none)");
    EXPECT_EQ(comment(arc), "archive");
    EXPECT_EQ(comment(member), "(none)");
    EXPECT_EQ(comment(inside_plain), "the plain one");
    EXPECT_EQ(comment(later), "(none)");
}

TEST_F(Descriptions, ASubdirectoryLineDescribesItsIdRecord)
{
    add("GAMES", "");  // a file of the same name is not the one meant
    description_file("games.txt a file\ngames Game collection\nother Other\n");
    // The slot is filled but fileCount is not raised, so the record sits at index fileCount, which
    // is where apply starts and where the result is read.
    FileRecord& id = next_file_slot();
    set_file_name(id, "", "ID");
    id.parent = 1;
    EXPECT_EQ(apply(catalogue.fileCount, "GAMES"), 0);
    EXPECT_EQ(std::string(file_at(catalogue.fileCount).comment.or_else("(none)")), "Game collection");
    EXPECT_EQ(comment(0), "(none)");
    // A subdirectory with a dot in its name is matched part by part.
    description_file("old.v1 Old version\n");
    // The same record is used again, so "Old version" also has to replace "Game collection".
    EXPECT_EQ(apply(catalogue.fileCount, "OLD.V1"), 0);
    EXPECT_EQ(std::string(file_at(catalogue.fileCount).comment.or_else("(none)")), "Old version");
}

TEST_F(Descriptions, NothingHappensWhenOffOrMissing)
{
    unsigned f = add("README", "TXT", false, "kept");
    EXPECT_EQ(apply(), 0);  // no file yet
    EXPECT_EQ(comment(f), "kept");
    description_file("readme.txt replaced\n");
    settings.extractDescriptionFiles = 0;
    EXPECT_EQ(apply(), 0);
    EXPECT_EQ(comment(f), "kept");
}

}  // namespace
