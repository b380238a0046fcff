#include "platform/ascii_text.h"

#include <algorithm>

namespace craps {

std::vector<std::string> TextLines(std::string_view bytes) {
    // DOS editors and some BBS software close a text file with Ctrl+Z; what follows is no text.
    if (std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) bytes = bytes.substr(0, end);
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        lines.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        // CRs run up to an LF: one line end, as a CR LF written through a DOS text-mode
        // write comes out CR CR LF. A CR that no LF follows ends a line on its own.
        std::size_t after = end;
        while (after < bytes.size() && bytes[after] == '\r') ++after;
        if (after < bytes.size() && bytes[after] == '\n') {
            bytes = bytes.substr(after + 1);
        } else {
            bytes = bytes.substr(end + 1);
        }
    }
    return lines;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

std::string WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// all_of is true for an empty range, hence the separate test for an empty text.
bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
    return upper;
}

std::string LowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerCase);
    return lower;
}

bool SameLetters(std::string_view one, std::string_view other) {
    // The sizes must be compared first, because std::equal reads as many characters of other as
    // one has.
    return one.size() == other.size() &&
           std::equal(one.begin(), one.end(), other.begin(), [](char a, char b) { return UpperCase(a) == UpperCase(b); });
}

std::string ControlsReplaced(std::string_view text, char with) {
    std::string replaced(text);
    // Where char is signed, bytes of 128 and up are negative; without the cast they would pass as
    // below 32 and be replaced.
    for (char& c : replaced)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = with;
    return replaced;
}

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            printable += c;
        } else {
            printable += '^';
            // Flipping the 0x40 bit gives the caret letter: 27 becomes 91, "[", and 127 becomes
            // 63, "?".
            printable += static_cast<char>(byte ^ 0x40);
        }
    }
    return printable;
}

std::string FieldForMessage(std::string_view text) {
    std::string printable = PrintableText(text);
    if (printable.size() <= kFieldInMessage) return printable;
    // Cut where a byte's form ends: a control byte's caret form stays whole or goes whole.
    std::string cut;
    for (char c : text) {
        std::string piece = PrintableText(std::string_view(&c, 1));
        if (cut.size() + piece.size() > kFieldInMessage - 3) break;
        cut += piece;
    }
    return cut + "...";
}

}  // namespace craps
