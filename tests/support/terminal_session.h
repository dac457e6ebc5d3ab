#pragma once

// A program on a real terminal: a private tmux server with one 80x25 pane,
// keys sent with send-keys, the pane read back with capture-pane. Every
// check waits for the screen to reach the state it expects instead of
// sleeping a fixed time, so a loaded machine only makes a run slower.

#include <functional>
#include <map>
#include <string>

class TerminalSession {
public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    static bool available();

    // Runs the /bin/sh command line `command` in `dir`.
    bool start(const std::string& dir, const std::string& command);
    // tmux send-keys arguments (key names such as Enter, C-Left, or text).
    void keys(const std::string& keys);
    // The pane's text; with attributes, its SGR sequences too.
    std::string screen(bool with_attributes = false);
    int cursor_x();
    int cursor_y();
    // The pane row that holds `text`, or an empty string.
    std::string row_with(const std::string& text);
    void resize(int columns, int rows);

    // Polls until `ready` answers true; false after `seconds`.
    bool wait_until(const std::function<bool()>& ready, int seconds = 30);
    bool wait_for(const std::string& text, int seconds = 30);
    bool wait_for_cursor_x(int x, int seconds = 30);
    // As wait_for, answering each start-up message that waits for "any key"
    // with `answer` on the way. A message is answered once: one still on the
    // screen after its key (as in the scrolling stream) gets no second key,
    // which would land in the menu or prompt after it.
    bool wait_answering(const std::string& text, int seconds = 30, const std::string& answer = "Enter");

private:
    std::string base() const;
    std::string socket_;
    // The rows that held a message when last looked at, by their text: a
    // message is new when its row's text is there more often than then, so
    // one moved up by scrolling, or answered in an earlier wait, gets no
    // second key.
    std::map<std::string, int> asked_;
};
