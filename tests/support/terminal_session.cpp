#include "support/terminal_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "support/console_run.h"

namespace {

int g_sessions = 0;

std::string command_output(const std::string& cmd)
{
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace

TerminalSession::TerminalSession()
    : socket_("ktg-term-" + std::to_string(::getpid()) + "-" + std::to_string(++g_sessions))
{
}

TerminalSession::~TerminalSession()
{
    std::system((base() + " kill-server 2>/dev/null").c_str());
}

bool TerminalSession::available()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

std::string TerminalSession::base() const
{
    return "tmux -L " + socket_ + " -f /dev/null";
}

bool TerminalSession::start(const std::string& dir, const std::string& command)
{
    return std::system((base() + " new-session -d -x 80 -y 25 -s t -c " + sh_quote(dir) + " " +
                        sh_quote(command) + " 2>&1")
                           .c_str())
           == 0;
}

void TerminalSession::keys(const std::string& keys)
{
    std::system((base() + " send-keys -t t " + keys).c_str());
}

std::string TerminalSession::screen(bool with_attributes)
{
    return command_output(base() + " capture-pane -p " + (with_attributes ? "-e " : "") + "-t t");
}

int TerminalSession::cursor_x()
{
    return std::atoi(command_output(base() + " display -p -t t '#{cursor_x}'").c_str());
}

int TerminalSession::cursor_y()
{
    return std::atoi(command_output(base() + " display -p -t t '#{cursor_y}'").c_str());
}

std::string TerminalSession::row_with(const std::string& text)
{
    std::string s = screen();
    std::size_t at = s.find(text);
    if (at == std::string::npos)
        return std::string();
    std::size_t start = s.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return s.substr(start, s.find('\n', at) - start);
}

void TerminalSession::resize(int columns, int rows)
{
    std::system((base() + " resize-window -t t -x " + std::to_string(columns) + " -y " +
                 std::to_string(rows))
                    .c_str());
}

bool TerminalSession::wait_until(const std::function<bool()>& ready, int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool TerminalSession::wait_for(const std::string& text, int seconds)
{
    return wait_until([&] { return screen().find(text) != std::string::npos; }, seconds);
}

bool TerminalSession::wait_for_cursor_x(int x, int seconds)
{
    return wait_until([&] { return cursor_x() == x; }, seconds);
}
