/*
 * Wraps the C library's environment and working-directory calls so that callers get std::string
 * values and plain success flags; each function stands alone and keeps no state.
 */
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::optional<std::string> env_get(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

bool env_set(const char* name, const std::string& value)
{
    return setenv(name, value.c_str(), 1) == 0;
}

bool env_unset(const char* name)
{
    return unsetenv(name) == 0;
}

std::string current_directory()
{
    std::vector<char> buf(4096);
    // getcwd fails with ERANGE while the buffer is too short, so it doubles from 4096 bytes up to
    // 131072 on the sixth try.
    for (int tries = 0; tries < 6; ++tries) {
        if (getcwd(buf.data(), buf.size())) {
            std::string dir(buf.data());
            if (dir.empty() || dir.back() != '/')
                dir += '/';
            return dir;
        }
        if (errno != ERANGE)
            return {};
        buf.resize(buf.size() * 2);
    }
    return {};
}

bool host_is_directory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
