// The full-screen method in a real terminal (tmux): the keyboard macro
// screen reached from the configuration menu, and saving from there.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/file.h"
#include "support/disks_tree.h"

namespace {

std::string capture(const std::string& cmd)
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

class Tmux {
public:
    explicit Tmux(const std::string& command)
        : socket_("ktgcfg" + std::to_string(::getpid()))
    {
        ok_ = std::system(("tmux -L " + socket_ + " new-session -d -x 80 -y 25 \"" + command + "\"").c_str()) == 0;
    }
    ~Tmux() { std::system(("tmux -L " + socket_ + " kill-server 2>/dev/null").c_str()); }
    bool ok() const { return ok_; }
    void keys(const std::string& args) { std::system(("tmux -L " + socket_ + " send-keys " + args).c_str()); }
    std::string screen() { return capture("tmux -L " + socket_ + " capture-pane -p"); }
    // Waits up to 10 s for the text to be on the screen.
    bool wait_for(const std::string& text, int tenths = 100)
    {
        for (int i = 0; i < tenths; ++i) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string socket_;
    bool ok_ = false;
};

TEST(ConfigScreen, KeyboardMacrosFromTheConfigurationMenu)
{
    if (std::system("command -v tmux > /dev/null") != 0)
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    // Every default on file, so start-up reads it and keeps the database name.
    set_default_settings();
    {
        DosFile f;
        ASSERT_TRUE(f.open_host(tree.path("KATALOGR.CNF"), OpenMode::Write));
        ASSERT_TRUE(write_configuration_stream(f, settings));
    }
    Tmux t("cd '" + tree.root() + "' && env -u KTGDISP TERM=xterm '" + std::string(KTG_BIN_DIR) + "/katalogr' '*' '*'");
    ASSERT_TRUE(t.ok());
    // Start-up messages (no configuration file, no database) wait for a key.
    bool menu = false;
    for (int i = 0; i < 8 && !menu; ++i) {
        menu = t.wait_for("Katalogr Main Menu", 15);
        if (!menu)
            t.keys("Space");
    }
    ASSERT_TRUE(menu) << t.screen();
    t.keys("O");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu")) << t.screen();
    EXPECT_NE(t.screen().find("Load configuration file"), std::string::npos);
    EXPECT_NE(t.screen().find("Return to previous menu"), std::string::npos);
    t.keys("K");
    ASSERT_TRUE(t.wait_for("Hit Alt+key to be changed")) << t.screen();
    t.keys("M-b");
    ASSERT_TRUE(t.wait_for("Enter string for Alt-B:")) << t.screen();
    t.keys("'dir /w' Enter");
    ASSERT_TRUE(t.wait_for(" B: dir /w")) << t.screen();
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Save configuration file (Y/N)?")) << t.screen();
    t.keys("Y");
    ASSERT_TRUE(t.wait_for("Enter/edit output configuration file name")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("saved")) << t.screen();
    const std::string cnf = tree.read("KATALOGR.CNF");
    EXPECT_EQ(cnf.substr(0, 10), "KTGCONfig\n");
    EXPECT_NE(cnf.find("\ndir /w\n"), std::string::npos);
}

}  // namespace
