#pragma once

#include <string>
#include <string_view>

namespace craps {

// The Unicode character that shows a code page 437 byte as the PC screen draws it.
char32_t Cp437ToUnicode(unsigned char byte);

// A Unicode character (of the Basic Multilingual Plane, as every code page 437 glyph is)
// in UTF-8.
std::string Utf8Of(char32_t code);

// The code page 437 byte for a character typed on a Unicode keyboard, or -1 when the
// PC has no such character. Only printable characters map (32-126 and 128-255).
int UnicodeToCp437(char32_t code);

// UTF-8 text as code page 437 bytes when it is UTF-8 and every character has a byte there
// ("Zoë" as Z, o, 0x89); any other text as it is, byte for byte (the PC's own bytes).
std::string Cp437FromUtf8(std::string_view text);

}  // namespace craps
