/*
 * Feeds archives built in memory to the HAP and HYP readers and checks the result code, the
 * records and the printed text. Both formats get the same two members, so the differing lists show
 * how each reader treats names. HAP stops quietly at bytes that are no entry, while HYP reports
 * wrong entry letters as damage.
 */
#include "archives/hap.h"
#include "archives/hyp.h"

#include "reader_fixture.h"

namespace {

const uint16_t D = dos_date_of(1995, 4, 1);
const uint16_t T = dos_time_of(1, 2, 4);

std::vector<MemberSpec> members()
{
    return {{"first.txt", D, T, 1000, std::string(300, 'f')},
            {"DIR\\SECOND.BIN", D, T, 2000, std::string(40, 's')}};
}

class HapTest : public ReaderTest {};
class HypTest : public ReaderTest {};

TEST_F(HapTest, ListsEntriesUntilTheSignaturesEnd)
{
    ReaderOutcome out = run(hapadd, "TEST.HAP", hap_archive(members()) + "trailing bytes, no entry");
    EXPECT_EQ(out.result, READER_DONE);
    // HAP keeps the folder and cuts everything before the dot to eight characters, so DIR\SECOND
    // becomes DIR\SECO.
    expect_members(out, {{"FIRST.TXT", 1000, D, T}, {"DIR\\SECO.BIN", 2000, D, T}});
    EXPECT_EQ(out.output, "");
}

TEST_F(HapTest, AWrongArchiveSignatureIsDamage)
{
    std::string bad = hap_archive(members());
    bad[0] = 'X';
    ReaderOutcome out = run(hapadd, "BAD.HAP", bad);
    EXPECT_EQ(out.result, READER_DAMAGED);
    EXPECT_NE(out.output.find("BAD.HAP is corrupted or not an Hap&Pah archive\n"), std::string::npos) << out.output;
}

TEST_F(HypTest, EndsCleanlyAtTheEndOfTheFile)
{
    // Two archives joined in one file read as one list, and entries marked ST count as well as
    // those with the default letters.
    ReaderOutcome out = run(hypadd, "TEST.HYP", hyp_archive(members()) + hyp_archive(members(), "ST"));
    EXPECT_EQ(out.result, READER_DONE);
    expect_members(out, {{"FIRST.TXT", 1000, D, T},
                         {"SECOND.BIN", 2000, D, T},
                         {"FIRST.TXT", 1000, D, T},
                         {"SECOND.BIN", 2000, D, T}});
    EXPECT_EQ(out.output, "");
}

TEST_F(HypTest, DamageIsReported)
{
    const std::string good = hyp_archive(members());
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    // A record comes from the header, before the data is passed over: the last case still lists
    // both members, the cuts in the first header none.
    const Case cases[] = {
        {"wrong letters", hyp_archive(members(), "XX"), 0},
        {"cut inside a header", good.substr(0, 10), 0},
        {"cut inside a name", good.substr(0, 25), 0},
        {"cut inside the data", good.substr(0, good.size() - 5), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_archive_world(true);
        ReaderOutcome out = run(hypadd, "BAD.HYP", c.bytes);
        EXPECT_EQ(out.result, READER_DAMAGED);
        EXPECT_EQ(out.members.size(), c.members);
        EXPECT_NE(out.output.find("BAD.HYP is corrupted or not a HYPER archive\n"), std::string::npos) << out.output;
    }
}

}  // namespace
