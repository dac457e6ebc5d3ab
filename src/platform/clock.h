#pragma once

// The local clock. Tests (and scripted runs, through the environment
// variable KTGCLOCK="YYYY-MM-DD HH:MM:SS") can set it: the set time then
// runs on from the moment it was set, so waits on the seconds still end.

#include <cstdint>

struct LocalTime {
    int year = 1980;   // full year
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;   // 0 = Sunday
};

LocalTime clock_now();
// From now on the clock reads `start` and runs on in real time.
void clock_set(const LocalTime& start);
// Back to the system clock.
void clock_reset();
// Reads KTGCLOCK when set (the first call of clock_now does it too).
void clock_from_environment();
// Sleeps for the given milliseconds (waits of the console).
void clock_sleep_ms(int ms);
// Milliseconds from an arbitrary start, for timeouts.
int64_t clock_monotonic_ms();
