#include "archives/decode_text.h"

// TEMPORARY stand-in until catalogue/shared.h (lineBuffer) is on main.
namespace {
uint8_t standin_buffer[1224];
}

uint8_t* decode_text_buffer()
{
    return standin_buffer;
}
