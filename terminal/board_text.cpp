#include "terminal/board_text.h"

#include "platform/ansi_interpreter.h"
#include "terminal/board_style.h"
#include "terminal/caller_line.h"
#include "terminal/colour.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

using namespace board;

// The file's clears, each followed by the cursor's move to the top left: ANSI.SYS did it
// on its own, today's terminals need to be told. The file keeps its bytes.
std::string HomedAfterClears(const std::string& line) {
    const std::string home = kEscape + "[H";
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = 0; (at = line.find(kClear, start)) != std::string::npos; start = at + kClear.size()) {
        out += line.substr(start, at - start + kClear.size());
        if (line.compare(at + kClear.size(), home.size(), home) != 0) out += home;
    }
    return out + line.substr(start);
}

}  // namespace

void ShowBoardText(Door& door, const std::string& ansiText, const std::string& plainText) {
    if (PlainLayout(door)) {
        // Lines of words, the same on both sides: no rules, no columns, no clears.
        for (const std::string& line : BoardWords(plainText)) ColouredLine(door, line, 11);
        return;
    }
    AnsiInterpreter(door.screen()).Feed(ansiText);
    if (door.remote()) {
        const std::string& text = door.session.useAnsi ? ansiText : plainText;
        // Straight to the line, each line followed by CR, LF and CR.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            SendToCaller(door, HomedAfterClears(line) + "\r\n\r");
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

}  // namespace craps
