#include "platform/dosfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/critical.h"

struct DosListingEntry {
    std::string name;       // real name
    std::string shortName;  // DOS short name
    std::string folded;     // real name in CP437, upper case (for matching)
    unsigned char type;     // d_type
};

struct DosListing {
    std::vector<DosListingEntry> entries;
    // Lookups by folded real name and by short name (first entry of each),
    // built the first time a large directory is searched by name, so that
    // opening every file of a directory of thousands stays linear.
    mutable std::unordered_map<std::string, std::size_t> byFolded;
    mutable std::unordered_map<std::string, std::size_t> byShort;
};

namespace {

// ---- CP437 ------------------------------------------------------------

int cp437_of(uint32_t cp)
{
    uint8_t b = unicode_to_cp437(static_cast<char32_t>(cp));
    return b == '?' && cp != '?' ? -1 : b;
}

// UTF-8 name bytes to CP437; `lossy` is set when a character had no CP437
// form or the bytes were not UTF-8 (it then becomes '_').
std::string utf8_to_cp437(const std::string& s, bool& lossy)
{
    std::string out;
    out.reserve(s.size());
    lossy = false;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len != 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (d & 0x3F);
        }
        int b = ok ? cp437_of(cp) : -1;
        if (b < 0) {
            out += '_';
            lossy = true;
            i += ok ? len : 1;
        } else {
            out += static_cast<char>(b);
            i += len;
        }
    }
    return out;
}

std::string cp437_to_utf8(const std::string& s)
{
    std::string out;
    ::cp437_to_utf8(s, out);
    return out;
}

// Upper case as DOS folds names: ASCII, and the accented CP437 letters that
// have a capital in CP437.
unsigned char dos_upper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x81: return 0x9A;
    case 0x82: return 0x90;
    case 0x84: return 0x8E;
    case 0x86: return 0x8F;
    case 0x87: return 0x80;
    case 0x91: return 0x92;
    case 0x94: return 0x99;
    case 0xA4: return 0xA5;
    default: return c;
    }
}

