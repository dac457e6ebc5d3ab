/*
 * Pins down the rules by which file specs are matched, split and kept in lists. The tables run
 * wild_match, contains_text and split_file_spec on plain strings; the list tests then feed split
 * specs into a FileSpecList and match it against FileRecords. The rules differ from shell
 * wildcards, most of all in what a star does to the text after it, so a change in matching shows
 * up as a failing row here. Each test builds its own data and needs no order.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "selection/filespec.h"

TEST(WildMatch, Table)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"AB?", "AB", true},   // "?" matches the end of the text
        {"AB?", "ABC", true},
        {"AB?", "ABCD", false},
        {"A?C", "AC", false},
        {"A?C", "ABC", true},
        {"*X", "ABX", true},   // leading star: the rest anywhere
        {"*X", "XAB", true},
        {"*X", "AB", false},
        {"*", "", true},       // a lone star matches an empty text
        {"*", "ANY", true},
        {"A??", "ARJ", true},
        {"A??", "A01", true},
        {"A??", "A", true},
        {"A??", "B01", false},
        {"A*C", "ABD", true},  // everything after the star is ignored
        {"ABC", "abc", true},  // the text is upper-cased
        {"abc", "ABC", false}, // the pattern is not
        {"ABC", "AB", false},
        {"AB", "ABC", false},
        {"", "", true},
        {"", "A", false},
        {"*?X", "A?X", true},  // after a leading star, "?" is literal
        {"*?X", "ABX", false},
        {"**", "A*B", true},
        {"**", "AB", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wild_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(WildMatch, AbsentPatternOrTextNeverMatches)
{
    // Two null pointers do not count as equal, although two empty strings do in the table above.
    EXPECT_FALSE(wild_match(nullptr, nullptr));
    EXPECT_FALSE(wild_match(nullptr, "A"));
    EXPECT_FALSE(wild_match("*", nullptr));
}

TEST(ContainsText, Table)
{
    // An empty search text is found in a text that has characters, but not in an empty one.
    EXPECT_TRUE(contains_text("", "A"));
    EXPECT_FALSE(contains_text("", ""));
    EXPECT_FALSE(contains_text("A", ""));
    EXPECT_FALSE(contains_text("A", nullptr));
    EXPECT_TRUE(contains_text("WORD", "a word here"));
    EXPECT_TRUE(contains_text("ABAB", "xABABABy"));
    // After "AA" the third A fails against B. The search must restart one character after its last
    // start, at index 1, since going on behind the failed part would miss the match.
    EXPECT_TRUE(contains_text("AAB", "AAAB"));  // overlapping restart
    EXPECT_FALSE(contains_text("ABC", "AB"));
}

TEST(SplitFileSpec, Table)
{
    struct Case {
        const char* text;
        const char* name;
        const char* ext;
    };
    // Without a dot, a star in the name also gives a star extension, so "ABC*" covers files of any
    // extension while "ABC" gets an empty one. A dot switches this off, even with nothing after
    // it.
    const Case cases[] = {
        {"*", "*", "*"},
        {"*.*", "*", "*"},
        {"ABC*", "ABC*", "*"},
        {"ABC", "ABC", ""},
        {"*.TXT", "*", "TXT"},
        {"LONGFILENAME.DOC", "LONGFILE", "DOC"},
        {"ABCDEFGH*", "ABCDEFGH", "*"},       // a star as 9th character
        {"ABCDEFGH*.C", "ABCDEFGH", "C"},
        {"readme.text", "README", "TEX"},    // upper-cased, cut to 3
        {".BAT", "", "BAT"},
        {"A*.", "A*", ""},                   // a dot given: no star extension
        {"", "", ""},
        {"A?.?", "A?", "?"},
    };
    for (const Case& c : cases) {
        FileSpec spec;
        split_file_spec(c.text, spec);
        EXPECT_STREQ(spec.name, c.name) << c.text;
        EXPECT_STREQ(spec.ext, c.ext) << c.text;
    }
}

TEST(SplitFileSpec, NoExtensionMatchesOnlyFilesWithoutOne)
{
    FileSpec spec;
    split_file_spec("ABC", spec);
    EXPECT_TRUE(spec_matches(spec, "ABC", ""));
    EXPECT_FALSE(spec_matches(spec, "ABC", "TXT"));
}

TEST(FileSpecList, BuildMatchCompactCopy)
{
    FileSpecList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.first(), nullptr);
    list.append_spec("*.TXT");
    // An empty name marks the entry as deleted; it stays in the list and is counted until
    // remove_deleted_specs runs.
    list.append("", "");  // a deleted entry
    list.append_spec("COMMAND.COM");
    EXPECT_EQ(count_spec_list(list), 3u);

    FileRecord r;
    set_file_name(r, "README", "TXT");
    EXPECT_TRUE(spec_list_matches(list, r));
    set_file_name(r, "COMMAND", "COM");
    EXPECT_TRUE(spec_list_matches(list, r));
    // One entry has to match in both name and extension: COM alone fits the COMMAND.COM entry but
    // not its name.
    set_file_name(r, "FORMAT", "COM");
    EXPECT_FALSE(spec_list_matches(list, r));

    remove_deleted_specs(list);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_STREQ(list.first()->name, "*");
    EXPECT_STREQ(list.first()->next->name, "COMMAND");

    FileSpecList copy = copy_spec_list(list);
    EXPECT_TRUE(list.empty());  // the old entries went as they were copied
    ASSERT_EQ(copy.count(), 2u);
    EXPECT_STREQ(copy.first()->ext, "TXT");
    EXPECT_STREQ(copy.first()->next->ext, "COM");

    free_spec_list(copy);
    EXPECT_TRUE(copy.empty());
    // An empty list matches nothing; it does not stand for "all files".
    FileSpecList none;
    EXPECT_FALSE(none.matches("A", "B"));
}

TEST(FileSpecList, RemovingEveryEntryLeavesNoNode)
{
    FileSpecList list;
    // With two deleted entries in a row the removal has to replace the head of the list twice and
    // end with none.
    list.append("", "");
    list.append("", "");
    list.remove_deleted();
    EXPECT_TRUE(list.empty());
}
