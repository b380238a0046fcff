#pragma once

// Text as the door's files, settings and answers hold it, read the ASCII way: lines,
// blanks, digits and letter case. Bytes of 128 and up are neither letters nor digits:
// the door's texts are code page 437, which no locale of the machine describes. Every
// layer uses these, so they need nothing of the door's.

#include <string>
#include <string_view>
#include <vector>

namespace craps {

// The lines of a text file as DOS, Linux and old Macintosh software write them, mixed
// too: a line ends at CR LF, at a bare LF or at a bare CR; CRs that run up to an LF are
// one line end with it (CR CR LF is a DOS text-mode write of CR LF), a last line without
// a line end still counts, and a Ctrl+Z ends the text as it does under DOS.
std::vector<std::string> TextLines(std::string_view bytes);
// The text without the blanks and tabs around it, as hand edits leave them.
std::string Trimmed(std::string_view text);
// The text without the blanks at its end, as fixed-width fields are padded.
std::string WithoutTrailingBlanks(std::string_view text);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Whether the text is digits 0 to 9 and nothing else; an empty text is not.
bool AllDigits(std::string_view text);

inline char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string UpperCased(std::string_view text);
std::string LowerCased(std::string_view text);
// Whether two texts are the same but for the letter case: "door.sys" is "DOOR.SYS".
bool SameLetters(std::string_view one, std::string_view other);

// A text from outside (a caller's name, a line of a file) as it may be shown on a screen or
// written into a file or a log: each control byte (0 to 31, and 127) in the caret form a
// terminal shows it in, ESC as "^[", BEL as "^G", DEL as "^?", so that no terminal that
// is shown the text acts on it. Code page 437's characters (128 to 255) stay.
std::string PrintableText(std::string_view text);
// A field from outside quoted in a message for the sysop (standard error, door.ERR): made
// printable and at most kFieldInMessage bytes, cut short with "..." where it is longer, so
// that a file that is not what it should be (a link to another file) brings no more of
// itself than that.
inline constexpr std::size_t kFieldInMessage = 40;
std::string FieldForMessage(std::string_view text);
// The text with each control byte (0 to 31, and 127) replaced by one byte, for a place
// that must stay one line of fixed width, such as a log's line or a state file's field.
std::string ControlsReplaced(std::string_view text, char with);

}  // namespace craps
