#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace craps {

// The lines of a text file as DOS and Linux BBS software write them: a line ends at CR LF
// or at a bare LF, carriage returns at the end of a line are not part of it, a last line
// without a line end still counts, and a Ctrl+Z ends the text as it does under DOS.
std::vector<std::string> TextLines(std::string_view bytes);
// The text without the blanks and tabs around it, as hand edits leave them.
std::string Trimmed(std::string_view text);

}  // namespace craps
