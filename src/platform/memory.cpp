#include "platform/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int64_t g_test_free = -1;

// MemAvailable of /proc/meminfo in bytes, or -1.
int64_t system_available()
{
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return -1;
    char line[256];
    int64_t result = -1;
    while (std::fgets(line, sizeof line, f)) {
        long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
            result = static_cast<int64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return result;
}

// What the address-space limit still leaves, or -1 when there is no limit.
int64_t address_space_left()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long long pages = 0;
    int got = std::fscanf(f, "%lld", &pages);
    std::fclose(f);
    if (got != 1)
        return -1;
    int64_t used = static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE);
    int64_t left = static_cast<int64_t>(limit.rlim_cur) - used;
    return left < 0 ? 0 : left;
}

// Reading /proc costs more than cataloguing a file, and the scan and the
// readers ask after every record. A figure comfortably above any margin the
// program keeps is therefore reused for a short while; near the margin every
// call measures again.
constexpr int64_t REUSE_ABOVE = 32 << 20;
constexpr auto REUSE_FOR = std::chrono::milliseconds(20);
int64_t g_last_figure = -1;
std::chrono::steady_clock::time_point g_last_measured;

int64_t measure_free()
{
    int64_t best = system_available();
    int64_t as_left = address_space_left();
    if (as_left >= 0 && (best < 0 || as_left < best))
        best = as_left;
    if (best < 0)
        best = INT64_MAX;  // nothing to measure: behave as a machine with plenty
    return best;
}

}  // namespace

uint32_t free_memory()
{
    constexpr int64_t cap = 2147483647;
    if (g_test_free >= 0)
        return static_cast<uint32_t>(g_test_free < cap ? g_test_free : cap);
    auto now = std::chrono::steady_clock::now();
    if (g_last_figure < REUSE_ABOVE || now - g_last_measured >= REUSE_FOR) {
        g_last_figure = measure_free();
        g_last_measured = now;
    }
    return static_cast<uint32_t>(g_last_figure < cap ? g_last_figure : cap);
}

void set_free_memory_for_test(int64_t bytes)
{
    g_test_free = bytes;
    g_last_figure = -1;
}

uint64_t peak_resident_bytes()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    uint64_t result = 0;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "VmHWM: %llu kB", &kb) == 1) {
            result = static_cast<uint64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return result;
}
