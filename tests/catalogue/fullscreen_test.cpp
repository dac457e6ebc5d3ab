#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/console_run.h"

// katalogr on a real terminal: tmux at 80x25, keys by send-keys, the screen
// read back with capture-pane.

namespace {

std::string capture(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

class Tmux {
public:
    Tmux() : socket_("ktg-test-" + std::to_string(getpid())) {}
    ~Tmux() { std::system((base() + " kill-server 2>/dev/null").c_str()); }

    std::string base() const { return "tmux -L " + socket_ + " -f /dev/null"; }

    bool start(const std::string& dir, const std::string& command)
    {
        std::string cmd = base() + " new-session -d -x 80 -y 25 -s t -c " + sh_quote(dir) +
                          " " + sh_quote(command) + " 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    void keys(const std::string& k) { std::system((base() + " send-keys -t t " + k).c_str()); }
    std::string screen(bool with_attributes = false)
    {
        return capture(base() + " capture-pane -p " + (with_attributes ? "-e " : "") + "-t t");
    }
    // Waits until the screen shows `text`; false after the timeout.
    bool wait_for(const std::string& text, int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string socket_;
};

bool have_tmux()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(FullScreen, MainMenuInItsBoxAndQuitRestoresTheTerminal)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    std::string dir = make_temp_dir();
    Tmux tmux;
    std::string program = std::string(KTG_BIN_DIR) + "/katalogr";
    // After the run: its exit code and whether the terminal is back in its
    // line mode.
    std::string command = "env TERM=xterm-256color LANG=C.UTF-8 " + sh_quote(program) +
                          "; echo EXIT=$?; stty -a | grep -o -- '-\\?icanon' | sed 's/^/MODE=/'; sleep 60";
    ASSERT_TRUE(tmux.start(dir, command));
    // No configuration file yet: Enter answers the messages and takes the
    // database name offered, until the menu comes.
    bool menu = false;
    for (int i = 0; i < 200 && !menu; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string s = tmux.screen();
        menu = s.find("Katalogr Main Menu") != std::string::npos;
        if (!menu && (s.find("hit any key") != std::string::npos ||
                      s.find("database file name") != std::string::npos)) {
            tmux.keys("Enter");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    ASSERT_TRUE(menu) << tmux.screen();

    std::string screen = tmux.screen();
    std::size_t first_line_end = screen.find('\n');
    std::string top = screen.substr(0, first_line_end);
    EXPECT_NE(top.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << top;  // top left and line
    EXPECT_NE(top.find("\xE2\x95\x97"), std::string::npos) << top;              // top right
    std::size_t title = screen.find("Katalogr Main Menu");
    std::size_t line_start = screen.rfind('\n', title) + 1;
    EXPECT_EQ(screen.substr(line_start, 6), "   \xE2\x95\x91") << "title inside the box";
    EXPECT_NE(screen.find("\xE2\x95\x9A"), std::string::npos);  // bottom left

    // The selector bar (black on magenta) sits on the first item; hot letters
    // are bold.
    std::string styled = tmux.screen(true);
    std::size_t add = styled.find("Add or label disks");
    ASSERT_NE(add, std::string::npos);
    std::string before_add = styled.substr(add > 40 ? add - 40 : 0, add > 40 ? 40 : add);
    EXPECT_NE(before_add.find("45m"), std::string::npos) << before_add;
    std::size_t find = styled.find("ind by filename");
    ASSERT_NE(find, std::string::npos);
    std::string before_find = styled.substr(find - 20, 20);
    EXPECT_NE(before_find.find("\x1b[1m"), std::string::npos) << before_find;

    // Down moves the bar.
    tmux.keys("Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    styled = tmux.screen(true);
    find = styled.find("ind by filename");
    EXPECT_NE(styled.substr(find - 30, 30).find("45m"), std::string::npos);

    // A resized terminal gets the menu redrawn around its new centre.
    std::system((tmux.base() + " resize-window -t t -x 100 -y 30").c_str());
    bool moved = false;
    for (int i = 0; i < 50 && !moved; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        moved = tmux.screen().rfind(std::string(13, ' ') + "\xE2\x95\x94", 0) == 0;
    }
    EXPECT_TRUE(moved) << tmux.screen();
    std::system((tmux.base() + " resize-window -t t -x 80 -y 25").c_str());

    tmux.keys("Q");
    ASSERT_TRUE(tmux.wait_for("Return to DOS?")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("EXIT=")) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for("MODE=")) << tmux.screen();
    screen = tmux.screen();
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("MODE=icanon"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Katalogr Main Menu"), std::string::npos) << screen;
    remove_temp_dir(dir);
}
