// The indexing run and the statistics screen of katalogr on a real
// terminal: tmux at 80x25, keys by send-keys, the screen read back with
// capture-pane.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/console_run.h"
#include "support/disks_tree.h"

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

class Terminal {
public:
    Terminal() : socket_("ktg-maint-" + std::to_string(getpid())) {}
    ~Terminal() { std::system((base() + " kill-server 2>/dev/null").c_str()); }

    std::string base() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    bool start(const std::string& dir, const std::string& command)
    {
        std::string cmd = base() + " new-session -d -x 80 -y 25 -s t -c " + sh_quote(dir) + " " +
                          sh_quote(command) + " 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    void keys(const std::string& k) { std::system((base() + " send-keys -t t " + k).c_str()); }
    std::string screen() { return capture(base() + " capture-pane -p -t t"); }
    // Waits for `text`, answering "hit any key" messages on the way.
    bool wait_for(const std::string& text, int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::string s = screen();
            if (s.find(text) != std::string::npos)
                return true;
            if (s.find("hit any key") != std::string::npos)
                keys("Enter");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string socket_;
};

TEST(FullScreenIndexing, IndexesADiskAndShowsTheStatistics)
{
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("run");
    tree.file("work/.katalogr-label", "WORK\n", 820000000);
    tree.file("work/DOCS/README.TXT", "read me", 800000000);
    tree.file("work/COMMAND.COM", "MZ", 800000000);

    Terminal term;
    std::string command = "env KTGDRIVE_A=" + sh_quote(tree.path("work")) +
                          " KTGCLOCK='2024-05-01 10:00:00' TERM=xterm " + std::string(KTG_BIN_DIR) +
                          "/katalogr '*' '*'";
    ASSERT_TRUE(term.start(tree.path("run"), command));
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    term.keys("A");
    ASSERT_TRUE(term.wait_for("Katalogr Indexing Menu")) << term.screen();
    term.keys("I");
    ASSERT_TRUE(term.wait_for("Hit space bar to read next disk from drive A")) << term.screen();
    term.keys("Space");
    ASSERT_TRUE(term.wait_for("Volume name: WORK")) << term.screen();
    EXPECT_NE(term.screen().find("Indexing..."), std::string::npos);
    term.keys("N");
    term.keys("R");
    ASSERT_TRUE(term.wait_for("Katalogr Main Menu")) << term.screen();
    term.keys("D");
    ASSERT_TRUE(term.wait_for("disks          (")) << term.screen();
    std::string screen = term.screen();
    EXPECT_NE(screen.find("         4  files          ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("         2  subdirectories ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("         1  disks          ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("Current database name: "), std::string::npos) << screen;
    // Quit, unsaved: the warning and the question, answered Yes.
    term.keys("Q");
    ASSERT_TRUE(term.wait_for("Return to DOS?")) << term.screen();
    term.keys("Y");
}

}  // namespace
