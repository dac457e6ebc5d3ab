#pragma once

#include <cstdint>
#include <string>

// Drive readiness and volume labels.

// The DOS date and time words of the volume label entry left by the last
// label read; both 0 when the disk has no label or it was not read.
extern uint16_t volume_date;
extern uint16_t volume_time;

// The text of a recorded disk error number (1..18; numbers above 18 are
// shown as number 15, "Unknown"). Callers add their own words, for example
// " error reading disk.".
const char* disk_error_text(int error_number);

// Whether the drive of `path` (the current drive when it has no letter and
// colon) is ready: 0 ready, 1 the user gave up or the drive does not exist.
// Asks "Hit Y to retry, N to cancel operation: " after a disk error.
int Readychk(const char* path);

// Test seam: sees every key read by the retry question before Readychk acts
// on it (a test "inserts the disk" there).
using ReadyKeyHook = void (*)(int key);
extern ReadyKeyHook readychk_key_hook;

// The label read. Mode 2 prints "Volume label is " + label, or "Volume is not
// labeled", and answers false. Other modes answer true with the label (11
// characters) when there is one, and set volume_date and volume_time. On a
// disk error it answers false with crit_error set (the caller reports it).
bool read_label(const char* drive_path, int mode, std::string& label);

// The label write on a drive root: asks "Enter desired volume name: ",
// writes it and answers true with the new 11-character name, or false when
// abandoned or failed (the message has been shown).
bool write_label(const char* drive_root, std::string& new_name);

// The "Label disk" command on the labeling drive.
void label_disk();
