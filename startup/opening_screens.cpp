/*
 * Settles how the caller's screens look, then shows the title in that form. AskAnsi writes the
 * answer into the session and switches the colour sequences to match; ShowTitle asks PlainLayout
 * which form to use, so the question has to come first for the answer to count. Both have a branch
 * of plain words and a drawn one.
 */
#include "startup/opening_screens.h"

#include <string>

#include "startup/screen_choice.h"
#include "terminal/caller_line.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

constexpr char kDash = '\xC4';  // ─

// The word VORMISTADE in large letters, drawn like CRAPS below it with doubled strokes:
//   ┬┬  ┬┬ ┌┌─┐┐ ┬┬─┐┐ ┬┬┐ ┌┬┬ ─┬┬─ ┌┌─┐┐ ──┬┬── ┌┌─┐┐ ┬┬─┐┐ ┌┌──┐
//   └└┐┌┘┘ ││ ││ │├┬┤┘ ││└─┘││  ││  └└─┐┐   ││   │├─┤│ ││ ││ │├─
//     └┘   └└─┘┘ ┘┘└└  ┴┴   ┴┴ ─┴┴─ └└─┘┘   ┴┴   ┘┘ └└ ┴┴─┘┘ └└──┘
constexpr const char* kBigTitle[] = {
    "\xC2\xC2  \xC2\xC2 \xDA\xDA\xC4\xBF\xBF \xC2\xC2\xC4\xBF\xBF \xC2\xC2\xBF \xDA\xC2\xC2 \xC4\xC2\xC2\xC4 "
    "\xDA\xDA\xC4\xBF\xBF \xC4\xC4\xC2\xC2\xC4\xC4 \xDA\xDA\xC4\xBF\xBF \xC2\xC2\xC4\xBF\xBF \xDA\xDA\xC4\xC4\xBF",
    "\xC0\xC0\xBF\xDA\xD9\xD9 \xB3\xB3 \xB3\xB3 \xB3\xC3\xC2\xB4\xD9 \xB3\xB3\xC0\xC4\xD9\xB3\xB3  \xB3\xB3  "
    "\xC0\xC0\xC4\xBF\xBF   \xB3\xB3   \xB3\xC3\xC4\xB4\xB3 \xB3\xB3 \xB3\xB3 \xB3\xC3\xC4",
    "  \xC0\xD9   \xC0\xC0\xC4\xD9\xD9 \xD9\xD9\xC0\xC0  \xC1\xC1   \xC1\xC1 \xC4\xC1\xC1\xC4 \xC0\xC0\xC4\xD9\xD9   "
    "\xC1\xC1   \xD9\xD9 \xC0\xC0 \xC1\xC1\xC4\xD9\xD9 \xC0\xC0\xC4\xC4\xD9",
};

//   ┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐
//   ││    │├┬┤┘ │├─┤│ │├─┘┘ └└─┐┐
//   └└─┘┘ ┘┘└└  ┘┘ └└ ┴┴    └└─┘┘
constexpr const char* kBigCraps[] = {
    "\xDA\xDA\xC4\xBF\xBF \xC2\xC2\xC4\xBF\xBF \xDA\xDA\xC4\xBF\xBF \xC2\xC2\xC4\xBF\xBF \xDA\xDA\xC4\xBF\xBF",
    "\xB3\xB3    \xB3\xC3\xC2\xB4\xD9 \xB3\xC3\xC4\xB4\xB3 \xB3\xC3\xC4\xD9\xD9 \xC0\xC0\xC4\xBF\xBF",
    "\xC0\xC0\xC4\xD9\xD9 \xD9\xD9\xC0\xC0  \xD9\xD9 \xC0\xC0 \xC1\xC1    \xC0\xC0\xC4\xD9\xD9",
};

std::string Dashes(std::size_t count) { return std::string(count, kDash); }

}  // namespace

// Y turns ANSI on, N turns it off but keeps the drawn layout's flag, and P turns it off and asks
// for screens of words. Any other answer, an empty one included, clears the screen and asks again.
void AskAnsi(Door& door) {
    DoorSession& session = door.session;
    // The sysop gave this node the screens of words for everyone: nothing to choose.
    if (NodeIsPlain(door)) return;
    for (;;) {
        ClearScreen(door);
        std::string answer;
        if (PlainLayout(door)) {
            PlainPrompt(door, "Do you wish to use ANSI graphics, Y or N, or plain text, P? ", 12,
                        15);
            answer = ReadInputUpper(door, 1);
        } else {
            SendLine(door);
            SendLine(door);
            // The offer of plain text stands ahead of the colour question, so that a screen reader
            // comes to it first.
            WriteColoured(door, "Screen reader? P for plain text. ", 14);
            WriteColoured(door, "Do you wish to use ANSI graphics? (Y/N): ", 12);
            WriteColoured(door, "", 15);
            answer = ReadInputUpper(door, 1);
        }
        if (answer == "Y") {
            session.useAnsi = true;
            session.plainScreens = false;
            EnableAnsi(door);
            // The character set is settled only after a Y; the other answers leave it as it was.
            SettleCallerCharset(door);
        } else if (answer == "N" || answer == "P") {
            session.useAnsi = false;
            session.plainScreens = answer == "P";
            DisableAnsi(door);
        } else {
            continue;
        }
        // Reached only with a valid answer, so an unknown one is never kept as the choice.
        KeepScreenChoice(door, session.plainScreens);
        return;
    }
}

void ShowTitle(Door& door) {
    ClearScreen(door);
    if (PlainLayout(door)) {
        WriteColoured(door, {{kProgramTitle, 11}, {", version ", 10}, {kVersionText, 10}, {".", 10}});
        SendLine(door);
        PressEnter(door);
        return;
    }
    // The rules share one centre: 8 + 64 / 2 = 40 here, and 19 + 42 / 2 = 40 for the two lower
    // ones.
    ColouredLine(door, std::string(8, ' ') + Dashes(64), 15);
    for (const char* row : kBigTitle) ColouredLine(door, std::string(12, ' ') + row, 11);
    for (const char* row : kBigCraps) ColouredLine(door, std::string(25, ' ') + row, 14);

    // This row matches the 64 dashes of the top rule when the version text has three characters:
    // 21 + 9 + 3 + 1 + 30 = 64. A longer text pushes the right end out by as much.
    WriteColoured(door, std::string(8, ' ') + Dashes(21), 15);
    WriteColoured(door, std::string(" VERSION ") + kVersionText, 10);
    ColouredLine(door, " " + Dashes(30), 15);

    // Eight rows are drawn by now (a rule, three of each large word, the version), so these three
    // blank ones are rows 9 to 11.
    for (int row = 9; row <= 11; ++row) SendLine(door);
    ColouredLine(door, std::string(19, ' ') + Dashes(42), 15);
    ColouredLine(door, std::string(19, ' ') + Dashes(42), 15);
    SendLine(door);
    PressEnter(door);
}

}  // namespace craps
