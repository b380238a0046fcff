#include "terminal/plain_screens.h"

#include <algorithm>

#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/output.h"

namespace craps {

namespace {

constexpr int kPcColumns = 80;
constexpr int kPcRows = 24;  // the text rows a screen needs besides the status rows
// Narrower than this a line of words is no longer readable; a size this small is a
// wrong report, and the door writes as for this width.
constexpr std::size_t kNarrowest = 20;

}  // namespace

bool PlainLayout(const Door& door) {
    const DoorSession& session = door.session;
    if (session.plainScreens) return true;
    return (session.screenColumns > 0 && session.screenColumns < kPcColumns) ||
           (session.screenRows > 0 && session.screenRows < kPcRows);
}

std::size_t PlainWidth(const Door& door) {
    int columns = door.session.screenColumns > 0 ? std::min(door.session.screenColumns, kPcColumns) : kPcColumns;
    return std::max(static_cast<std::size_t>(columns - 1), kNarrowest);
}

std::vector<std::string> FittedPieces(std::string_view text, std::size_t column, std::size_t width) {
    std::vector<std::string> pieces;
    width = std::max<std::size_t>(width, 1);
    auto nextLine = [&](std::size_t cut) {
        text.remove_prefix(cut);
        std::size_t word = text.find_first_not_of(' ');
        text.remove_prefix(word == std::string_view::npos ? text.size() : word);
        column = 0;
    };
    for (;;) {
        std::size_t room = column < width ? width - column : 0;
        if (text.size() <= room) {
            pieces.emplace_back(text);
            return pieces;
        }
        // The last blank that leaves the words before it on this line.
        std::size_t cut = room > 0 ? text.rfind(' ', room) : std::string_view::npos;
        while (cut != std::string_view::npos && cut > 0 && text[cut - 1] == ' ') --cut;
        if (cut != std::string_view::npos && cut > 0) {
            pieces.emplace_back(text.substr(0, cut));
            nextLine(cut);
        } else if (column > 0) {
            // Not even the first word fits after what the line holds: it starts the next.
            pieces.emplace_back();
            nextLine(0);
        } else {
            // One word longer than a whole line.
            pieces.emplace_back(text.substr(0, room));
            nextLine(room);
        }
    }
}

void PlainPrompt(Door& door, std::string_view text, int colour, int answerColour, std::size_t answerRoom) {
    WriteColoured(door, text, colour);
    if (door.terminal.lineColumn + answerRoom > PlainWidth(door)) SendLine(door);
    WriteColoured(door, "", answerColour);
}

std::string TotalInWords(int total) {
    static const char* const kWords[] = {"two", "three", "four", "five",   "six",   "seven",
                                         "eight", "nine", "ten", "eleven", "twelve"};
    if (total < 2 || total > 12) return NumberText(static_cast<float>(total)).substr(1);
    return kWords[total - 2];
}

std::string PlainNumber(float value) { return Trimmed(NumberText(value)); }

std::vector<std::string> BoardWords(const std::string& plainText) {
    std::vector<std::string> lines;
    for (const std::string& line : TextLines(plainText)) {
        std::string words;
        std::size_t blanks = 0;
        for (char c : line) {
            auto byte = static_cast<unsigned char>(c);
            // Box characters and other controls of the drawing carry no words.
            if (byte >= 0xB0 && byte <= 0xDF) {
                ++blanks;
                continue;
            }
            if (byte < 32 || c == ' ') {
                ++blanks;
                continue;
            }
            // A column's gap is a comma; not after a place's number ("#1)  Ann").
            if (!words.empty() && blanks > 0) words += blanks > 1 && words.back() != ')' ? ", " : " ";
            blanks = 0;
            words += c;
        }
        if (!words.empty()) lines.push_back(words);
    }
    return lines;
}

}  // namespace craps
