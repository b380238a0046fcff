#include "game/side_bets.h"

#include <cmath>

#include "common/numbers.h"
#include "game/dice.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

float SideBetStake(float point, float bet) {
    if (point == 4 || point == 10) return bet * 2;
    if (point == 5 || point == 9) return std::floor(bet * 1.5f);
    return bet;
}

void OfferSideBets(Door& door) {
    PlayState& play = door.play;
    int offers = RandomChoice(door, 3);
    for (int offer = 0; offer < offers; ++offer) {
        // An offer is only made while the player could pay for covering it.
        if (play.bank - play.bet - play.coverCost < play.bet) break;
        float stake = SideBetStake(play.point, play.bet);
        // A bet under $1 can make a stake that comes to nothing once rounded down: nobody
        // is asked to cover $0.
        if (std::floor(stake) == 0) break;

        ColouredLine(door, "Another gambler wants to place a sidebet of $" + NumberText(stake) + ".", 10);
        ColouredLine(door, "It will cost you $" + NumberText(play.bet) + " to cover his bet if you lose.", 14);
        if (PlainLayout(door))
            PlainPrompt(door, "Do you cover his bet, y or N? ", 12, 15);
        else
            WriteColoured(door, {{"Do you cover? (y/N): ", 12}, {"", 15}});
        if (ReadInputUpper(door, kLongestAnswer) == "Y") {
            play.sideWinnings += stake;
            play.coverCost += play.bet;
        }
    }
}

}  // namespace craps
