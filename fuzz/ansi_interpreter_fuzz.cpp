// The console's ANSI interpreter fed any bytes: the cursor stays on the screen, and the
// bytes fed in pieces draw what they draw fed at once.

#include "fuzz/fuzz_support.h"
#include "platform/ansi_interpreter.h"

using namespace craps;

namespace {

void StartLikeTheDoor(ScreenModel& screen, int top, int bottom) {
    screen.SetColour(13, 0);
    screen.SetWindow(top, bottom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(fuzz::Bytes(data, size));
    // The window the text goes into, as the door sets it (1-23 normally, wider for a moment).
    int top = 1 + input.Byte() % ScreenModel::kRows;
    int bottom = top + input.Byte() % (ScreenModel::kRows - top + 1);
    std::uint8_t step = input.Byte();
    std::string_view text = input.Rest();

    ScreenModel whole;
    StartLikeTheDoor(whole, top, bottom);
    AnsiInterpreter(whole).Feed(text);

    ScreenModel pieces;
    StartLikeTheDoor(pieces, top, bottom);
    AnsiInterpreter interpreter(pieces);
    std::size_t length = 1 + step % 17;
    for (std::size_t at = 0; at < text.size(); at += length) interpreter.Feed(text.substr(at, length));

    for (const ScreenModel* screen : {&whole, &pieces}) {
        fuzz::Check(screen->Row() >= 1 && screen->Row() <= ScreenModel::kRows, "the cursor's row is on the screen");
        fuzz::Check(screen->Column() >= 1 && screen->Column() <= ScreenModel::kColumns,
                    "the cursor's column is on the screen");
    }
    fuzz::Check(whole.Row() == pieces.Row() && whole.Column() == pieces.Column(), "pieces leave the cursor alike");
    for (int row = 1; row <= ScreenModel::kRows; ++row)
        for (int column = 1; column <= ScreenModel::kColumns; ++column) {
            const ScreenModel::Cell& a = whole.At(row, column);
            const ScreenModel::Cell& b = pieces.At(row, column);
            fuzz::Check(a.glyph == b.glyph && a.colour == b.colour, "pieces draw the same cells");
        }
    return 0;
}
