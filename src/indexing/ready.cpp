/*
 * Checks that a drive answers, and reads, shows and writes its volume label. Readychk probes the
 * drive through its free space and lets the user retry or give up; label_disk and write_label go
 * through it before they touch the label. read_label also leaves the label's date and time in two
 * shared variables, which its next call overwrites.
 */
#include "indexing/ready.h"

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "indexing/scan.h"
#include "platform/critical.h"
#include "platform/dosfs.h"

uint16_t volume_date = 0;
uint16_t volume_time = 0;
ReadyKeyHook readychk_key_hook = nullptr;

namespace {

// Indexed by error number minus one, so the order matters: number 3 gives "Drive not ready".
const char* const ERROR_TEXTS[18] = {
    "Write protect",
    "Unknown unit",
    "Drive not ready",
    "Unknown command",
    "CRC",
    "Bad request",
    "Seek",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper (\?\?\?)",
    "Write fault",
    "Read fault",
    "General failure",
    "Unknown",
    "Unknown",
    "Invalid disk change",
    "FCB unavailable",
    "Sharing buffer overflow",
};

// Cuts or pads to the fixed label width, so "GAMES" gets six trailing blanks to make 11
// characters.
std::string padded_label(const std::string& text)
{
    std::string s = text;
    clean_line(s);
    if (s.size() > VOLUME_NAME_LENGTH)
        s.resize(VOLUME_NAME_LENGTH);
    s.resize(VOLUME_NAME_LENGTH, ' ');
    return s;
}

std::string drive_name(char letter)
{
    return letter ? std::string(1, letter) + ":" : std::string("current directory");
}

}  // namespace

const char* disk_error_text(int error_number)
{
    // Zero and negative numbers also become 15, which keeps the index within 0..17.
    if (error_number < 1)
        error_number = 15;
    if (error_number > 18)
        error_number = 15;
    return ERROR_TEXTS[error_number - 1];
}

int Readychk(const char* path)
{
    disk_reset();
    const char letter = path_drive(path ? path : "");
    for (;;) {
        arm_error_trap();
        DiskSpace space;
        int status = disk_free_space(letter, space);
        disarm_error_trap();
        // A letter with no directory behind it cannot be cured by a retry, so no question is
        // asked.
        if (status == SPACE_BAD_DRIVE) {
            show_message(std::string("Readychk: Invalid drive mode letter ") + (letter ? letter : '?') + ":");
            return 1;
        }
        if (status == SPACE_OK)
            break;
        put_text("Error reading drive " + drive_name(letter) + ", is disk properly inserted?\n");
        put_text("Hit Y to retry, N to cancel operation: ");
        int answer = 0;
        // Other keys only repeat the question; the drive is probed again after Y alone.
        for (;;) {
            KeyCode key = get_key();
            if (readychk_key_hook)
                readychk_key_hook(key);
            if (key == 'y' || key == 'Y') {
                answer = 'Y';
                break;
            }
            if (key == 'n' || key == 'N') {
                answer = 'N';
                break;
            }
            put_text("\nY or N answer required: ");
        }
        put_text("\n");
        if (answer == 'N')
            return 1;
    }
    // The disk may have been swapped during the retries, so listings are forgotten once more.
    disk_reset();
    return 0;
}

bool read_label(const char* drive_path, int mode, std::string& label)
{
    // Cleared before the read, so a failure or an unlabeled disk cannot leave the previous label's
    // stamp behind.
    volume_date = 0;
    volume_time = 0;
    VolumeLabel vl;
    if (!read_volume_label(path_drive(drive_path ? drive_path : ""), vl))
        return false;  // the caller reports a disk error
    if (mode == 2) {
        prepare_listing_screen();  // the label heads the listing that follows
        if (vl.present)
            put_text("Volume label is " + vl.label + "\n");
        else
            put_line("Volume is not labeled");
        // False is no failure here: the result is already on the screen and no label is handed
        // back.
        return false;
    }
    if (!vl.present)
        return false;
    label = padded_label(vl.label);
    volume_date = vl.date;
    volume_time = vl.time;
    return true;
}

bool write_label(const char* drive_root, std::string& new_name)
{
    put_text("\nEnter desired volume name: ");
    HeapString typed = getname(VOLUME_NAME_LENGTH, true);
    if (!typed.present() || typed.length() == 0)
        return false;
    std::string name = padded_label(typed.get());
    if (Readychk(drive_root) != 0)
        return false;
    std::string current;
    // Decides only the wording of the messages below; the write goes ahead either way.
    bool had_label = read_label(drive_root, 0, current);
    if (!write_volume_label(path_drive(drive_root), name)) {
        show_message(had_label ? "Unable to change volume name" : "Unable to write volume name");
        return false;
    }
    if (had_label)
        put_text("Volume label changed to " + name + "\n");
    else
        put_text("New volume label " + name + " written\n");
    // Set only after a successful write; the false returns leave the caller's string untouched.
    new_name = name;
    return true;
}

void label_disk()
{
    const std::string root = drive_root(settings.labelingDrive);
    if (Readychk(root.c_str()) != 0)
        return;
    std::string label;
    if (read_label(root.c_str(), 0, label))
        put_text("\nVolume name: " + label);
    else
        put_text("\nDisk is not labeled");
    std::string written;
    write_label(root.c_str(), written);
}
