/*
 * Drives a program in a detached tmux session by running one tmux command line per action through
 * the shell. The socket name ties an object's commands to its own server, and start() has to
 * succeed before keys can be sent or the pane read. The waits are built on wait_until, which polls
 * the captured screen or the cursor. wait_answering also keeps the message rows it last saw, to
 * tell new messages from old ones.
 */
#include "support/terminal_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <map>
#include <utility>
#include <vector>
#include <unistd.h>

#include "support/console_run.h"

namespace {

// Counts the sessions of this process; with the process id it keeps two sockets from sharing a
// name.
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
    // The socket name selects a private server, and /dev/null as its configuration keeps the
    // user's own settings out.
    return "tmux -L " + socket_ + " -f /dev/null";
}

bool TerminalSession::start(const std::string& dir, const std::string& command)
{
    // The session is named t, the target that the other commands give with -t t.
    return std::system((base() + " new-session -d -x 80 -y 25 -s t -c " + sh_quote(dir) + " " +
                        sh_quote(command) + " 2>&1")
                           .c_str())
           == 0;
}

void TerminalSession::keys(const std::string& keys)
{
    // The keys reach the shell unquoted, so one string can carry several arguments; text with
    // spaces or shell characters must come already quoted.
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
    // The row starts after the line end before the match, or at 0 when the match is in the first
    // row.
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
        // Asked before the clock is looked at, so even a limit of 0 seconds gets one look.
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

bool TerminalSession::wait_answering(const std::string& text, int seconds, const std::string& answer)
{
    return wait_until(
        [&] {
            // The wanted text is looked for first, so no key is sent once it has arrived.
            std::string s = screen();
            if (s.find(text) != std::string::npos)
                return true;
            // The rows padded to the pane's width and put end to end, so a
            // message that wraps inside "any key" is still found.
            std::size_t width = static_cast<std::size_t>(
                std::atoi(command_output(base() + " display -p -t t '#{pane_width}'").c_str()));
            std::vector<std::string> rows;
            std::vector<std::size_t> starts;
            std::string cells;
            for (std::size_t from = 0; from < s.size();) {
                std::size_t end = s.find('\n', from);
                if (end == std::string::npos)
                    end = s.size();
                rows.push_back(s.substr(from, end - from));
                starts.push_back(cells.size());
                cells += rows.back();
                // tmux drops the blanks at a row's end. With a width of 80 and "any" in columns 76
                // to 78, the padding puts back the blank in column 79, and "any key" is found
                // across the two rows.
                if (rows.back().size() < width)
                    cells.append(width - rows.back().size(), ' ');
                from = end + 1;
            }
            std::map<std::string, int> now;
            // upper_bound gives the first row that starts after the match, so the one before it
            // holds the match: with starts 0, 80 and 160, a match at 156 belongs to row 1.
            for (std::size_t at = cells.find("any key"); at != std::string::npos; at = cells.find("any key", at + 1))
                ++now[rows[std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1]];
            // The program waits at one message at a time: one key a look.
            for (const auto& [row, count] : now)
                if (count > asked_[row]) {
                    keys(answer);
                    break;
                }
            // Replaced, not added to, so a row that has left the screen is forgotten and the same
            // text counts as new if it comes back.
            asked_ = std::move(now);
            return false;
        },
        seconds);
}
