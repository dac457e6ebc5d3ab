// The rules every archive reader shares: the query, the opening, the member
// records' shape, the file limit and the memory check, programs that carry no
// archive, and files cut short anywhere.

#include <fstream>
#include <sstream>

#include "archives/arc.h"
#include "archives/arj.h"
#include "archives/hap.h"
#include "archives/hyp.h"
#include "archives/lbr.h"
#include "archives/lzh.h"
#include "archives/rar.h"
#include "archives/zoo.h"
#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/memory.h"
#include "reader_fixture.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, with no error of its own.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Packed DOS words: 1 July 1994 is 14 years past 1980, so the date is 14 * 512 + 7 * 32 + 1 =
// 0x1CE1.
const uint16_t D = dos_date_of(1994, 7, 1);
const uint16_t T = dos_time_of(12, 0, 0);

// Only the first member carries a comment, so each builder fed from here covers a member with one
// and members without.
std::vector<MemberSpec> three()
{
    return {{"A.TXT", D, T, 10, "aaaa", "comment a"},
            {"B.TXT", D, T, 20, "bbbb", ""},
            {"C.TXT", D, T, 30, "cccc", ""}};
}

// One intact archive and its reader. `members` is the exact count for the whole file and the upper
// bound once the file is cut short.
struct Sample {
    const char* label;
    ReaderFn reader;
    const char* name;
    std::string bytes;
    std::size_t members;
};

std::vector<Sample> samples()
{
    std::vector<LbrMember> lbr = {{"A", "TXT", 0, 1, 0, 731, 0, ""},
                                  {"B", "TXT", 0, 1, 0, 731, 0, ""},
                                  {"C", "TXT", 0, 1, 0, 731, 0, ""}};
    std::vector<LzhMember> lzh;
    // Levels 0 and 1 give the name in the third field and level 2 in the fourth, so this one
    // archive mixes both ways of naming a member.
    for (int level : {0, 1, 2})
        lzh.push_back({level, "-lh0-", level == 2 ? "" : "A.TXT", level == 2 ? "A.TXT" : "", false,
                       400000000, D, T, 4, "dddd"});
    // SDN and PAK also go through arcadd, and PAK is the ARC archive with records appended, which
    // must not add to its three members. ARJ is the one sample read from disk and the one with two
    // members; were that fixture missing, its bytes would be empty and the cutting test would try
    // no lengths for it.
    std::vector<Sample> s = {
        {"ARC", arcadd, "T.ARC", arc_archive(three()), 3},
        {"SDN", arcadd, "T.SDN", arc_archive(three(), 1), 3},
        {"PAK", arcadd, "T.PAK", arc_archive(three()) + pak_records({{1, 0, "archive"}, {1, 2, "b"}}), 3},
        {"ARJ", arjadd, "T.ARJ", slurp(real_fixture("COMMENT.ARJ")), 2},
        {"LZH", lzhadd, "T.LZH", lzh_archive(lzh), 3},
        {"ZOO", zooadd, "T.ZOO", zoo_archive(three(), "archive comment"), 3},
        {"RAR", raradd, "T.RAR", rar_archive(three(), true), 3},
        {"LBR", lbradd, "T.LBR", lbr_library(lbr, 1), 3},
        {"HAP", hapadd, "T.HAP", hap_archive(three()), 3},
        {"HYP", hypadd, "T.HYP", hyp_archive(three()), 3},
    };
    return s;
}

class ReaderCommonTest : public ReaderTest {
protected:
    // Both values outlast a test. The query test leaves askBeforeExtracting at 1, and the memory
    // figure is put back here even if a test ends before its own reset.
    void TearDown() override
    {
        set_free_memory_for_test(-1);
        settings.askBeforeExtracting = 0;
    }
};

TEST_F(ReaderCommonTest, MembersBelongToTheArchiveAndItsDisk)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.label);
        // SetUp runs once per test, but the loop visits ten formats, so each one resets the
        // catalogue again before its file is written.
        reset_archive_world(true);
        tree.file(s.name, s.bytes);
        ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1, 3);
        EXPECT_EQ(out.result, READER_DONE) << out.output;
        ASSERT_EQ(out.members.size(), s.members);
        for (const SeenRecord& r : out.members) {
            // The disk number 3 passed to the reader, with the member bit 0x8000 set on top of it.
            EXPECT_EQ(r.diskWord, 0x8003);
            EXPECT_EQ(r.parent, out.archiveIndex);
        }
        EXPECT_EQ(out.output, "");
    }
}

