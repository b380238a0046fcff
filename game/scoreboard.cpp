#include "game/scoreboard.h"

#include <algorithm>
#include <cstdint>

#include "common/numbers.h"
#include "game/player_record.h"
#include "terminal/board_style.h"
#include "terminal/board_text.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/output.h"

namespace craps {

namespace {

using namespace board;

std::string NameColumn(const std::string& name) { return FitField(name, kNameWidth); }

std::string Place(std::size_t index) { return "#" + std::to_string(index + 1) + ") "; }

// The champion's line as the scoreboards show it: a file edited by hand, or written by an
// older copy of the door, may hold anything.
std::string FirstLine(const std::string& bytes) {
    return PrintableText(bytes.substr(0, bytes.find_first_of("\r\n")));
}

// The champion text as the file holds it, without creating or mending the file.
std::string PeekChampion(Door& door) {
    std::string bytes;
    int failure = door.keptFiles().Read(kChampionFile, bytes);
    if (failure == error::kFileNotFound || (failure == error::kNone && bytes.empty())) return kComputer;
    if (failure) HandleFileError(door, failure, operation::kChampion, ChampionFile());
    return FirstLine(bytes);
}

// A scoreboard file's bytes; for a file without a name (a local test visit), or one that
// nobody has written yet this month (the first visit of a month, a new door), the
// scoreboard as the player file gives it now.
std::string ScoreboardText(Door& door, const std::string& name, bool ansi) {
    std::string bytes;
    if (!name.empty()) {
        if (int failure = door.files().Read(name, bytes))
            HandleFileError(door, failure, operation::kShowScoreboard, ScoreboardFile(name));
    }
    if (!bytes.empty()) return bytes;
    TopFive top = ReadTopFive(door);
    std::string champion = PeekChampion(door);
    return ansi ? AnsiScoreboard(top, champion) : PlainScoreboard(top, champion);
}

void MakeExist(Door& door, const std::string& name) {
    if (name.empty()) return;
    if (int failure = door.files().Append(name, ""))
        HandleFileError(door, failure, operation::kShowScoreboard, ScoreboardFile(name));
}

}  // namespace

std::string ScoreColumn(const std::string& score) {
    std::size_t first = score.find_first_not_of(' ');
    std::string digits = first == std::string::npos ? std::string() : score.substr(first, score.find_last_not_of(' ') - first + 1);
    return digits.size() >= kBankWidth ? digits : Blanks(kBankWidth - digits.size()) + digits;
}

std::string AnsiScoreboard(const TopFive& top, const std::string& champion) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + kLineEnd; };
    // The cursor is sent home after the clear: ANSI.SYS did it on its own, an xterm
    // that a BBS hands the file to does not.
    line(kClear + kEscape + "[H");
    line(" ");
    line(Blanks(10) + kWhite + Rule(8) + kRed + " VORMISTADE CRAPS SCOREBOARD" + kWhite + " " + Rule(12));
    line(" ");
    line(kGreen + Blanks(13) + "NAME" + Blanks(40) + kRed + "SCORE");
    line(kWhite + Blanks(11) + Rule(60));
    for (std::size_t place = 0; place < 5; ++place)
        line((place == 0 ? kRed : kWhite) + Blanks(13) + Place(place) + kCyan + NameColumn(top.name[place]) +
             Blanks(5) + kYellow + ScoreColumn(top.score[place]));
    line(" ");
    line(kYellow + Blanks(13) + "Last Month's Champ: " + kGreen + champion);
    line(" ");
    return text;
}

std::string PlainScoreboard(const TopFive& top, const std::string& champion) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + kLineEnd; };
    line(" ");
    line(" ");
    line(Blanks(10) + Rule(7) + " VORMISTADE CRAPS SCOREBOARD " + Rule(11));
    line(" ");
    line(Blanks(15) + "NAME" + Blanks(40) + "SCORE");
    line(Blanks(11) + Rule(58));
    for (std::size_t place = 0; place < 5; ++place)
        line(Blanks(13) + Place(place) + NameColumn(top.name[place]) + Blanks(5) + ScoreColumn(top.score[place]));
    line(" ");
    line(Blanks(13) + "Last Month's Champ: " + champion);
    line(" ");
    return text;
}

std::string ChampionText(Door& door) {
    std::string champion;
    // Looked at and, when missing or empty, filled under one lock, so that it cannot
    // overwrite the champion a hand-over on another node writes at the same moment.
    int failure = door.keptFiles().WithRecords(kChampionFile, true, [&](RecordFile& file) {
        std::int64_t size = file.Size();
        if (size == 0) {
            champion = kComputer;
            return file.WriteAt(0, kComputer + kLineEnd);
        }
        std::string bytes;
        int readFailure = file.ReadAt(0, static_cast<std::size_t>(std::min<std::int64_t>(size, 4096)), bytes);
        champion = FirstLine(bytes);
        return readFailure;
    });
    if (failure) HandleFileError(door, failure, operation::kChampion, ChampionFile());
    return champion;
}

void WriteScoreboardFiles(Door& door, const TopFive& top) {
    std::string champion = ChampionText(door);
    const DoorSession& session = door.session;
    const struct {
        const std::string& name;
        std::string bytes;
    } files[] = {{session.ansiScoreboardFile, AnsiScoreboard(top, champion)},
                 {session.plainScoreboardFile, PlainScoreboard(top, champion)}};
    for (const auto& file : files) {
        if (file.name.empty()) continue;
        bool inPlace = false;
        if (int failure = door.files().Replace(file.name, file.bytes, inPlace))
            HandleFileError(door, failure, operation::kWriteScoreboard, ScoreboardFile(file.name));
        if (inPlace && !door.scoreboardsInPlaceNoted) {
            door.scoreboardsInPlaceNoted = true;
            NoteInErrorLog(door, "the folder of scoreboard file " + file.name +
                                     " is not writable, so the scoreboard files were rewritten in place");
        }
    }
}

void CloseVisit(Door& door) {
    WriteScoreboardFiles(door, ReadTopFive(door));
    ClearScreen(door);
    SendLine(door);
    ShowScoreboard(door);
    ReturnToBbs(door);
}

void ShowScoreboard(Door& door) {
    const DoorSession& session = door.session;
    // Both files are made to exist, so that a caller who looks before anybody ended a
    // visit this month is shown the board of the player file instead of an error.
    MakeExist(door, session.ansiScoreboardFile);
    MakeExist(door, session.plainScoreboardFile);

    std::string ansiText = ScoreboardText(door, session.ansiScoreboardFile, true);
    bool plainNeeded = door.remote() && !session.useAnsi;
    ShowBoardText(door, ansiText, plainNeeded ? ScoreboardText(door, session.plainScoreboardFile, false) : std::string());

    WriteColoured(door, {{"YOU HAVE $", 10}, {NumberText(door.play.bank), 15}});
    SendLine(door);
    SendLine(door);
    PressEnter(door);
}

}  // namespace craps
