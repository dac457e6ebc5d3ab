/*
 * Composes archives in memory as byte strings, to be read back by the archive readers under test.
 * Each builder appends header fields and member data through Bytes, whose calls return the same
 * object so that a header reads as one chain in file order. Sizes and positions are worked out
 * from the members before they are written, so adding or widening a field means adjusting the
 * constants that count header bytes. CRC fields get fixed values that do not depend on the data.
 */
#include "support/archives_builders.h"

// Keeps the low 8 bits only. The wider writers rely on this: u16(0x1234) passes 0x1234 and 0x12
// and so stores 34 12.
Bytes& Bytes::u8(unsigned v)
{
    data_.push_back(static_cast<char>(v & 0xFF));
    return *this;
}

Bytes& Bytes::u16(unsigned v)
{
    return u8(v).u8(v >> 8);
}

Bytes& Bytes::u32(uint32_t v)
{
    return u16(v & 0xFFFF).u16(v >> 16);
}

// Adds the bytes as they are, NULs included, with no length or end mark; the builders write the
// length themselves where a format has one.
Bytes& Bytes::text(const std::string& s)
{
    data_ += s;
    return *this;
}

Bytes& Bytes::field(const std::string& s, std::size_t width, char pad)
{
    // Cutting comes first, then padding, so the width is exact: "README" in 13 bytes is followed
    // by 7 pad bytes, and a text of 13 or more has no pad byte at all.
    std::string f = s.substr(0, width);
    f.resize(width, pad);
    data_ += f;
    return *this;
}

Bytes& Bytes::fill(std::size_t n, uint8_t v)
{
    data_.append(n, static_cast<char>(v));
    return *this;
}

