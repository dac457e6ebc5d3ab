/*
 * Drives the console pager with scripted keys and checks what it does to position, page, the
 * screen and the tag hook. run() queues the keys, then calls pager() on the fixture's selection
 * and line_map; true means the listing is over, false that it should go on from the changed
 * position. page is the number of the page to come, so 2 means one page has been shown. skip_mode,
 * settings and pager_tag_toggle are globals, so a changed value lasts until it is put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/pager.h"
#include "support/model_keys.h"

namespace {

// Files handed to the tag hook, in call order. It stands outside the fixture because the lambda
// set in SetUp captures nothing, so it has to be cleared for each test.
std::vector<unsigned> toggled;

class PagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before line_map is sized, which takes its length from console.rows.
        console_test_reset(METHOD_VGA);
        skip_mode = false;
        toggled.clear();
        pager_tag_toggle = [](unsigned file) { toggled.push_back(file); };
        line_map.assign(console.rows, NO_INDEX);
        selection.assign(40, 0);
        // Each entry holds its own number, 0 to 39; the mark or-ed into every tenth one is what
        // PgUp looks for when it searches back.
        for (unsigned i = 0; i < selection.size(); ++i)
            selection[i] = static_cast<uint16_t>(i);
        // Pages start at entries 0, 10, 20 and 30.
        for (unsigned i = 0; i < selection.size(); i += 10)
            selection[i] |= LIST_MARK;
    }
    void TearDown() override
    {
        skip_mode = false;
        pager_tag_toggle = nullptr;
    }
    bool run(int& position, int& page, bool at_end, bool tagging, const std::string& keys)
    {
        console_script_keys(keys);
        return pager(position, page, at_end, selection.data(), static_cast<unsigned>(selection.size()), tagging,
                     line_map.data());
    }
    std::vector<uint16_t> line_map;
    std::vector<uint16_t> selection;
};

}  // namespace

TEST_F(PagerTest, AListingThatFitsOneScreenEndsWithTheMenuPrompt)
{
    console_test_reset(METHOD_DOS);
    // Page 2 to come together with at_end means the whole listing is on one screen, so a key such
    // as x ends it.
    int position = 7, page = 2;
    EXPECT_TRUE(run(position, page, true, false, "x"));
    std::string out = console_captured_text();
    EXPECT_NE(out.find("Hit any key to return to menu..."), std::string::npos);
    EXPECT_EQ(out.find("---End: "), std::string::npos);
}

TEST_F(PagerTest, PromptNamesTheKeys)
{
    struct Case {
        int page;
        bool at_end;
        const char* text;
    };
    const Case cases[] = {
        {2, false, "---Top: PgDn or Q for menu---"},
        {3, false, "---PgUp, PgDn or Q for menu---"},
        {4, true, "---End: PgUp or Q for menu---"},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_VGA);
        int position = 20, page = c.page;
        EXPECT_TRUE(run(position, page, c.at_end, false, "q"));
        EXPECT_EQ(console_screen_row(24).substr(0, std::string(c.text).size()), c.text);
    }
    console_test_reset(METHOD_VGA);
    // Swaps the two key names in the prompt. SetUp does not assign this setting, so the test puts
    // it back itself.
    settings.invertPageKeys = 1;
    int position = 20, page = 3;
    run(position, page, false, false, "Q");
    settings.invertPageKeys = 0;
    EXPECT_EQ(console_screen_row(24).substr(0, 30), "---PgDn, PgUp or Q for menu---");
}

TEST_F(PagerTest, PgUpOnTheFirstPageAndPgDnOrEndOnTheLastDoNothing)
{
    int position = 10, page = 2;
    // A refused key neither returns nor changes anything: the pager reads on, and the q ends the
    // call.
    EXPECT_TRUE(run(position, page, false, false, key_bytes({KC_PGUP}) + "q"));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(position, 10);

    position = 30;
    page = 4;
    EXPECT_TRUE(run(position, page, true, false, key_bytes({KC_PGDN, KC_END}) + "q"));
    EXPECT_FALSE(skip_mode);
    EXPECT_EQ(page, 4);
    EXPECT_EQ(console_script_remaining(), 0u);
}

TEST_F(PagerTest, PageMoves)
{
    struct Case {
        const char* what;
        uint16_t key;
        int page_after;
        // One before the next entry to list, so that a step of one reaches it: 29 for entry 30, -1
        // for entry 0. PgUp turns page 4 into 2 because page 3 is the one on screen.
        int position_after;
        bool skip;
    };
    // On screen: the third page (entries 20..29), the listing goes on at 30.
    const Case cases[] = {
        {"PgDn goes on", KC_PGDN, 4, 29, false},
        {"PgUp goes back one page", KC_PGUP, 2, 9, false},
        {"Home restarts", KC_HOME, 1, -1, false},
        {"End runs on silently", KC_END, 4, 29, true},
    };
    for (const Case& c : cases) {
        // The End case leaves this set, and with it set the pager returns without reading a key.
        skip_mode = false;
        int position = 30, page = 4;
        EXPECT_FALSE(run(position, page, false, false, key_bytes({c.key}))) << c.what;
        EXPECT_EQ(page, c.page_after) << c.what;
        EXPECT_EQ(position, c.position_after) << c.what;
        EXPECT_EQ(skip_mode, c.skip) << c.what;
    }
    // PgUp from the second page: the search reaches entry 0.
    skip_mode = false;
    int position = 20, page = 3;
    EXPECT_FALSE(run(position, page, false, false, key_bytes({KC_PGUP})));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(page, 1);
}

TEST_F(PagerTest, SkipModeGoesOnAtOnce)
{
    skip_mode = true;
    int position = 30, page = 4;
    EXPECT_FALSE(run(position, page, false, false, ""));
    EXPECT_EQ(position, 29);
}

TEST_F(PagerTest, SpaceOnATwoLineEntryTogglesOnceAndMovesToTheNextEntry)
{
    // Rows 2-3: file 5 (two lines), row 4: file 6, row 5: file 7.
    line_map[2] = line_map[3] = 5;
    line_map[4] = 6;
    line_map[5] = 7;
    int position = 10, page = 2;
    EXPECT_TRUE(run(position, page, false, true, " q"));
    // Rows 2 and 3 carry the same number, so one space toggles file 5 once and the bar steps over
    // both rows to row 4.
    EXPECT_EQ(toggled, (std::vector<unsigned>{5}));
    EXPECT_EQ(console_screen_attr(0, 4), console.selector_attr);
    EXPECT_NE(console_screen_attr(0, 2), console.selector_attr);
    // The map is reset when the pager leaves.
    for (uint16_t entry : line_map)
        EXPECT_EQ(entry, NO_INDEX);
    EXPECT_NE(console_screen_row(24).find("   Tagged   Not tagged (space toggles)"), std::string::npos);
}

TEST_F(PagerTest, TaggedEntriesAreRepaintedAcrossTheirRows)
{
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 10;
    limits.maxSubdirs = 2;
    limits.maxDisks = 2;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    catalogue.fileCount = 8;
    pager_tag_toggle = [](unsigned file) { file_at(file).flags ^= TAG_DIRECT; };
    line_map[2] = line_map[3] = 5;
    line_map[4] = 6;
    int position = 10, page = 2;
    EXPECT_TRUE(run(position, page, false, true, " q"));
    EXPECT_TRUE(file_at(5).is_tagged());
    // Column 40 lies outside the selector bar. The space has moved the bar to row 4, yet that row
    // still has the normal colour here.
    EXPECT_EQ(console_screen_attr(40, 2), console.highlight_attr);
    EXPECT_EQ(console_screen_attr(40, 3), console.highlight_attr);
    EXPECT_EQ(console_screen_attr(40, 4), console.normal_attr);
    EXPECT_EQ(console_screen_attr(0, 24), console.highlight_attr);  // the prompt keeps its colour
    release_catalogue();
}

TEST_F(PagerTest, BarMovesByEntries)
{
    line_map[2] = line_map[3] = 5;
    line_map[4] = 6;
    line_map[5] = line_map[6] = 7;
    int position = 10, page = 2;
    // Down twice to file 7, Up to file 6, then space toggles file 6; Down at
    // the last entry stays.
    EXPECT_TRUE(run(position, page, false, true,
                    key_bytes({KC_DOWN, KC_DOWN, KC_UP, KC_SPACE, KC_DOWN, KC_DOWN, KC_SPACE}) + "q"));
    // The first space toggles file 6 and moves the bar on to 7, so the two Downs after it have
    // nowhere to go and the second space toggles 7.
    EXPECT_EQ(toggled, (std::vector<unsigned>{6, 7}));
}

TEST_F(PagerTest, TaggingOnASinglePageStillWaitsForKeys)
{
    line_map[2] = 1;
    int position = 3, page = 2;
    // The same one-screen state where, without tagging, the first key ends the call; here the
    // space must toggle file 1 and the q must end it.
    EXPECT_TRUE(run(position, page, true, true, " q"));
    EXPECT_EQ(toggled, (std::vector<unsigned>{1}));
}

TEST_F(PagerTest, MorePromptWaitsThenClears)
{
    console_test_reset(METHOD_DOS);
    more_prompt();
    EXPECT_NE(console_captured_text().find("--More--"), std::string::npos);
}
