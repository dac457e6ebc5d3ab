#pragma once

// The database merge utility: two catalogue database files streamed, record
// by record, into a third, the second one's disks, subdirectories and
// archive references renumbered after the first's.

// The whole program on an initialised console; answers the exit code
// (0 after "** Done **", 1 after a fatal error).
int ktgmerge_run(int argc, char** argv);

// Test seam: the banner pause of start-up (one to two seconds) is skipped.
void ktgmerge_skip_banner_pause(bool skip);
