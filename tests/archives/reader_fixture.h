#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/archives_builders.h"
#include "support/archives_harness.h"
#include "support/disks_tree.h"

// A scratch directory and a fresh catalogue for every test of a reader.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { reset_archive_world(true); }

    // Writes `bytes` as `name` and calls the reader on it.
    ReaderOutcome run(ReaderFn reader, const std::string& name, const std::string& bytes, int setting = 1)
    {
        tree.file(name, bytes);
        return call_reader(reader, tree.root(), name, setting);
    }

    DisksTree tree;
};

inline std::string real_fixture(const std::string& name)
{
    return std::string(KTG_TEST_DATA) + "/archives/" + name;
}

inline std::string legacy_fixture(const std::string& name)
{
    return std::string(KTG_SHARED_FIXTURES) + "/legacy/" + name;
}

// Expected member fields, compared all at once for a readable failure.
struct Expected {
    std::string name;  // NAME.EXT
    uint32_t size;
    uint16_t date;
    uint16_t time;
};

inline void expect_members(const ReaderOutcome& out, const std::vector<Expected>& want)
{
    ASSERT_EQ(out.members.size(), want.size()) << out.output;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const SeenRecord& r = out.members[i];
        EXPECT_EQ(full_name(r), want[i].name) << "member " << i;
        EXPECT_EQ(r.size, want[i].size) << want[i].name;
        EXPECT_EQ(r.date, want[i].date) << want[i].name;
        EXPECT_EQ(r.time, want[i].time) << want[i].name;
        EXPECT_EQ(r.parent, out.archiveIndex) << want[i].name;
        EXPECT_TRUE(r.diskWord & 0x8000) << want[i].name;
    }
}
