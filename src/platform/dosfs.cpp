#include "platform/dosfs.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

// First cut: drive letter and separators only. Case-insensitive resolution
// and short names come with the directory search.
std::string host_path(const std::string& dos_path, bool /*for_create*/)
{
    std::string rest = dos_path;
    std::string base;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        std::string var = std::string("KTGDRIVE_") + letter;
        const char* dir = std::getenv(var.c_str());
        if (dir && *dir)
            base = dir;
        else if (letter == 'A') {
            char cwd[4096];
            base = getcwd(cwd, sizeof cwd) ? cwd : ".";
        } else
            base = "/nonexistent-drive-" + std::string(1, letter);
        rest = rest.substr(2);
        if (!rest.empty() && rest[0] != '\\' && rest[0] != '/')
            rest = "/" + rest;
    }
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    return base + rest;
}
