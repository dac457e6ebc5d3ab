#pragma once

// Replacing a file safely: the new contents go to a temporary file in the
// same directory, are forced to the device, and only then take the final
// name by rename. A failure at any point leaves the old file as it was.

#include <string>

#include "platform/file.h"

class SafeWrite {
public:
    SafeWrite() = default;
    ~SafeWrite();  // an uncommitted write is abandoned: the temporary goes
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;

    // Creates the temporary file next to `dos_path`. False when it cannot be
    // created (crit_error tells a device failure from the rest).
    bool open(const std::string& dos_path);
    DosFile& file() { return file_; }
    // Flushes, forces to the device and closes the temporary (it keeps its
    // name). False on failure; the temporary is then removed.
    bool finish();
    // finish() when not done yet, then renames the temporary onto the final
    // name. False on any failure; the temporary is then removed.
    bool commit();
    // Drops the temporary file.
    void abandon();

    const std::string& temp_host_path() const { return temp_; }

private:
    DosFile file_;
    std::string target_;   // host path of the final name
    std::string temp_;     // host path of the temporary
    bool active_ = false;
    bool finished_ = false;
};

// Test seam: no file of this process may grow beyond `bytes` (writes past
// it fail as on a full disk); -1 lifts the limit again.
void limit_file_size_for_test(long bytes);
