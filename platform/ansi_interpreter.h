#pragma once

#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace craps {

// Shows text with ANSI escape sequences on the screen model, as the PC's console driver
// would: the colour sequences (ESC[...m with 0, 1, 30-37 and 40-47), clearing the text
// window (ESC[2J; the rows outside the window stay), placing and moving the cursor
// (ESC[H, ESC[row;colH or f, ESC[nA/B/C/D) and clearing to the end of the row (ESC[K).
// Other sequences are swallowed whole. A sequence may be split over several Feed calls.
class AnsiInterpreter {
public:
    explicit AnsiInterpreter(ScreenModel& screen);

    void Feed(std::string_view bytes);

private:
    enum class State { kText, kEscape, kSequence };

    void FlushText();
    void Control(unsigned char byte);
    void Perform(unsigned char final);
    void SelectRendition();
    int Parameter(std::size_t index, int absent) const;
    void ApplyColour();

    ScreenModel& screen_;
    State state_ = State::kText;
    std::string text_;        // plain bytes not yet written
    std::string parameters_;  // digits and semicolons of the sequence being read
    bool privateSequence_ = false;
    int foreground_ = 7;  // 0-7, in the ANSI order of colours
    int background_ = 0;
    bool bold_ = false;
};

}  // namespace craps
