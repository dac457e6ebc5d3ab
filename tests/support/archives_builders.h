#pragma once

// Archives of the formats no current tool writes (ARC and its kin, ZOO,
// RAR 1.5-2.x, LBR, HAP, HYPER) and hand-made LZH headers, laid out byte by
// byte from the formats' published tables, for the archive reader tests.

#include <cstdint>
#include <string>
#include <vector>

// A little-endian byte string under construction.
class Bytes {
public:
    Bytes& u8(unsigned v);
    Bytes& u16(unsigned v);
    Bytes& u32(uint32_t v);
    Bytes& text(const std::string& s);
    // The text in a field of `width` bytes, NUL-padded (cut when longer).
    Bytes& field(const std::string& s, std::size_t width, char pad = '\0');
    Bytes& fill(std::size_t n, uint8_t v = 0);
    Bytes& append(const std::string& s) { return text(s); }
    void put16_at(std::size_t at, unsigned v);
    void put32_at(std::size_t at, uint32_t v);
    std::size_t size() const { return data_.size(); }
    const std::string& str() const { return data_; }

private:
    std::string data_;
};

inline constexpr uint16_t dos_date_of(int y, int m, int d)
{
    return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
inline constexpr uint16_t dos_time_of(int h, int m, int s)
{
    return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2));
}

// One member as the builders lay it out.
struct MemberSpec {
    std::string name;
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t original = 0;
    std::string data;        // the stored (compressed) bytes
    std::string comment;     // ZOO member comment
    bool deleted = false;    // ZOO and LBR
};

// ARC family: each member 1A, type, name[13], stored size, date, time, CRC,
// original size (absent in type 1); the end mark 1A 00.
std::string arc_archive(const std::vector<MemberSpec>& members, int type = 2);

// PAK extended records after the end mark: FE, type, member number, length,
// text; ended by a record of type 0.
struct PakRecord {
    int type;
    unsigned member;
    std::string text;
};
std::string pak_records(const std::vector<PakRecord>& records);

// The 32-byte comment blocks of the older archivers, placed after an ARC
// archive that ends at `archive_size`: the archive comment, the marker block
// "PK" AA 55 pointing 32 bytes past the end mark, then one block per member.
std::string old_comment_blocks(std::size_t archive_size, const std::string& archive_comment,
                               const std::vector<std::string>& member_comments);

// ZOO: 43-byte archive header, then per member a 51-byte directory entry,
// its comment and its data; the chain ends with an entry of data position 0.
std::string zoo_archive(const std::vector<MemberSpec>& members, const std::string& archive_comment = "");
// Position of the n-th directory entry in what zoo_archive built.
std::size_t zoo_entry_position(const std::vector<MemberSpec>& members, const std::string& archive_comment,
                               std::size_t n);

// RAR 1.5-2.x: marker block, archive header, file headers with their data,
// end block. A member whose name ends in '/' is stored as a folder.
std::string rar_archive(const std::vector<MemberSpec>& members, bool with_comment_block = false);

// LBR: `directory_sectors` sectors of 32-byte entries (the first describes
// the directory), then the members' sectors. Dates as CP/M day numbers, or
// with `text_dates` as "MM/DD/YYHH:MM:SS" texts.
struct LbrMember {
    std::string name;   // 8 characters at most
    std::string ext;    // 3 at most
    uint8_t status = 0;
    unsigned sectors = 1;
    unsigned pad = 0;
    unsigned cpm_day = 0;
    uint16_t time = 0;
    std::string date_text;  // for the text form
};
std::string lbr_library(const std::vector<LbrMember>& members, unsigned directory_sectors,
                        bool text_dates = false);

// HAP: 15-byte header and 40-byte entries, each followed by its data.
std::string hap_archive(const std::vector<MemberSpec>& members);

// HYPER: per member a 22-byte header ("HP" or "ST" at 1), the name and the data.
std::string hyp_archive(const std::vector<MemberSpec>& members, const std::string& letters = "HP");

// LZH headers of levels 0, 1 and 2 with their data.
struct LzhMember {
    int level = 0;
    std::string method = "-lh0-";
    std::string name;        // the base header's name (levels 0 and 1)
    std::string ext_name;    // level 1 and 2: the file-name extended header
    bool crc_first = false;  // level 2: the CRC header before the name header
    uint32_t unix_time = 0;  // level 2
    uint16_t date = 0, time = 0;
    uint32_t original = 0;
    std::string data;
};
std::string lzh_archive(const std::vector<LzhMember>& members, bool end_mark = true);

// Deterministic bytes without structure, for programs that carry no archive.
std::string noise(std::size_t n, uint32_t seed);
