#include "game/top_five.h"

#include "common/numbers.h"
#include "game/best_players.h"
#include "game/player_record.h"
#include "terminal/exits.h"

namespace craps {

TopFive EmptyTopFive() {
    TopFive top;
    top.score.fill("0");
    top.name.fill(kComputer);
    return top;
}

void PlaceInTopFive(TopFive& top, const PlayerRecord& record) {
    float value = NumberValue(record.bank);
    for (std::size_t place = 0; place < top.score.size(); ++place) {
        if (!(NumberValue(top.score[place]) < value)) continue;
        for (std::size_t below = top.score.size() - 1; below > place; --below) {
            top.score[below] = top.score[below - 1];
            top.name[below] = top.name[below - 1];
        }
        top.score[place] = record.bank;
        // A record an older copy of the door wrote may hold a name as raw as its drop
        // file gave it; the scoreboards show it printable, cut to the name's width.
        top.name[place] = FitField(PrintableText(record.name), kNameWidth);
        return;
    }
}

TopFive ReadTopFive(Door& door) {
    TopFive top = EmptyTopFive();
    BoardRule rule;
    rule.keep = top.score.size();
    BestOfFile best;
    int failure = door.keptFiles().WithRecords(kPlayerFile, false,
                                               [&](RecordFile& file) { return ScanBestPlayers(file, rule, best); });
    if (failure) HandleFileError(door, failure, operation::kScanPlayers, PlayerFile());
    for (std::size_t place = 0; place < best.players.size(); ++place) {
        top.score[place] = best.players[place].record.bank;
        top.name[place] = FitField(best.players[place].record.name, kNameWidth);
    }
    return top;
}

}  // namespace craps
