#pragma once

// Calls the information readers as the directory scan does: the found file's
// record is committed as the last record of the file table, then the reader
// gets the directory's pattern, the file's name and the row's setting.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"
#include "indexing/readers.h"
#include "platform/memory.h"
#include "selection/filespec.h"
#include "support/disks_tree.h"

inline std::string fileinfo_data_dir()
{
    return std::string(KTG_TEST_DATA) + "/fileinfo";
}

inline std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_test_reset();
        set_free_memory_for_test(-1);
        release_catalogue();
        stop_requested = 0;
        set_default_settings();
        CatalogueLimits& limits = catalogue_limits();
        saved_limits_ = limits;
        limits.maxFiles = 20;
        limits.maxSubdirs = 5;
        limits.maxDisks = 5;
        limits.longestComment = 64;
        ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    }
    void TearDown() override
    {
        release_catalogue();
        catalogue_limits() = saved_limits_;
        set_free_memory_for_test(-1);
        stop_requested = 0;
        settings.askBeforeExtracting = 0;
    }

    // Commits the record of `name` found in `dir` (a host directory) with
    // the given category and comment, then runs the reader on it.
    int scan(ReaderFn reader, const std::string& dir, const std::string& name,
             const char* category = nullptr, const char* comment = nullptr)
    {
        // Long tables of cases: start the file table again when it is full.
        if (catalogue.fileCount + 1u >= catalogue_limits().allocatedFiles) {
            free_catalogue_contents();
            create_root_entry();
        }
        FileRecord& r = next_file_slot();
        std::string base = name, ext;
        std::size_t dot = name.find('.');
        if (dot != std::string::npos) {
            base = name.substr(0, dot);
            ext = name.substr(dot + 1);
        }
        for (char& c : base)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        set_file_name(r, base, ext);
        std::error_code ec;
        r.size = static_cast<uint32_t>(std::filesystem::file_size(dir + "/" + name, ec));
        if (category)
            r.category.assign(category);
        if (comment)
            r.comment.assign(comment);
        EXPECT_EQ(commit_file_record(), 0);
        std::string pattern = dir + "/*.*";
        return reader(pattern.c_str(), name.c_str(), 1);
    }

    // Runs the reader on a committed fixture made by a real tool.
    int scan_data(ReaderFn reader, const std::string& name, const char* category = nullptr)
    {
        return scan(reader, fileinfo_data_dir(), name, category);
    }

    // Writes `bytes` as `name` into a scratch directory and runs the reader.
    int scan_bytes(ReaderFn reader, const std::string& name, const std::string& bytes,
                   const char* category = nullptr, const char* comment = nullptr)
    {
        tree_.file(name, bytes);
        return scan(reader, tree_.root(), name, category, comment);
    }

    FileRecord& last() { return file_at(catalogue.fileCount - 1u); }
    std::string category() { return last().category.or_else("(none)"); }
    std::string comment() { return last().comment.or_else("(none)"); }
    std::string output() { return console_captured_text(); }

    DisksTree tree_;

private:
    CatalogueLimits saved_limits_;
};
