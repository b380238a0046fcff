#pragma once

#include <string>

namespace craps {

// The Unicode character that shows a code page 437 byte as the PC screen draws it.
char32_t Cp437ToUnicode(unsigned char byte);

// A Unicode character (of the Basic Multilingual Plane, as every code page 437 glyph is)
// in UTF-8.
std::string Utf8Of(char32_t code);

// The code page 437 byte for a character typed on a Unicode keyboard, or -1 when the
// PC has no such character. Only printable characters map (32-126 and 128-255).
int UnicodeToCp437(char32_t code);

}  // namespace craps
