// ZIP archives met by a whole indexing run: the scan hands each one to the
// reader through the extension table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/diskadd.h"
#include "indexing/extensions.h"
#include "selection/filespec.h"
#include "support/disks_tree.h"

namespace {

// Gives an empty string when the file cannot be opened, so a missing listing expects no members
// and the check behind the member loop fails for an archive that has some.
std::string zip_data(const std::string& name)
{
    std::ifstream f(std::string(KTG_TEST_DATA) + "/zip/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The entries of a listing made by `unzip -Z -T` that are not folders.
struct Listed {
    std::string name;  // after the last slash
    uint32_t size;
    uint16_t date, time;
};

std::vector<Listed> listed_files(const std::string& archive)
{
    std::istringstream in(zip_data(archive + ".zipinfo"));
    std::vector<Listed> list;
    std::string line;
    while (std::getline(in, line)) {
        // Folders begin with 'd' in place of '-', and the heading and total lines match neither.
        if (line.empty() || line[0] != '-')
            continue;
        std::istringstream f(line);
        std::string perms, version, os, tx, method, stamp, path;
        uint32_t size;
        f >> perms >> version >> os >> size >> tx >> method >> stamp;
        // Reads to the end of the line, so a path with spaces stays whole.
        std::getline(f >> std::ws, path);
        auto num = [&](std::size_t at, std::size_t n) { return std::stoi(stamp.substr(at, n)); };
        // The name keeps its case and length here; the test shortens it with the program's own
        // split_file_spec. The stamp is yyyymmdd.hhmmss, so the time starts at position 9.
        list.push_back({path.substr(path.rfind('/') + 1), size, dos_date(num(0, 4), num(4, 2), num(6, 2)),
                        dos_time(num(9, 2), num(11, 2), num(13, 2))});
    }
    return list;
}

// Looks at plain records only, so a member of the same name is not mistaken for the archive. Gives
// -1 when there is none.
int find_record(const char* name, const char* ext)
{
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        if (!file_at(i).is_member() && std::strcmp(file_at(i).name, name) == 0 && std::strcmp(file_at(i).ext, ext) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(ZipIndexingRun, EveryMemberAsUnzipListsIt)
{
    DisksTree tree;
    console_test_reset();
    // Drops what an earlier test may have left, as one that stops at an assertion never reaches
    // its own release. The new limits have to be set before the allocation that uses them.
    release_catalogue();
    CatalogueLimits& limits = catalogue_limits();
    // Must leave room for the 301 members of the split set on top of all the other archives.
    limits.maxFiles = 1000;
    limits.maxSubdirs = 20;
    limits.maxDisks = 5;
    ASSERT_EQ(allocate_catalogue(ALLOC_LEAVE_CONFIG), 0);
    set_default_settings();
    settings.firstIndexingDrive = 'A';
    settings.secondIndexingDrive = 'A';
    settings.extractArchiveComments = 1;
    settings.applyFileIdDiz = 1;
    set_extension_value(ROW_EXE_ZIP, 1);
    read_today();
    tree.file("a/.katalogr-label", "ARCHIVES\n", 820000000);
    // Each test archive under an 8.3 name, so its record is found by it.
    struct Archive {
        const char* data;
        const char* name;
        const char* ext;
    };
    const Archive archives[] = {{"folders.zip", "FOLDERS", "ZIP"},     {"fileid.zip", "FILEID", "ZIP"},
                                {"fileid_stored.zip", "STORED", "ZIP"}, {"fileid_long.zip", "LONGDIZ", "ZIP"},
                                {"longcomment.zip", "LONGCMT", "ZIP"},  {"sfx.exe", "SFX", "EXE"}};
    for (const Archive& a : archives)
        tree.file(std::string("a/sets/") + a.name + "." + a.ext, zip_data(a.data), 820000000);
    // plain.exe is there to show that a program without an archive gets its own record and no
    // members, although the EXE row is on.
    for (const char* f : {"plain.exe", "split.z01", "split.zip"})
        tree.file(std::string("a/") + f, zip_data(f), 820000000);
    tree.map_drive('A', "a");

    // The disk; then the split set: previous disk, next disk, the disk with
    // FILE_ID.DIZ, the original disk; then no further disk.
    console_script_keys(" " "   x" "N");
    try {
        diskadd(DISKADD_INDEX);
    } catch (const ConsoleScriptEnd&) {
        ADD_FAILURE() << "the run wanted more keys";
    }
    // The row is put back before the first assertion that could leave the test, so later tests in
    // this process see its default.
    set_extension_value(ROW_EXE_ZIP, default_extension_value(ROW_EXE_ZIP));
    std::string out = console_captured_text();
    EXPECT_EQ(console_script_remaining(), 0u);
    EXPECT_EQ(out.find("corrupted"), std::string::npos) << out;
    EXPECT_NE(out.find("SPLIT.ZIP spans disks, insert previous disk"), std::string::npos) << out;
    ASSERT_EQ(catalogue.diskCount, 1);

    for (const Archive& a : archives) {
        SCOPED_TRACE(a.data);
        int at = find_record(a.name, a.ext);
        ASSERT_GE(at, 0);
        std::vector<Listed> expect = listed_files(a.data);
        unsigned next = static_cast<unsigned>(at) + 1;
        for (const Listed& l : expect) {
            ASSERT_LT(next, catalogue.fileCount);
            const FileRecord& r = file_at(next++);
            FileSpec name;
            std::string member = l.name;
            // The listing has names as stored in the archive, while the catalogue holds them in
            // upper case.
            for (char& c : member)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            split_file_spec(member, name);
            EXPECT_TRUE(r.is_member()) << l.name;
            EXPECT_EQ(r.parent, at) << l.name;
            EXPECT_STREQ(r.name, name.name) << l.name;
            EXPECT_STREQ(r.ext, name.ext) << l.name;
            EXPECT_EQ(r.size, l.size) << l.name;
            EXPECT_EQ(r.date, l.date) << l.name;
            EXPECT_EQ(r.time, l.time) << l.name;
        }
        // Behind the last listed member there must be no further one, or the reader added
        // something unzip does not list.
        EXPECT_TRUE(next == catalogue.fileCount || !file_at(next).is_member());
    }
    int plain = find_record("PLAIN", "EXE");
    ASSERT_GE(plain, 0);
    // Members would stand directly behind the program's record, so looking at the one record after
    // it is enough.
    EXPECT_TRUE(static_cast<unsigned>(plain) + 1 == catalogue.fileCount || !file_at(plain + 1).is_member());
    int split = find_record("SPLIT", "ZIP");
    ASSERT_GE(split, 0);
    unsigned members = 0;
    // Counted over the whole catalogue by parent index, whatever the order of the records.
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        members += file_at(i).is_member() && file_at(i).parent == split;
    EXPECT_EQ(members, 301u);
    release_catalogue();
}
