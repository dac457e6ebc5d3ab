/*
 * Keeps a single shared disk error number: each recorded failure overwrites the last, and errno
 * values without their own case become a general failure.
 */
#include "platform/critical.h"

#include <cerrno>

int crit_error = 0;

void record_disk_error(int errno_value, bool writing)
{
    switch (errno_value) {
    case EROFS:
        crit_error = CRIT_WRITE_PROTECT;
        break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        crit_error = CRIT_NOT_READY;
        break;
    case EIO:
        crit_error = writing ? CRIT_WRITE_FAULT : CRIT_READ_FAULT;
        break;
    default:
        crit_error = CRIT_GENERAL_FAILURE;
        break;
    }
}
