#pragma once

#include <string>

// A full-screen run of a program in a private tmux server of 80x25 cells,
// for tests of the disk layer's screens. The server goes with the object.
class DisksTmux {
public:
    // Whether tmux can be used at all.
    static bool available();
    // Starts `command` (a /bin/sh command line) in the session.
    explicit DisksTmux(const std::string& command);
    ~DisksTmux();
    DisksTmux(const DisksTmux&) = delete;
    DisksTmux& operator=(const DisksTmux&) = delete;

    // The visible text of the pane.
    std::string screen() const;
    // tmux send-keys arguments (key names or literal text).
    void send(const std::string& keys) const;
    // Waits up to fifteen seconds for the text; answers a start-up "hit any
    // key" on the way when `answer_messages`.
    bool wait_for(const std::string& text, bool answer_messages = false) const;

private:
    std::string tmux_;
};

// Single-quotes a text for /bin/sh.
std::string disks_quoted(const std::string& text);
// The standard output of a shell command.
std::string disks_command_output(const std::string& command);
