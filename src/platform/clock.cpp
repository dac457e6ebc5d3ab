/*
 * Supplies local time, either from the system or from a set start that runs on. The state is
 * shared: clock_now consults the environment once, unless clock_set or clock_reset came first, and
 * then adds the elapsed steady time to the set start.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

bool g_set = false;
bool g_env_checked = false;
std::time_t g_set_time = 0;
std::chrono::steady_clock::time_point g_set_at;

LocalTime from_time(std::time_t t)
{
    // The C library counts years from 1900 and months from 0, so 95 and 0 become 1995 and January.
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.weekday = tm.tm_wday;
    return lt;
}

}  // namespace

void clock_set(const LocalTime& start)
{
    std::tm tm{};
    tm.tm_year = start.year - 1900;
    tm.tm_mon = start.month - 1;
    tm.tm_mday = start.day;
    tm.tm_hour = start.hour;
    tm.tm_min = start.minute;
    tm.tm_sec = start.second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    g_set_time = std::mktime(&tm);
    g_set_at = std::chrono::steady_clock::now();
    g_set = true;
    g_env_checked = true;
}

void clock_reset()
{
    g_set = false;
    // Keeps a later clock_now from bringing the environment's time back.
    g_env_checked = true;
}

void clock_from_environment()
{
    g_env_checked = true;
    const char* v = std::getenv("KTGCLOCK");
    if (!v || !*v)
        return;
    LocalTime lt;
    int n = std::sscanf(v, "%d-%d-%d %d:%d:%d", &lt.year, &lt.month, &lt.day, &lt.hour, &lt.minute,
                        &lt.second);
    // A date alone is enough: "1995-06-01" yields n = 3 and midnight, from the LocalTime defaults.
    if (n >= 3 && lt.year >= 1900 && lt.year < 10000 && lt.month >= 1 && lt.month <= 12 &&
        lt.day >= 1 && lt.day <= 31)
        clock_set(lt);
}

LocalTime clock_now()
{
    if (!g_env_checked)
        clock_from_environment();
    if (!g_set)
        return from_time(std::time(nullptr));
    auto elapsed = std::chrono::steady_clock::now() - g_set_at;
    // Whole seconds only: 2500 ms after a start of 10:00:00 the clock reads 10:00:02.
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return from_time(g_set_time + static_cast<std::time_t>(secs));
}

void clock_sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t clock_monotonic_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
