#include "game/side_bets.h"

#include <cctype>
#include <cmath>

#include "common/numbers.h"
#include "game/dice.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace craps {

float SideBetStake(float point, float bet) {
    if (point == 4 || point == 10) return bet * 2;
    if (point == 5 || point == 9) return std::floor(bet * 1.5f);
    return bet;
}

void OfferSideBets(Door& door) {
    PlayState& play = door.play;
    TerminalState& terminal = door.terminal;
    int offers = RandomChoice(door, 3);
    for (int offer = 0; offer < offers; ++offer) {
        // An offer is only made while the player could pay for covering it.
        if (play.bank - play.bet - play.coverCost < play.bet) break;
        float stake = SideBetStake(play.point, play.bet);

        terminal.pendingLine = "Another gambler wants to place a sidebet of $" + NumberText(stake) + ".";
        WriteColoured(door, 10);
        SendLine(door);
        terminal.pendingLine = "It will cost you $" + NumberText(play.bet) + " to cover his bet if you lose.";
        WriteColoured(door, 14);
        SendLine(door);
        terminal.pendingLine = "Do you cover? (y/N): ";
        WriteColoured(door, 12);
        WriteColoured(door, 15);
        ReadInput(door);

        const std::string& answer = terminal.inputLine;
        if (answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer[0])) == 'Y') {
            play.sideWinnings += stake;
            play.coverCost += play.bet;
        }
    }
}

}  // namespace craps