std::string dos_upper(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(dos_upper(static_cast<unsigned char>(c)));
    return out;
}

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Characters DOS allows in an 8.3 name besides letters, digits and bytes
// above 0x7F.
bool dos_name_char(unsigned char c)
{
    if (c >= 0x80)
        return true;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// A CP437 name, already upper-cased, that DOS would accept as it is.
bool valid_83(const std::string& up)
{
    if (up.empty() || up[0] == '.')
        return false;
    std::size_t dot = up.find('.');
    std::string base = up.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : up.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    if (dot != std::string::npos && ext.empty())
        return false;  // a trailing dot is not part of a DOS name
    for (char c : base)
        if (!dos_name_char(static_cast<unsigned char>(c)))
            return false;
    for (char c : ext)
        if (!dos_name_char(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The basis and extension of a VFAT-style alias.
void alias_parts(const std::string& up, std::string& base, std::string& ext)
{
    std::size_t start = 0;
    while (start < up.size() && (up[start] == '.' || up[start] == ' '))
        ++start;
    std::string body = up.substr(start);
    std::size_t last_dot = body.rfind('.');
    std::string b = last_dot == std::string::npos ? body : body.substr(0, last_dot);
    std::string e = last_dot == std::string::npos ? "" : body.substr(last_dot + 1);
    auto clean = [](const std::string& in, std::size_t limit) {
        std::string out;
        for (char ch : in) {
            if (out.size() >= limit)
                break;
            unsigned char c = static_cast<unsigned char>(ch);
            if (c == ' ' || c == '.')
                continue;
            out += dos_name_char(c) ? ch : '_';
        }
        return out;
    };
    base = clean(b, 8);
    ext = clean(e, 3);
    if (base.empty())
        base = "_";
}

// The short names of sorted real names, and each real name in CP437 upper
// case (what case-insensitive lookups compare).
void compute_short_names(const std::vector<std::string>& sorted_names, std::vector<std::string>& shorts,
                         std::vector<std::string>& upper)
{
    const std::size_t n = sorted_names.size();
    shorts.assign(n, std::string());
    upper.assign(n, std::string());
    std::vector<bool> need_alias(n, false);

    // Valid 8.3 names first, so an alias never takes a real name's place.
    std::unordered_set<std::string> taken;
    taken.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        bool lossy = false;
        upper[i] = dos_upper(utf8_to_cp437(sorted_names[i], lossy));
        if (!lossy && valid_83(upper[i]) && taken.insert(upper[i]).second) {
            shorts[i] = upper[i];
            continue;
        }
        need_alias[i] = true;
    }
    // Aliases in sorted order; the next tail to try is remembered per basis,
    // so a directory of many similar long names costs no more than a few.
    std::unordered_map<std::string, unsigned> next_tail;
    for (std::size_t i = 0; i < n; ++i) {
        if (!need_alias[i])
            continue;
        std::string base, ext;
        alias_parts(upper[i], base, ext);
        unsigned& tail_number = next_tail[base + "." + ext];
        for (unsigned k = tail_number + 1;; ++k) {
            // Appended rather than "~" + number, which GCC 12 mistakes for
            // an overlapping copy in release builds.
            std::string tail(1, '~');
            tail += std::to_string(k);
            std::size_t keep = tail.size() >= 8 ? 0 : std::min(base.size(), 8 - tail.size());
            std::string candidate = base.substr(0, keep) + tail;
            if (!ext.empty())
                candidate += "." + ext;
            if (taken.insert(candidate).second) {
                shorts[i] = std::move(candidate);
                tail_number = k;
                break;
            }
        }
    }
}

// ---- drives ------------------------------------------------------------

const std::string& start_directory()
{
    static const std::string dir = [] {
        char buf[4096];
        return std::string(getcwd(buf, sizeof buf) ? buf : ".");
    }();
    return dir;
}

// Touch the start directory while the program is young.
[[maybe_unused]] const bool start_directory_taken = (start_directory(), true);

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// ---- directory listings -------------------------------------------------

using Listing = DosListing;
using Named = DosListingEntry;

struct CacheSlot {
    std::string dir;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec ctime{};
    std::shared_ptr<const Listing> listing;
    uint64_t used = 0;
};

constexpr std::size_t CACHE_SLOTS = 32;
// A listing is kept only when the directory's change time lies this far in
// the past, so that a change in the same clock tick cannot hide behind an
// unchanged time stamp.
constexpr int64_t RACY_NS = 100'000'000;

std::vector<CacheSlot>& cache()
{
    static std::vector<CacheSlot> slots;
    return slots;
}

// Directory path to slot number.
std::unordered_map<std::string, std::size_t>& cache_index()
{
    static std::unordered_map<std::string, std::size_t> index;
    return index;
}

void forget_listings()
{
    cache().clear();
    cache_index().clear();
}
uint64_t cache_clock = 0;

std::string fault_dir;
int fault_errno = 0;
AttributeSource attribute_source = nullptr;
FatAttributeQuery fat_attribute_query = nullptr;
std::string label_directory = "/dev/disk/by-label";

int64_t ns_of(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool same_time(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The sorted entries of a host directory with their short names, or null with
// errno set.
std::shared_ptr<const Listing> list_directory(const std::string& dir, struct stat* status = nullptr)
{
    const std::string& d = dir.empty() ? std::string(".") : dir;
    if (!fault_dir.empty() && d == fault_dir) {
        errno = fault_errno;
        return nullptr;
    }
    struct stat local {};
    struct stat& st = status ? *status : local;
    if (::stat(d.c_str(), &st) != 0)
        return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    auto& slots = cache();
    auto found = cache_index().find(d);
    if (found != cache_index().end()) {
        CacheSlot& slot = slots[found->second];
        if (slot.dev == st.st_dev && slot.ino == st.st_ino && same_time(slot.mtime, st.st_mtim)
            && same_time(slot.ctime, st.st_ctim)) {
            slot.used = ++cache_clock;
            return slot.listing;
        }
    }

    DIR* h = ::opendir(d.c_str());
    if (!h)
        return nullptr;
    auto listing = std::make_shared<Listing>();
    errno = 0;
    while (dirent* e = ::readdir(h)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // The label file and its replacement in the making are the volume
        // entry, not files: they take no short name from a file either.
        if (std::strcmp(e->d_name, LABEL_FILE_NAME) == 0 || std::strcmp(e->d_name, LABEL_TEMP_NAME) == 0)
            continue;
        listing->entries.push_back(Named{e->d_name, {}, {}, e->d_type});
        errno = 0;
    }
    int read_errno = errno;
    ::closedir(h);
    if (read_errno != 0) {
        errno = read_errno;
        return nullptr;
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const Named& a, const Named& b) { return a.name < b.name; });
    std::vector<std::string> names;
    names.reserve(listing->entries.size());
    for (const auto& e : listing->entries)
        names.push_back(e.name);
    std::vector<std::string> shorts, folded;
    compute_short_names(names, shorts, folded);
    for (std::size_t i = 0; i < shorts.size(); ++i) {
        listing->entries[i].shortName = std::move(shorts[i]);
        listing->entries[i].folded = std::move(folded[i]);
    }

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t newest = std::max(ns_of(st.st_mtim), ns_of(st.st_ctim));
    if (ns_of(now) - newest > RACY_NS) {
        CacheSlot* victim = nullptr;
        if (slots.size() < CACHE_SLOTS) {
            slots.emplace_back();
            victim = &slots.back();
        } else {
            victim = &*std::min_element(slots.begin(), slots.end(),
                                        [](const CacheSlot& a, const CacheSlot& b) { return a.used < b.used; });
        }
        auto& index = cache_index();
        if (!victim->dir.empty())
            index.erase(victim->dir);
        index[d] = static_cast<std::size_t>(victim - slots.data());
        victim->dir = d;
        victim->dev = st.st_dev;
        victim->ino = st.st_ino;
        victim->mtime = st.st_mtim;
        victim->ctime = st.st_ctim;
        victim->listing = listing;
        victim->used = ++cache_clock;
    }
    return listing;
}

// Whether the filesystem of a directory is FAT (vfat or msdos), remembered
// per device.
bool is_fat_filesystem(int dir_fd, uint64_t device)
{
    static std::vector<std::pair<uint64_t, bool>> known;
    for (const auto& k : known)
        if (k.first == device)
            return k.second;
    struct statfs fs {};
    bool fat = ::fstatfs(dir_fd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
    if (known.size() < 64)
        known.emplace_back(device, fat);
    return fat;
}

// The FAT attribute byte the kernel keeps for an entry of a vfat or msdos
// mount; false when it gives none (the entry then keeps the attributes its
// name and mode give).
bool fat_attributes(int dir_fd, const std::string& dir, const std::string& name, bool is_dir, uint32_t& fat)
{
    if (fat_attribute_query)
        return fat_attribute_query(join(dir, name), fat);
    int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (is_dir ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &fat) == 0;
    ::close(fd);
    return ok;
}

// Finds a component in a host directory: real name exactly, then the real
// name case-insensitively, then the short name. Empty when not found.
std::string find_component(const std::string& dir, const std::string& comp)
{
    auto listing = list_directory(dir);
    if (!listing) {
        // A directory that cannot be listed may still be passed through.
        struct stat st {};
        return ::lstat(join(dir, comp).c_str(), &st) == 0 ? comp : std::string();
    }
    const auto& entries = listing->entries;
    auto exact = std::lower_bound(entries.begin(), entries.end(), comp,
                                  [](const DosListingEntry& e, const std::string& name) { return e.name < name; });
    if (exact != entries.end() && exact->name == comp)
        return comp;
    std::string want = dos_upper(comp);
    if (entries.size() <= 64) {
        for (const auto& e : entries)
            if (e.folded == want)
                return e.name;
        for (const auto& e : entries)
            if (e.shortName == want)
                return e.name;
        return {};
    }
    if (listing->byFolded.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            listing->byFolded.emplace(entries[i].folded, i);
            listing->byShort.emplace(entries[i].shortName, i);
        }
    }
    auto folded = listing->byFolded.find(want);
    if (folded != listing->byFolded.end())
        return entries[folded->second].name;
    auto alias = listing->byShort.find(want);
    if (alias != listing->byShort.end())
        return entries[alias->second].name;
    return {};
}

// The 11-byte FCB form of a name pattern or a name (blank padded; `*` fills
// its field with `?`).
std::string fcb_form(const std::string& name)
{
    std::string out(11, ' ');
    std::size_t dot = name.find('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto fill = [&](const std::string& part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (std::size_t k = i; k < width; ++k)
                    out[at + k] = '?';
                return;
            }
            out[at + i] = static_cast<char>(dos_upper(static_cast<unsigned char>(part[i])));
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

bool fcb_match(const std::string& pattern11, const std::string& name)
{
    if (pattern11.empty())
        return true;
    std::string n = fcb_form(name);
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern11[i] != '?' && pattern11[i] != n[i])
            return false;
    return true;
}

uint32_t clamp32(uint64_t v)
{
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// Write permission as the file's own mode bits give it to this process.
bool writable(const struct statx& sx)
{
    static const uid_t uid = geteuid();
    static const gid_t gid = getegid();
    if (sx.stx_uid == uid)
        return (sx.stx_mode & S_IWUSR) != 0;
    if (sx.stx_gid == gid)
        return (sx.stx_mode & S_IWGRP) != 0;
    return (sx.stx_mode & S_IWOTH) != 0;
}

bool is_drive_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The label text of a filesystem label or a label file: upper case, cut or
// padded to 11 characters. Empty when it is blank.
std::string label_text(const std::string& raw)
{
    std::string s;
    for (char ch : raw) {
        if (ch == '\n' || ch == '\r')
            break;
        unsigned char c = static_cast<unsigned char>(ch);
        s += c == 0xFF || c == 0x7F || c < 0x20 ? ' ' : static_cast<char>(dos_upper(c));
        if (s.size() == 11)
            break;
    }
    if (s.find_first_not_of(' ') == std::string::npos)
        return {};
    s.resize(11, ' ');
    return s;
}

// The filesystem label of the block device mounted on a directory, as udev
// lists it under /dev/disk/by-label. Empty when there is none.
std::string block_device_label(const std::string& dir)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, dir.c_str(), 0, STATX_BASIC_STATS, &sx) != 0)
        return {};
    if (!(sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) || !(sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return {};
    DIR* h = ::opendir(label_directory.c_str());
    if (!h)
        return {};
    std::string found;
    while (dirent* e = ::readdir(h)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat dev {};
        std::string link = join(label_directory, e->d_name);
        if (::stat(link.c_str(), &dev) != 0 || !S_ISBLK(dev.st_mode))
            continue;
        if (major(dev.st_rdev) != sx.stx_dev_major || minor(dev.st_rdev) != sx.stx_dev_minor)
            continue;
        // udev escapes blanks and slashes as \xHH.
        std::string name = e->d_name;
        std::string decoded;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                decoded += static_cast<char>(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
            } else
                decoded += name[i];
        }
        bool lossy = false;
        found = utf8_to_cp437(decoded, lossy);
        break;
    }
    ::closedir(h);
    return found;
}

// The label of the drive whose directory is `dir`: the filesystem label of a
// block device mounted there, else the first line of the label file. False
// with crit_error set on a device failure.
bool label_in_directory(const std::string& dir, VolumeLabel& label)
{
    label = VolumeLabel{};
    std::string block = block_device_label(dir);
    if (!block.empty()) {
        label.label = label_text(block);
        label.present = !label.label.empty();
        if (label.present)
            return true;
    }
    int fd = ::open(join(dir, LABEL_FILE_NAME).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EIO) {
            record_disk_error(errno, false);
            return false;
        }
        return true;  // no label file: no label
    }
    struct stat fst {};
    std::string raw;
    bool ok = true;
    if (::fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode)) {
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            record_disk_error(errno, false);
            ok = false;
        } else {
            raw.assign(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok)
        return false;
    label.label = label_text(raw);
    label.present = !label.label.empty();
    if (label.present)
        dos_date_time(fst.st_mtim.tv_sec, label.date, label.time);
    return true;
}

}  // namespace

// ---- drives --------------------------------------------------------------

std::string drive_directory(char letter)
{
    if (letter == 0)
        return ".";
    if (!is_drive_letter(letter))
        return {};
    char up = static_cast<char>(letter & ~0x20);
    std::string var = std::string("KTGDRIVE_") + up;
    const char* dir = std::getenv(var.c_str());
    if (dir && *dir)
        return dir;
    if (up == 'A')
        return start_directory();
    return {};
}

namespace {

// A drive whose directory has gone away is an unplugged stick: "Drive not
// ready", recorded as the critical-error trap would have.
bool drive_present(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    crit_error = CRIT_NOT_READY;
    return false;
}

}  // namespace

bool drive_known(char letter)
{
    return !drive_directory(letter).empty();
}

char path_drive(const std::string& dos_path)
{
    if (dos_path.size() >= 2 && dos_path[1] == ':' && is_drive_letter(dos_path[0]))
        return static_cast<char>(dos_path[0] & ~0x20);
    return 0;
}

std::string dos_current_directory(char letter)
{
    if (letter != 0)
        return "\\";
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// ---- paths ----------------------------------------------------------------

std::string host_path(const std::string& dos_path, bool /*for_create*/)
{
    char letter = path_drive(dos_path);
    std::string rest = letter ? dos_path.substr(2) : dos_path;
    std::string base;
    if (letter) {
        base = drive_directory(letter);
        if (base.empty())
            base = "/nonexistent-drive-" + std::string(1, letter);
    } else if (!rest.empty() && is_separator(rest[0])) {
        base = "/";
    }

    std::vector<std::string> comps;
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t j = i;
        while (j < rest.size() && !is_separator(rest[j]))
            ++j;
        if (j > i)
            comps.push_back(rest.substr(i, j - i));
        i = j + 1;
    }
    bool trailing = !rest.empty() && is_separator(rest.back());

    std::string cur = base;
    std::vector<std::size_t> marks;  // lengths of cur before each component (for ..)
    bool resolving = true;
    for (std::size_t k = 0; k < comps.size(); ++k) {
        const std::string& comp = comps[k];
        if (comp == ".")
            continue;
        if (comp == "..") {
            if (letter) {
                // Never above the drive's root.
                if (!marks.empty()) {
                    cur.resize(marks.back());
                    marks.pop_back();
                }
            } else {
                cur = join(cur, "..");
            }
            continue;
        }
        std::string real;
        if (resolving)
            real = find_component(cur, comp);
        if (real.empty()) {
            // Not there: the rest keeps the name as given (a new file is
            // created under it).
            resolving = false;
            real = cp437_to_utf8(comp);
        }
        marks.push_back(cur.size());
        cur = join(cur, real);
    }
    if (cur.empty())
        cur = ".";
    if (trailing && cur.back() != '/')
        cur += '/';
    return cur;
}

// ---- short names and patterns ----------------------------------------------

std::vector<std::string> short_names(const std::vector<std::string>& sorted_names)
{
    std::vector<std::string> shorts, folded;
    compute_short_names(sorted_names, shorts, folded);
    return shorts;
}

bool dos_pattern_match(const std::string& pattern, const std::string& short_name)
{
    return fcb_match(fcb_form(pattern), short_name);
}

void dos_date_time(int64_t seconds, uint16_t& date, uint16_t& time)
{
    time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    const bool known = localtime_r(&t, &tm) != nullptr;
    // A time too far off for the calendar lies beyond whichever end it is
    // nearer to.
    if ((!known && seconds < 0) || (known && tm.tm_year < 1980 - 1900)) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (!known || tm.tm_year > 2107 - 1900) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<uint16_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

void set_attribute_source(AttributeSource source)
{
    attribute_source = source;
}

void set_fat_attribute_query(FatAttributeQuery query)
{
    fat_attribute_query = query;
}

void set_label_directory(const std::string& dir)
{
    label_directory = dir.empty() ? std::string("/dev/disk/by-label") : dir;
}

void set_directory_fault(const std::string& host_dir, int error)
{
    fault_dir = error ? host_dir : std::string();
    fault_errno = error;
    forget_listings();
}

// ---- directory search --------------------------------------------------------

DosSearch::~DosSearch()
{
    close_directory();
}

void DosSearch::close_directory()
{
    if (dirFd_ >= 0)
        ::close(dirFd_);
    dirFd_ = -1;
}

int DosSearch::first(const std::string& pattern, uint8_t attrib, bool directories_only)
{
    close_directory();
    listing_.reset();
    next_ = 0;
    attrib_ = attrib;
    directoriesOnly_ = directories_only;
    labelPending_ = false;
    onlyLabel_ = attrib == DOS_ATTR_VOLUME;
    fatAttributes_ = false;

    char letter = path_drive(pattern);
    std::string rest = letter ? pattern.substr(2) : pattern;
    std::size_t sep = rest.find_last_of("\\/");
    std::string dir_part = sep == std::string::npos ? "" : rest.substr(0, sep + 1);
    std::string name_part = sep == std::string::npos ? rest : rest.substr(sep + 1);
    namePattern_ = name_part.empty() ? std::string() : fcb_form(name_part);
    nameWanted_ = name_part.find_first_of("*?") == std::string::npos ? dos_upper(name_part) : std::string();

    std::string drive_dir;
    if (letter) {
        drive_dir = drive_directory(letter);
        if (drive_dir.empty())
            return SEARCH_BAD_DRIVE;
    }
    bool drive_root = dir_part.empty() || dir_part == "\\" || dir_part == "/";
    dir_ = host_path((letter ? std::string(1, letter) + ":" : std::string()) + dir_part, false);
    while (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    if (dir_.empty())
        dir_ = ".";

    struct stat dir_status {};
    listing_ = list_directory(dir_, &dir_status);
    if (!listing_) {
        int e = errno;
        if (letter && !drive_present(drive_dir))
            return SEARCH_DISK_ERROR;
        if (e == EACCES || e == EPERM)
            return SEARCH_UNREADABLE;
        if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG || e == ELOOP)
            return SEARCH_NO_PATH;
        record_disk_error(e, false);
        return SEARCH_DISK_ERROR;
    }
    device_ = dir_status.st_dev;
    // Entries are looked at relative to the directory: one lookup each, as
    // find does.
    dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
        int e = errno;
        listing_.reset();
        if (e == EACCES || e == EPERM)
            return SEARCH_UNREADABLE;
        record_disk_error(e, false);
        return SEARCH_DISK_ERROR;
    }
    fatAttributes_ = fat_attribute_query != nullptr || is_fat_filesystem(dirFd_, device_);
    labelPending_ = (attrib & DOS_ATTR_VOLUME) && drive_root;
    return SEARCH_OK;
}

bool DosSearch::next(DosDirEntry& entry)
{
    if (labelPending_) {
        labelPending_ = false;
        VolumeLabel vl;
        if (!label_in_directory(dir_, vl))
            return false;
        if (vl.present) {
            entry = DosDirEntry{};
            entry.name = LABEL_FILE_NAME;
            entry.shortName = vl.label;
            entry.attrib = DOS_ATTR_VOLUME;
            entry.date = vl.date;
            entry.time = vl.time;
            return true;
        }
    }
    if (onlyLabel_ || !listing_)
        return false;

    const auto& entries = listing_->entries;
    while (next_ < entries.size()) {
        const DosListingEntry& c = entries[next_++];
        if (!namePattern_.empty() && !fcb_match(namePattern_, c.shortName)
            && (nameWanted_.empty() || c.folded != nameWanted_))
            continue;
        // Spare the status call of entries that cannot be wanted.
        if (c.type == DT_DIR && !(attrib_ & DOS_ATTR_DIRECTORY))
            continue;
        if (directoriesOnly_ && c.type != DT_DIR && c.type != DT_UNKNOWN)
            continue;  // links too: never through a link to a directory
        if (c.type != DT_DIR && c.type != DT_REG && c.type != DT_LNK && c.type != DT_UNKNOWN)
            continue;
        bool hidden = c.name[0] == '.';
        if (hidden && !(attrib_ & DOS_ATTR_HIDDEN) && !fatAttributes_)
            continue;

        struct statx sx {};
        int flags = c.type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::statx(dirFd_, c.name.c_str(), flags, STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_MTIME | STATX_SIZE,
                    &sx)
            != 0) {
            int e = errno;
            if (e == EIO) {
                record_disk_error(e, false);
                return false;
            }
            continue;  // gone, a broken link, or not ours to see
        }
        bool is_dir = S_ISDIR(sx.stx_mode);
        if (!is_dir && !S_ISREG(sx.stx_mode))
            continue;
        if (directoriesOnly_ && !is_dir)
            continue;
        if (is_dir) {
            if (c.type == DT_LNK || !(attrib_ & DOS_ATTR_DIRECTORY))
                continue;  // never through a link to a directory
            if (makedev(sx.stx_dev_major, sx.stx_dev_minor) != device_)
                continue;  // another filesystem mounted here
            if ((sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
                continue;
        }

        uint8_t attr = DOS_ATTR_ARCHIVE;
        if (is_dir)
            attr |= DOS_ATTR_DIRECTORY;
        if (hidden)
            attr |= DOS_ATTR_HIDDEN;
        if (!writable(sx))
            attr |= DOS_ATTR_READONLY;
        if (fatAttributes_) {
            uint32_t fat = 0;
            if (fat_attributes(dirFd_, dir_, c.name, is_dir, fat))
                attr = static_cast<uint8_t>((fat & 0x27) | (is_dir ? DOS_ATTR_DIRECTORY : 0));
        }
        if (attribute_source)
            attr = attribute_source(join(dir_, c.name), attr);
        uint8_t special = attr & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY);
        if (special & ~attrib_)
            continue;

        entry.name = c.name;
        entry.shortName = c.shortName;
        entry.attrib = attr;
        entry.size = is_dir ? 0 : clamp32(sx.stx_size);
        dos_date_time(sx.stx_mtime.tv_sec, entry.date, entry.time);
        return true;
    }
    return false;
}

// ---- free space --------------------------------------------------------------

int disk_free_space(char letter, DiskSpace& space)
{
    space = DiskSpace{};
    std::string dir = drive_directory(letter);
    if (dir.empty())
        return SPACE_BAD_DRIVE;
    if (!drive_present(dir))
        return SPACE_DISK_ERROR;
    struct statvfs vfs {};
    if (::statvfs(dir.c_str(), &vfs) != 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            crit_error = CRIT_NOT_READY;
        else
            record_disk_error(e, false);
        return SPACE_DISK_ERROR;
    }
    space.bytesPerSector = 512;
    if (vfs.f_blocks == 0) {
        space.sectorsPerCluster = 1;
        space.totalClusters = 65535;
        space.freeClusters = 0;
        space.totalBytes = 65535u * 512u;
        space.freeBytes = 0;
        space.noSize = true;
        return SPACE_OK;
    }
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    uint64_t total = unit * static_cast<uint64_t>(vfs.f_blocks);
    uint64_t avail = unit * static_cast<uint64_t>(vfs.f_bavail);
    uint64_t cluster = std::max<uint64_t>(512, unit);
    space.sectorsPerCluster = static_cast<uint32_t>(cluster / 512);
    space.totalClusters = clamp32(total / cluster);
    space.freeClusters = clamp32(avail / cluster);
    space.totalBytes = clamp32(total);
    space.freeBytes = clamp32(avail);
    return SPACE_OK;
}

void disk_reset()
{
    // A disk may have been changed: nothing remembered of its directories
    // may be trusted any longer.
    forget_listings();
}

// ---- volume labels --------------------------------------------------------------

bool read_volume_label(char letter, VolumeLabel& label)
{
    label = VolumeLabel{};
    std::string dir = drive_directory(letter);
    if (dir.empty())
        return false;
    if (!drive_present(dir))
        return false;
    return label_in_directory(dir, label);
}

bool write_volume_label(char letter, const std::string& text)
{
    std::string dir = drive_directory(letter);
    if (dir.empty())
        return false;
    if (!drive_present(dir))
        return false;
    // The filesystem's own label is what every read finds; a label file
    // beside it would never be seen, so writing one would only pretend.
    if (!block_device_label(dir).empty())
        return false;
    std::string line = text.substr(0, 11);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    line += '\n';
    // Written beside and renamed over, so a failed write leaves the old label.
    std::string final_path = join(dir, LABEL_FILE_NAME);
    std::string temp_path = join(dir, LABEL_TEMP_NAME);
    // The stick is outside data: whatever stands under the temporary name
    // (a link to one of the user's files, say) is removed, never written
    // through.
    ::unlink(temp_path.c_str());
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        record_disk_error(errno, true);
        return false;
    }
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(temp_path.c_str(), final_path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(temp_path.c_str());
        record_disk_error(e, true);
    }
    return ok;
}