TEST_F(ReaderCommonTest, ANoToTheQueryReadsNothing)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.label);
        reset_archive_world(true);
        settings.askBeforeExtracting = 1;
        // The answer has to be scripted before the reader is called, since the question comes from
        // inside that call.
        console_script_keys("n");
        tree.file(s.name, s.bytes);
        ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1);
        EXPECT_EQ(out.result, READER_DECLINED);
        EXPECT_TRUE(out.members.empty());
        EXPECT_FALSE(out.archiveComment.has_value());
        // The question names the bare file, as in "Extract file/comment info from T.ARC? ", while
        // the message for a failed opening gives the whole path.
        EXPECT_NE(out.output.find(std::string("Extract file/comment info from ") + s.name + "? "),
                  std::string::npos)
            << out.output;
    }
}

TEST_F(ReaderCommonTest, AFileThatCannotBeOpenedIsSaidSo)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.label);
        reset_archive_world(true);
        // The tree belongs to the fixture object, which is new for each test, so files written by
        // the other tests are not found here.
        ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1);  // never written
        EXPECT_EQ(out.result, READER_OPEN_FAILED);
        EXPECT_NE(out.output.find(std::string("Unable to open ") + tree.root() + "/" + s.name), std::string::npos)
            << out.output;
    }
}

TEST_F(ReaderCommonTest, TheFileLimitStopsTheReader)
{
    // Four slots: the plain record, the archive, one member; the next one
    // reaches the limit.
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.label);
        // The ARJ sample reaches the limit too: its first member takes the third slot and its
        // second is the one that stops the reader.
        reset_archive_world(true, 4);
        tree.file(s.name, s.bytes);
        ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1);
        EXPECT_EQ(out.result, READER_STOPPED);
        EXPECT_EQ(out.members.size(), 1u);
        EXPECT_TRUE(stop_requested);
    }
    // Called without a limit, so that the four slots do not outlast this test.
    reset_archive_world(true);
}

TEST_F(ReaderCommonTest, LowMemoryStopsTheReadersThatCheckIt)
{
    for (const Sample& s : samples()) {
        // Held as a std::string so that the comparisons below go by text; on the plain `const
        // char*` they would compare addresses.
        const std::string label = s.label;
        if (label != "ARC" && label != "ARJ" && label != "ZOO" && label != "RAR")
            continue;
        SCOPED_TRACE(s.label);
        reset_archive_world(true);
        tree.file(s.name, s.bytes);
        set_free_memory_for_test(4095);
        ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1);
        // Put back at once, so that the next sample does not start with the low figure.
        set_free_memory_for_test(-1);
        EXPECT_EQ(out.result, READER_STOPPED);
        // The member added before the stop is kept, which is why the message speaks of a directory
        // partially processed.
        EXPECT_EQ(out.members.size(), 1u);
        EXPECT_TRUE(stop_requested);
        EXPECT_NE(out.output.find("Almost out of memory, directory partially processed"), std::string::npos)
            << out.output;
    }
}

TEST_F(ReaderCommonTest, AProgramCarryingNoArchiveIsPassedSilently)
{
    // As the scan offers an EXE to every self-extracting row in turn.
    const std::string programs[] = {"MZ" + noise(30000, 99), "MZ" + noise(7000, 5), "MZ", std::string(9000, '\0')};
    for (const std::string& program : programs) {
        for (ReaderFn reader : {arjadd, lzhadd, arcadd}) {
            reset_archive_world(true);
            tree.file("PLAIN.EXE", program);
            ReaderOutcome out = call_reader(reader, tree.root(), "PLAIN.EXE", 1);
            // The lengths are 30002, 7002, 2 and 9000, all different, so the size printed on
            // failure tells which program it was.
            EXPECT_EQ(out.result, READER_NOT_FORMAT) << program.size();
            EXPECT_EQ(out.output, "");
            EXPECT_TRUE(out.members.empty());
        }
    }
}

TEST_F(ReaderCommonTest, FilesCutShortAnywhereAreReadSafely)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.label);
        // Runs over each proper prefix, from the empty file to one byte short of the whole. The
        // intact file is left to the first test.
        for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
            reset_archive_world(true);
            tree.file(s.name, s.bytes.substr(0, cut));
            ReaderOutcome out = call_reader(s.reader, tree.root(), s.name, 1);
            // Assertions that end the test are used in this loop, as one fault would otherwise be
            // reported again for a great many lengths.
            ASSERT_TRUE(out.result == READER_DONE || out.result == READER_DAMAGED) << cut << ": " << out.output;
            ASSERT_LE(out.members.size(), s.members) << cut;
            // Damage, and only damage, is reported in words.
            ASSERT_EQ(out.result == READER_DAMAGED, !out.output.empty()) << cut << ": " << out.output;
        }
    }
}

}  // namespace
