// "Label disk" from katalogr's own menus: a scripted run with the keys on
// standard input (stream method) and a full-screen run in tmux.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/disks_tree.h"

namespace {

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run_output(const std::string& command)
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

// Both file names given (as the defaults), so start-up asks for neither.
const std::string KATALOGR = std::string(KTG_BIN_DIR) + "/katalogr";
const std::string DEFAULT_FILES = " '*' '*'";

}  // namespace

TEST(LabelDiskRun, ScriptedKeysWriteThenChangeTheLabel)
{
    DisksTree tree;
    tree.dir("stick");
    tree.dir("work");
    std::string env = "cd " + quoted(tree.path("work")) + " && KTGDRIVE_A=" + quoted(tree.path("stick")) + " ";
    // Main menu A (add or label disks), L (label disk), the name, then back
    // out and quit.
    tree.file("keys1", "alMyStick\r\x1b\x1bqy");
    std::string out = run_output(env + quoted(KATALOGR) + DEFAULT_FILES + " < " + quoted(tree.path("keys1")) + " 2>&1");
    EXPECT_NE(out.find("Disk is not labeled"), std::string::npos) << out;
    EXPECT_NE(out.find("New volume label MYSTICK     written"), std::string::npos) << out;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "MYSTICK\n");

    tree.file("keys2", "alsecond\r\x1b\x1bqy");
    out = run_output(env + quoted(KATALOGR) + DEFAULT_FILES + " < " + quoted(tree.path("keys2")) + " 2>&1");
    EXPECT_NE(out.find("Volume name: MYSTICK"), std::string::npos) << out;
    EXPECT_NE(out.find("Volume label changed to SECOND"), std::string::npos) << out;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "SECOND\n");
}

TEST(LabelDiskRun, FullScreenInTmux)
{
    if (std::system("command -v tmux > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    DisksTree tree;
    tree.dir("stick");
    tree.dir("work");
    const std::string tmux = "tmux -L ktg-disks-" + std::to_string(::getpid()) + " ";
    std::string start = tmux + "new-session -d -x 80 -y 25 " +
                        quoted("cd " + quoted(tree.path("work")) + " && TERM=xterm KTGDISP=V KTGDRIVE_A=" +
                               quoted(tree.path("stick")) + " exec " + quoted(KATALOGR) + DEFAULT_FILES);
    ASSERT_EQ(std::system(start.c_str()), 0);
    auto screen = [&] { return run_output(tmux + "capture-pane -p"); };
    auto wait_for = [&](const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    // Start-up reports the missing configuration file and waits for a key.
    bool ok = false;
    for (int i = 0; i < 100 && !ok; ++i) {
        std::string now = screen();
        ok = now.find("Katalogr Main Menu") != std::string::npos;
        if (!ok && now.find("hit any key") != std::string::npos)
            std::system((tmux + "send-keys Space").c_str());
        if (!ok)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ok) {
        std::system((tmux + "send-keys a").c_str());
        ok = wait_for("Katalogr Indexing Menu");
    }
    if (ok) {
        std::system((tmux + "send-keys l").c_str());
        ok = wait_for("Enter desired volume name");
    }
    if (ok) {
        std::system((tmux + "send-keys Tmux01 Enter").c_str());
        ok = wait_for("New volume label TMUX01");
    }
    std::string last = screen();
    std::system((tmux + "kill-server > /dev/null 2>&1").c_str());
    EXPECT_TRUE(ok) << last;
    EXPECT_NE(last.find("Disk is not labeled"), std::string::npos) << last;
    EXPECT_EQ(tree.read("stick/.katalogr-label"), "TMUX01\n");
}
