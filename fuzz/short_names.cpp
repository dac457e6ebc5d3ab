// Short names and DOS pattern matching over arbitrary directory names: every
// name a filesystem can hold (any bytes but '/' and NUL) must get a valid,
// unique 8.3 name free of control codes, and patterns of any bytes must
// match without faults.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/dosfs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> names;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '/' || c == 0) {
            if (!current.empty() && current != "." && current != "..")
                names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != "." && current != "..")
        names.push_back(current);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    std::vector<std::string> shorts = short_names(names);
    if (shorts.size() != names.size())
        std::abort();
    std::set<std::string> seen;
    for (const std::string& s : shorts) {
        std::size_t dot = s.find('.');
        std::size_t base = dot == std::string::npos ? s.size() : dot;
        std::size_t ext = dot == std::string::npos ? 0 : s.size() - dot - 1;
        if (s.empty() || base == 0 || base > 8 || ext > 3 || !seen.insert(s).second)
            std::abort();
        if (s.find_first_of(" *?/\\") != std::string::npos)
            std::abort();
        // Short names reach the screen: no byte of one may be a control code.
        for (char ch : s)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                std::abort();
    }
    for (std::size_t i = 0; i < names.size() && i < 8; ++i)
        for (const std::string& s : shorts)
            dos_pattern_match(names[i], s);
    return 0;
}
