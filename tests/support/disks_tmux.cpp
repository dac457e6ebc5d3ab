/*
 * Drives a program in a detached tmux terminal, for tests that need a real screen. The constructor
 * starts it, send types keys, screen and wait_for read the display, and the destructor ends the
 * server.
 */
#include "support/disks_tmux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {
int session_number = 0;
}

std::string disks_quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string disks_command_output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool DisksTmux::available()
{
    return std::system("command -v tmux > /dev/null 2>&1") == 0;
}

DisksTmux::DisksTmux(const std::string& command)
{
    // Process id and counter give each object its own tmux server, so kill-server ends no other
    // session.
    tmux_ = "tmux -L ktg-disks-" + std::to_string(::getpid()) + "-" + std::to_string(++session_number) + " ";
    std::string start = tmux_ + "new-session -d -x 80 -y 25 " + disks_quoted(command);
    std::system(start.c_str());
}

DisksTmux::~DisksTmux()
{
    std::system((tmux_ + "kill-server > /dev/null 2>&1").c_str());
}

std::string DisksTmux::screen() const
{
    return disks_command_output(tmux_ + "capture-pane -p");
}

void DisksTmux::send(const std::string& keys) const
{
    // The keys reach the shell unquoted, so "Down Enter" sends two keys; characters special to the
    // shell must be quoted by the caller.
    std::system((tmux_ + "send-keys " + keys).c_str());
}

bool DisksTmux::wait_for(const std::string& text, bool answer_messages) const
{
    // 150 rounds of 100 ms wait at least 15 seconds before giving up. The text is looked for
    // before any answer is sent, so an awaited message stays on screen.
    for (int i = 0; i < 150; ++i) {
        std::string now = screen();
        if (now.find(text) != std::string::npos)
            return true;
        if (answer_messages && now.find("any key") != std::string::npos)
            send("Space");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
