#pragma once

#include <cstdint>

// The buffer the decoders write a description into: the program's shared
// text buffer, which also serves as their window.
uint8_t* decode_text_buffer();
