#pragma once

// Code page 437, the program's own character set, against Unicode.

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character a CP437 byte shows. Control bytes 1..31 and 127 map
// to their PC glyphs (smiley, arrows ...) when `glyphs` is set, else to
// themselves.
char32_t cp437_to_unicode(uint8_t byte, bool glyphs);
// The CP437 byte of a Unicode character, or '?' when CP437 lacks it.
uint8_t unicode_to_cp437(char32_t ch);
// Appends the UTF-8 form of a CP437 text (control bytes unchanged).
void cp437_to_utf8(std::string_view cp437, std::string& out);
// Appends one code point as UTF-8.
void append_utf8(char32_t ch, std::string& out);
