#include "support/maint_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

MaintScratchDir::MaintScratchDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "ktgmaint-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    path_ = made ? made : templ;
}

MaintScratchDir::~MaintScratchDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool maint_write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Bytes maint_read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void maint_put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void maint_put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void maint_put_text(Bytes& b, const std::string& text)
{
    b.insert(b.end(), text.begin(), text.end());
}
