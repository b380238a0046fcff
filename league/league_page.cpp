#include "league/league_page.h"

#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "terminal/board_text.h"
#include "terminal/exits.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

// A table file's bytes; until the first table comes from the hub, an empty table of the
// month. Fails, with the problem noted in the error log, for a file that cannot be read.
int TableText(Door& door, const std::string& name, const std::string& emptyTable, std::string& bytes) {
    int failure = door.files().Read(name, bytes);
    if (failure == error::kFileNotFound || (failure == error::kNone && bytes.empty())) {
        bytes = emptyTable;
        return error::kNone;
    }
    if (failure) NoteInErrorLog(door, FileProblem(door.files(), {"league table file", name}, CannotBeRead(failure)));
    return failure;
}

}  // namespace

void ShowLeagueTable(Door& door) {
    LeagueConfigRead read = ReadLeagueConfig(door.files(), door.platform.Setting(kLeagueSetting));
    if (!read.configured) return;
    if (!read.config) {
        NoteInErrorLog(door, read.problem);
        return;
    }
    const LeagueConfig& config = *read.config;
    LocalTime now = door.platform.TheClock().Now();
    LeagueTable empty;
    empty.league = config.league;
    empty.month = MonthText(now.year, now.month);

    std::string ansiText, plainText;
    if (TableText(door, config.ansiTable, AnsiLeagueTable(empty), ansiText)) return;
    if (((door.remote() && !door.session.useAnsi) || PlainLayout(door)) && TableText(door, config.plainTable, PlainLeagueTable(empty), plainText))
        return;
    ShowBoardText(door, ansiText, plainText);
    SendLine(door);
    PressEnter(door);
}

}  // namespace craps
