// Archives met by the directory scan: the members follow their archive's
// record, in the walk's order, through the extension table's dispatch.

#include <ctime>
#include <fstream>
#include <sstream>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/scan.h"
#include "reader_fixture.h"
#include "support/disks_catalogue.h"

namespace {

// An unreadable fixture comes back as an empty string, which would show up below as an archive of
// size 0 without its members.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The struct counts years from 1900 and months from 0. With tm_isdst at -1 mktime works out
// daylight saving itself, so the local hour stays 12 whatever the time zone, and the DOS time is
// 12 * 2048 = 0x6000.
int64_t local_noon(int year, int month, int day)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

TEST(ScanDispatch, MembersFollowTheirArchivesInWalkOrder)
{
    DisksTree t;
    const int64_t when = local_noon(1994, 1, 31);  // DOS 1C3F 6000
    const std::string arj = slurp(real_fixture("COMMENT.ARJ"));
    const std::string lzh = slurp(real_fixture("LEVEL2.LZH"));
    const uint16_t d = dos_date_of(1992, 2, 29), tm = dos_time_of(13, 14, 16);
    // The second entry is built with its last flag set, and the expected list has no line for it:
    // the scan must leave it out.
    const std::string zoo = zoo_archive({{"one.txt", d, tm, 111, "data1", "zoo member comment"},
                                         {"gone.txt", d, tm, 222, "data2", "", true}});
    t.file("COMMENT.ARJ", arj, when);
    t.file("level2.lzh", lzh, when);
    t.file("NOTES.ASM", "; notes\n", when);
    t.file("Sub/T.ZOO", zoo, when);
    t.map_drive('C');

    disks_fresh_catalogue();
    settings.extractArchiveComments = 1;
    ktgifl("C:\\", SCAN_INDEX, false);

    // The number after a name is the directory's index for a plain file and the archive's record
    // index for a member. LEVEL2.LZH is record 4, so its two members say 4; T.ZOO lies in
    // directory 1 and is record 8, so ONE.TXT says 8. Its date is 12 * 512 + 2 * 32 + 29 = 0x185D
    // and its time 13 * 2048 + 14 * 32 + 16 / 2 = 0x69C8.
    const std::vector<std::string> expected = {
        "COMMENT.ARJ 0 " + std::to_string(arj.size()) + " 1C3F 6000 {Archive comment line}",
        "README.TXT 0 12 1C6F 63CA {Member comment}",
        "NUMBERS.DAT 0 8893 1F9F BF7D",
        "NOTES.ASM 0 8 1C3F 6000",
        // Names sort by their bytes: lower case after upper case.
        "LEVEL2.LZH 0 " + std::to_string(lzh.size()) + " 1C3F 6000",
        "README.TXT 4 10 1C6F 63CA",
        "NUMBERS.DAT 4 1892 1F9F BF7D",
        ".ID 1",
        "T.ZOO 1 " + std::to_string(zoo.size()) + " 1C3F 6000",
        "ONE.TXT 8 111 185D 69C8 {zoo member comment}",
    };
    EXPECT_EQ(disks_file_lines(), expected);
    // The text lines do not tell a directory index from a parent index, so the member flag is
    // checked apart, at the five places where members stand.
    for (unsigned i : {1u, 2u, 5u, 6u, 9u})
        EXPECT_TRUE(file_at(i).is_member()) << i;
    EXPECT_EQ(console_captured_text(), "");
    // Comes last, since the checks above still read the records.
    disks_release_catalogue();
}

}  // namespace