// Overwrites bytes already written and does not lengthen the string, so at + 1 must lie inside it.
void Bytes::put16_at(std::size_t at, unsigned v)
{
    data_[at] = static_cast<char>(v & 0xFF);
    data_[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Bytes::put32_at(std::size_t at, uint32_t v)
{
    put16_at(at, v & 0xFFFF);
    put16_at(at + 2, v >> 16);
}

std::string arc_archive(const std::vector<MemberSpec>& members, int type)
{
    Bytes b;
    for (const MemberSpec& m : members) {
        // The header takes 29 bytes, or 25 for type 1, which ends after the CRC. A type of 0 would
        // read as the end mark written below.
        b.u8(0x1A).u8(type).field(m.name, 13).u32(static_cast<uint32_t>(m.data.size()));
        b.u16(m.date).u16(m.time).u16(0x1234);
        if (type != 1)
            b.u32(m.original);
        b.text(m.data);
    }
    b.u8(0x1A).u8(0);
    return b.str();
}

std::string pak_records(const std::vector<PakRecord>& records)
{
    Bytes b;
    for (const PakRecord& r : records)
        b.u8(0xFE).u8(r.type).u16(r.member).u32(static_cast<uint32_t>(r.text.size())).text(r.text);
    b.u8(0xFE).u8(0).u16(0).u32(0);
    return b.str();
}

std::string old_comment_blocks(std::size_t archive_size, const std::string& archive_comment,
                               const std::vector<std::string>& member_comments)
{
    Bytes b;
    b.field(archive_comment, 32, ' ');
    // The marker block stores its own position. After an archive of 100 bytes the archive comment
    // fills bytes 100 to 131 and the marker starts at 132. Its 4 + 4 + 24 bytes keep the 32-byte
    // step.
    b.u8(0x50).u8(0x4B).u8(0xAA).u8(0x55).u32(static_cast<uint32_t>(archive_size + 32)).fill(24);
    for (const std::string& c : member_comments)
        b.field(c, 32, ' ');
    return b.str();
}

namespace {

constexpr uint8_t ZOO_TAG[4] = {0xDC, 0xA7, 0xC4, 0xFD};

Bytes& zoo_tag(Bytes& b)
{
    for (uint8_t t : ZOO_TAG)
        b.u8(t);
    return b;
}

}  // namespace

// Adds up all that lies before entry n. With n equal to the number of members it gives the
// position of the closing entry, and a larger n gives the same. One member with 10 data bytes and
// no comments puts the entries at 43 and 43 + 51 + 10 = 104.
std::size_t zoo_entry_position(const std::vector<MemberSpec>& members, const std::string& archive_comment,
                               std::size_t n)
{
    std::size_t pos = 43 + archive_comment.size();
    for (std::size_t i = 0; i < n && i < members.size(); ++i)
        pos += 51 + members[i].comment.size() + members[i].data.size();
    return pos;
}

std::string zoo_archive(const std::vector<MemberSpec>& members, const std::string& archive_comment)
{
    Bytes b;
    const uint32_t first = static_cast<uint32_t>(zoo_entry_position(members, archive_comment, 0));
    b.field("ZOO 2.10 Archive.\x1A", 20);
    // The first entry's position is followed by its negative, so the two add up to 0 in 32 bits:
    // 43 is stored as 0000002B and FFFFFFD5.
    zoo_tag(b).u32(first).u32(static_cast<uint32_t>(-static_cast<int32_t>(first))).u8(2).u8(0).u8(1);
    b.u32(archive_comment.empty() ? 0 : 43).u16(static_cast<unsigned>(archive_comment.size())).u16(0);
    b.text(archive_comment);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberSpec& m = members[i];
        // Entries point forward, so the next position is computed before that entry exists. For
        // the last member it is the position of the closing entry. Comment and data follow their
        // entry directly, which gives the two offsets below.
        const uint32_t at = static_cast<uint32_t>(zoo_entry_position(members, archive_comment, i));
        const uint32_t next = static_cast<uint32_t>(zoo_entry_position(members, archive_comment, i + 1));
        const uint32_t comment_at = m.comment.empty() ? 0 : at + 51;
        const uint32_t data_at = at + 51 + static_cast<uint32_t>(m.comment.size());
        zoo_tag(b).u8(2).u8(0).u32(next).u32(data_at).u16(m.date).u16(m.time).u16(0);
        b.u32(m.original).u32(static_cast<uint32_t>(m.data.size())).u8(1).u8(0);
        b.u8(m.deleted ? 1 : 0).u8(0).u32(comment_at).u16(static_cast<unsigned>(m.comment.size()));
        b.field(m.name, 13);
        b.text(m.comment).text(m.data);
    }
    // The chain ends with an entry whose data position is 0.
    zoo_tag(b).u8(2).u8(0).u32(0).u32(0).fill(51 - 14);
    return b.str();
}

std::string rar_archive(const std::vector<MemberSpec>& members, bool with_comment_block)
{
    Bytes b;
    b.u8(0x52).u8(0x61).u8(0x72).u8(0x21).u8(0x1A).u8(0x07).u8(0x00);
    // The size field counts the whole block from its CRC on: 2 + 1 + 2 + 2 + 6 = 13.
    b.u16(0x90CF).u8(0x73).u16(0).u16(13).u16(0).u32(0);
    if (with_comment_block) {
        // A sub-block with an extra data size, as later 2.x versions write.
        const std::string data = "sub-block data";
        // The header size of 14 leaves out the data. Flag 0x8000 announces the extra size, so a
        // reader must skip 14 + 14 bytes to reach the next block.
        b.u16(0).u8(0x77).u16(0x8000).u16(14).u32(static_cast<uint32_t>(data.size())).u16(0x100).u8(0);
        b.text(data);
    }
    for (const MemberSpec& m : members) {
        const bool folder = !m.name.empty() && m.name.back() == '/';
        const std::string name = folder ? m.name.substr(0, m.name.size() - 1) : m.name;
        // A file header has 32 fixed bytes and then the name, so "A.TXT" gives 37. The member's
        // data lies outside this size and is announced by flag 0x8000, as in the sub-block.
        b.u16(0).u8(0x74).u16(0x8000 | (folder ? 0xE0 : 0)).u16(static_cast<unsigned>(32 + name.size()));
        b.u32(static_cast<uint32_t>(m.data.size())).u32(m.original).u8(0).u32(0);
        b.u16(m.time).u16(m.date).u8(20).u8(0x30).u16(static_cast<unsigned>(name.size()));
        b.u32(folder ? 0x10 : 0x20).text(name).text(m.data);
    }
    b.u16(0x3DC4).u8(0x7B).u16(0x4000).u16(7);
    return b.str();
}

std::string lbr_library(const std::vector<LbrMember>& members, unsigned directory_sectors, bool text_dates)
{
    Bytes b;
    b.u8(0).field(text_dates ? "********DIR" : "", 11, ' ').u16(0).u16(directory_sectors).fill(32 - 16);
    // Members start right behind the directory. With 2 directory sectors and members of 3 and 1
    // sectors they begin at sectors 2 and 5.
    unsigned sector = directory_sectors;
    for (const LbrMember& m : members) {
        // These fields fill 16 bytes, and both date forms add 16 more, so an entry is 32 bytes
        // either way.
        b.u8(m.status).field(m.name, 8, ' ').field(m.ext, 3, ' ').u16(sector).u16(m.sectors);
        if (text_dates)
            b.field(m.date_text, 16, ' ');
        else
            b.u16(0).u16(m.cpm_day).u16(m.cpm_day).u16(m.time).u16(m.time).u8(m.pad).fill(5);
        sector += m.sectors;
    }
    // Fills the directory up with unused entries. Sector numbers assume it has exactly this size,
    // so it must hold the members plus its own entry: 2 sectors have room for 8 entries, hence 7
    // members.
    while (b.size() < directory_sectors * 128u)
        b.u8(0xFF).field("", 11, ' ').fill(20);
    for (const LbrMember& m : members)
        b.fill(m.sectors * 128u, 0x1A);
    return b.str();
}

std::string hap_archive(const std::vector<MemberSpec>& members)
{
    Bytes b;
    // The member count in this header is all that tells where the archive ends, as no end mark
    // follows the last member.
    b.u8(0x91).u8(0x33).u8(0x48).u8(0x46).u32(0).u16(static_cast<unsigned>(members.size())).fill(5);
    for (const MemberSpec& m : members) {
        b.u8(0x8E).u8(0x68).u8(0x4A).u8(0x57).u32(static_cast<uint32_t>(m.data.size()));
        b.u8(1).u8(0).u32(static_cast<uint32_t>(m.data.size())).u32(0);
        b.u16(m.time).u16(m.date).u32(m.original).field(m.name, 14);
        b.text(m.data);
    }
    return b.str();
}

std::string hyp_archive(const std::vector<MemberSpec>& members, const std::string& letters)
{
    Bytes b;
    for (const MemberSpec& m : members) {
        b.u8(0x1A).field(letters, 2).u8(0x26).u32(static_cast<uint32_t>(m.data.size())).u32(m.original);
        // The name length is a single byte, so names must stay within 255 characters.
        b.u16(m.time).u16(m.date).u32(0).u8(0x20).u8(static_cast<unsigned>(m.name.size()));
        b.text(m.name).text(m.data);
    }
    return b.str();
}

namespace {

// An extended header ends with the size of the one after it, 0 for the last. The size of the first
// stands in the base header, so callers must know each size before writing.
Bytes& lzh_ext(Bytes& b, int type, const std::string& data, unsigned next)
{
    return b.u8(type).text(data).u16(next);
}

}  // namespace

std::string lzh_archive(const std::vector<LzhMember>& members, bool end_mark)
{
    Bytes b;
    for (const LzhMember& m : members) {
        if (m.level == 0 || m.level == 1) {
            Bytes h;
            Bytes ext;
            unsigned first_ext = 0;
            if (m.level == 1 && !m.ext_name.empty()) {
                // The 3 extra bytes are the type and the next-size field: "A.TXT" makes a header
                // of 8 bytes.
                first_ext = static_cast<unsigned>(m.ext_name.size() + 3);
                lzh_ext(ext, 1, m.ext_name, 0);
            }
            // At level 1 the packed size includes the extended headers. At level 0 ext is empty
            // and only the data counts.
            const uint32_t packed = static_cast<uint32_t>(m.data.size() + ext.size());
            h.text(m.method).u32(packed).u32(m.original).u16(m.time).u16(m.date).u8(0x20).u8(m.level);
            h.u8(static_cast<unsigned>(m.name.size())).text(m.name).u16(0);
            if (m.level == 1)
                h.u8('M').u16(first_ext);
            // Size and checksum cover h alone: not their own two bytes, nor the extended headers
            // that follow.
            unsigned sum = 0;
            for (char c : h.str())
                sum += static_cast<uint8_t>(c);
            b.u8(static_cast<unsigned>(h.size())).u8(sum & 0xFF).text(h.str()).text(ext.str()).text(m.data);
        } else {
            Bytes ext;
            const unsigned crc_size = 5;
            const unsigned name_size = static_cast<unsigned>(m.ext_name.size() + 3);
            unsigned first;
            // Either order keeps the chain whole. For "A.TXT" the sizes run 5, 8, 0 with the CRC
            // header first and 8, 5, 0 with the name first.
            if (m.crc_first) {
                first = crc_size;
                lzh_ext(ext, 0, std::string("\x12\x34", 2), name_size);
                lzh_ext(ext, 1, m.ext_name, 0);
            } else {
                first = name_size;
                lzh_ext(ext, 1, m.ext_name, crc_size);
                lzh_ext(ext, 0, std::string("\x12\x34", 2), 0);
            }
            // The level 2 total covers the 26 base bytes, this field included, and the extended
            // headers, 39 for "A.TXT". The packed size next to it is that of the data alone.
            const unsigned total = static_cast<unsigned>(26 + ext.size());
            b.u16(total).text(m.method).u32(static_cast<uint32_t>(m.data.size())).u32(m.original);
            b.u32(m.unix_time).u8(0x20).u8(m.level).u16(0).u8('U').u16(first).text(ext.str()).text(m.data);
        }
    }
    // A header size of 0 ends the archive.
    if (end_mark)
        b.u8(0);
    return b.str();
}

std::string noise(std::size_t n, uint32_t seed)
{
    std::string out(n, '\0');
    // Zero would stay zero through the shifts and give only NUL bytes, so seed 0 yields the same
    // bytes as seed 1.
    uint32_t x = seed ? seed : 1;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return out;
}
