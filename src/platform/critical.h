#pragma once

// The recorded disk error of the critical-error trap. Platform calls that meet
// a device failure store the DOS critical-error code plus one here; nothing
// ever prompts. 0 means no error since the trap was armed.
extern int crit_error;

// DOS critical-error codes plus one, as stored in crit_error.
enum : int {
    CRIT_WRITE_PROTECT = 1,
    CRIT_UNKNOWN_UNIT = 2,
    CRIT_NOT_READY = 3,
    CRIT_WRITE_FAULT = 11,
    CRIT_READ_FAULT = 12,
    CRIT_GENERAL_FAILURE = 13,
};

// Maps a failed call's errno to the DOS code the trap would have seen and
// records it. `writing` tells a write fault from a read fault.
void record_disk_error(int errno_value, bool writing);
