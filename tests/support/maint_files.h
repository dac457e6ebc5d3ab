#pragma once

// Small file helpers for the maintenance and utility tests: whole-file
// reads and writes of bytes (DisksTree gives the scratch directory).

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

bool maint_write_file(const std::string& path, const Bytes& bytes);
Bytes maint_read_file(const std::string& path);

// Little-endian pieces for hand-written records.
void maint_put16(Bytes& b, uint16_t v);
void maint_put32(Bytes& b, uint32_t v);
void maint_put_text(Bytes& b, const std::string& text);
