/*
 * Starts a child with fork and execvp, waits for it and folds the wait status into one number; a
 * separate helper quotes text for the shell. The child's errno travels through a close-on-exec
 * pipe, so the parent reads either end of file, when the exec worked, or the reason it failed. The
 * child is reaped in both cases.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int run_program(const std::string& program, const std::vector<std::string>& args)
{
    if (program.empty())
        return -1;
    std::vector<char*> argv;
    std::vector<std::string> copy = args.empty() ? std::vector<std::string>{program} : args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; it closes on a
    // successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
        // Ignored signals stay ignored across exec, so both go back to their defaults first.
        struct sigaction sa = {};
        sa.sa_handler = SIG_DFL;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGPIPE, &sa, nullptr);
        execvp(program.c_str(), argv.data());
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(127);
    }
    // With this end left open, read() would not see end of file after a successful exec.
    close(report[1]);
    int child_errno = 0;
    ssize_t n;
    do {
        n = read(report[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    close(report[0]);

    // The shell owns Ctrl-C while it runs.
    struct sigaction ignore = {}, old_int = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    int status = 0;
    pid_t w;
    do {
        w = waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    sigaction(SIGINT, &old_int, nullptr);
    if (n > 0)
        return -1;
    if (w < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::string shell_quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // A quote closes the quoting, adds an escaped quote and opens it again: it's becomes
        // 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += "'";
    return out;
}
