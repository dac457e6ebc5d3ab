#pragma once

// Script bytes for keys, for tests that drive prompts through the console's
// scripted input: ordinary keys as themselves, extended keys as a NUL byte
// followed by the PC scan code.

#include <cstdint>
#include <initializer_list>
#include <string>

inline std::string key_bytes(std::initializer_list<uint16_t> keys)
{
    std::string bytes;
    for (uint16_t k : keys) {
        if (k == 27) {
            bytes += "\x1b\x1b";
        } else if (k & 0xFF) {
            bytes += static_cast<char>(k & 0xFF);
        } else {
            bytes += '\0';
            bytes += static_cast<char>(k >> 8);
        }
    }
    return bytes;
}

// A key repeated n times.
inline std::string repeat_key(uint16_t key, int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += key_bytes({key});
    return bytes;
}
