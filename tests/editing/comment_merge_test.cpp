/*
 * Checks how merge_comment() joins a text found for a file with the comment its record may already
 * have. The text is first cleaned; if nothing is left or it equals the present comment, the record
 * stays as it is, and a record without a comment takes it. Two different comments lead to a
 * question on the console, answered here by scripted keys, unless settings.alwaysUseFileIdDiz is
 * set. Answers can change that setting and stop_requested, both global, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "editing/comment_merge.h"
#include "support/model_keys.h"

namespace {

class CommentMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset();
        release_catalogue();
        // The limits give the table sizes, so they are set after the old catalogue is released and
        // before the new one is allocated.
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 20;
        limits.maxSubdirs = 5;
        limits.maxDisks = 5;
        limits.longestComment = 64;
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
        settings.alwaysUseFileIdDiz = 0;
        stop_requested = 0;
    }
    void TearDown() override
    {
        release_catalogue();
        settings.alwaysUseFileIdDiz = 0;
        stop_requested = 0;
    }

    // A committed record, optionally a member of the record `archive`.
    static FileRecord& add(const char* name, const char* ext, const char* comment, int archive = -1)
    {
        FileRecord& r = next_file_slot();
        set_file_name(r, name, ext);
        if (archive >= 0) {
            r.diskWord = ARCHIVE_MEMBER;
            r.parent = static_cast<uint16_t>(archive);
        }
        if (comment)
            r.comment.assign(comment);
        // The number is taken before the commit, because the commit counts the record and moves
        // fileCount past it.
        unsigned index = catalogue.fileCount;
        EXPECT_EQ(commit_file_record(), 0);
        return file_at(index);
    }

    static int merge(FileRecord& r, const std::string& text)
    {
        // Passes the length explicitly, so a zero byte inside the text reaches merge_comment
        // instead of ending the string here.
        return merge_comment(text.data(), text.size(), r);
    }
};

}  // namespace

TEST_F(CommentMerge, TextsThatChangeNothing)
{
    struct Case {
        const char* what;
        const char* present;  // nullptr: no comment
        std::string text;
    };
    // In each case the cleaned text is empty or matches the present comment, so there is no
    // question and no output. For example, "  Hello      world  " loses its outer blanks and its
    // inner run is cut to two, which gives "Hello  world". The length 6 in the second case keeps
    // the zero byte in the string.
    const Case cases[] = {
        {"blanks only, no comment", nullptr, "     "},
        {"blanks and controls only", "Kept", std::string(" \t\r\n\0 ", 6)},
        {"equal", "Hello world", "Hello world"},
        {"only trailing blanks differ", "Hello world", "Hello world    "},
        {"only the runs of blanks differ", "Hello  world", "  Hello      world  "},
        {"a line end is a blank", "Hello world", "Hello\r\nworld\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console_clear_capture();
        FileRecord& r = add("FILE", "TXT", c.present);
        EXPECT_EQ(merge(r, c.text), 0);
        EXPECT_EQ(r.comment.present(), c.present != nullptr);
        if (c.present)
            EXPECT_STREQ(r.comment.get(), c.present);
        EXPECT_EQ(console_captured_text(), "");
    }
}

TEST_F(CommentMerge, NewCommentIsCleanedAndCut)
{
    FileRecord& r = add("FILE", "TXT", nullptr);
    // The leading blanks and the final line end go, two blanks in a row stay, and the tab becomes
    // one blank.
    EXPECT_EQ(merge(r, "  A  text\tfrom\x01 a file\r\n"), 0);
    EXPECT_STREQ(r.comment.get(), "A  text from  a file");  // "\x01 " is a run with a blank after its start

    catalogue_limits().longestComment = 10;
    FileRecord& s = add("FILE", "TXT", nullptr);
    EXPECT_EQ(merge(s, "abcdefghi jkl"), 0);
    EXPECT_STREQ(s.comment.get(), "abcdefghi");  // cut to 10, then trimmed

    // The length given is the text: bytes after it are never looked at,
    // and a terminator inside ends it.
    FileRecord& t = add("FILE", "TXT", nullptr);
    EXPECT_EQ(merge_comment("abcXYZ", 3, t), 0);
    EXPECT_STREQ(t.comment.get(), "abc");
    FileRecord& u = add("FILE", "TXT", nullptr);
    EXPECT_EQ(merge_comment("ab\0cd", 5, u), 0);
    EXPECT_STREQ(u.comment.get(), "ab");
}

TEST_F(CommentMerge, TheTwoCommentsQuestion)
{
    struct Case {
        const char* what;
        std::string keys;
        const char* after;  // nullptr: no comment
        bool stops;
        bool always;
    };
    const Case cases[] = {
        {"1 keeps the present comment", "1", "Old comment", false, false},
        {"2 takes the new text", "2", "New text", false, false},
        {"3 discards both", "3", nullptr, false, false},
        {"4 takes the new text and stops asking", "4", "New text", false, true},
        {"Esc discards both and stops the run", key_bytes({KC_ESC}), nullptr, true, false},
        {"another key asks again", "x2", "New text", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are reset for each case: after answer 4 the next conflict would take the new text
        // without asking, and Esc leaves stop_requested set.
        settings.alwaysUseFileIdDiz = 0;
        stop_requested = 0;
        console_clear_capture();
        console_script_keys(c.keys);
        FileRecord& r = add("README", "TXT", "Old comment");
        // The result is 0 for Esc too; the wish to stop is passed on through stop_requested alone.
        EXPECT_EQ(merge(r, "New text"), 0);
        EXPECT_EQ(console_script_remaining(), 0u);
        EXPECT_EQ(r.comment.present(), c.after != nullptr);
        if (c.after)
            EXPECT_STREQ(r.comment.get(), c.after);
        EXPECT_EQ(stop_requested != 0, c.stops);
        EXPECT_EQ(settings.alwaysUseFileIdDiz != 0, c.always);

        std::string out = console_captured_text();
        EXPECT_NE(out.find("There are two possible comments for README.TXT\n"
                           "1. Old comment\n"
                           "2. New text\n"
                           "3. Discard both\n"
                           "4. Stop asking\n"
                           "Enter selection 1,2,3,4 or ESC: "),
                  std::string::npos)
            << out;
        // Only "x2" holds a key that is no valid answer: the x brings "What?", then the 2 is
        // accepted.
        EXPECT_EQ(out.find("What?") != std::string::npos, c.keys == "x2");
    }
}

TEST_F(CommentMerge, StopAskingHoldsForEveryLaterConflict)
{
    console_script_keys("4");
    FileRecord& a = add("A", "TXT", "One");
    // The answer 4 does two things: it gives this record the new text and sets the flag that
    // settles the next conflict.
    EXPECT_EQ(merge(a, "Two"), 0);
    console_clear_capture();
    FileRecord& b = add("B", "TXT", "Three");
    EXPECT_EQ(merge(b, "Four"), 0);  // no key left: a question would end the script
    EXPECT_STREQ(a.comment.get(), "Two");
    EXPECT_STREQ(b.comment.get(), "Four");
    EXPECT_EQ(console_captured_text(), "");
}

TEST_F(CommentMerge, QuestionNamesTheArchiveOfAMemberAndShowsAtMost75Characters)
{
    add("DISKS", "ZIP", nullptr);
    std::string present(100, 'p');
    // The last argument is the record number of DISKS.ZIP, the first record added and so number 0.
    FileRecord& m = add("FILE_ID", "DIZ", present.c_str(), 0);
    // Raised from 64 so that the 90 characters of new text are not cut before the question is
    // built; otherwise its second line would show 64 of them and not 75.
    catalogue_limits().longestComment = 200;
    console_script_keys("1");
    EXPECT_EQ(merge(m, std::string(90, 'n')), 0);
    std::string out = console_captured_text();
    EXPECT_NE(out.find("for FILE_ID.DIZ in DISKS.ZIP\n1. " + std::string(75, 'p') + "\n2. " + std::string(75, 'n') +
                       "\n3."),
              std::string::npos)
        << out;
}

TEST_F(CommentMerge, FullScreenQuestionIsShownWhole)
{
    // The rows below a menu box scroll; on 25 rows they hold five lines,
    // too few for the question, whose first line names the file. With
    // room enough the question scrolls there and the menu stays.
    struct Case {
        int rows;
        bool menu_kept;
    };
    for (Case c : {Case{25, false}, Case{40, true}}) {
        SCOPED_TRACE(c.rows);
        console_test_reset(METHOD_VGA, 80, c.rows);
        goto_xy(0, 0);
        put_text("MENU BOX");
        console.menu_drawn = true;
        // Rows from here down scroll. On 25 rows that leaves rows 20 to 24, five lines for a
        // question of six, so the menu has to give way; on 40 rows there are twenty.
        console.scroll_top = 20;
        goto_xy(0, c.rows - 1);
        put_text("Indexing...");
        console_script_keys("2");
        FileRecord& r = add("README", "TXT", "Old comment");
        EXPECT_EQ(merge(r, "New text"), 0);
        EXPECT_STREQ(r.comment.get(), "New text");

        std::vector<std::string> lines;
        for (int row = 0; row < c.rows; ++row) {
            std::string text = console_screen_row(row);
            // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole
            // text is erased and the row is skipped.
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty())
                lines.push_back(text);
        }
        // An assertion that ends the test, because lines.end() - 6 below needs at least six
        // elements.
        ASSERT_GE(lines.size(), 6u);
        // The menu was put on row 0, so it is the first line that is not blank as long as it is
        // still on screen.
        EXPECT_EQ(lines.front() == "MENU BOX", c.menu_kept);
        const std::vector<std::string> question{"There are two possible comments for README.TXT", "1. Old comment",
                                                "2. New text", "3. Discard both", "4. Stop asking",
                                                "Enter selection 1,2,3,4 or ESC:"};
        EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), question);
    }
}
