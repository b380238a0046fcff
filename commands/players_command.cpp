// `craps players ...`: the sysop's look at the player file and changes to it, run in the
// door's folder while nodes play. Every change is made under the player file's lock and
// noted in the visit log CRAPS.LOG with the Unix user who made it; a change that would
// break the file (a name another player has, an amount the bank cannot hold) is refused
// with a line that says why, and nothing is written. Names are typed as the sysop's
// terminal writes them (UTF-8, or the code page 437 bytes the file holds) and matched as
// the door matches a caller: the first 30 characters, exactly.
#include <algorithm>

#include "commands/door_commands.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "game/ban_list.h"
#include "game/player_editor.h"
#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "terminal/visit_record.h"

namespace craps {

namespace {

// The line, and what it reports on the lines after it (a list, a record).
CommandRun Said(CommandStatus status, const std::string& line, const std::string& report = {}) {
    std::string text = line;
    if (!report.empty()) text += "\n" + report.substr(0, report.size() - 1);  // its last line end the runner's
    return {status, text, false};
}

// A failure of a file as the sysop reads it, in the machine's words when it gave some;
// read straight after the failing call.
CommandRun FileFailed(Files& files, int code, const DoorFile& file, const std::string& what) {
    std::string reason = InLine(files.LastFailureReason());
    if (reason.empty()) reason = ErrorMessage(code);
    if (reason.empty()) reason = "error " + std::to_string(code);
    return Said(CommandStatus::kFailure, FileProblem(files, file, what + ": " + reason));
}

std::string Quoted(const std::string& key) { return "\"" + ShownName(key) + "\""; }

std::string Bank(const std::string& field) { return Trimmed(NumberText(NumberValue(field))); }

std::string Plays(float plays) { return Trimmed(NumberText(plays)); }

// Text padded with blanks to so many characters as the terminal draws them.
std::string Column(const std::string& utf8, std::size_t width, bool right = false) {
    std::size_t characters = 0;
    for (unsigned char byte : utf8) characters += (byte & 0xC0) != 0x80;
    std::string blanks(width > characters ? width - characters : 0, ' ');
    return right ? blanks + utf8 : utf8 + blanks;
}

std::string Row(const std::string& first, const std::string& name, const std::string& bank, const std::string& date,
                const std::string& plays) {
    return Column(first, 6, true) + "  " + Column(name, 30) + "  " + Column(bank, 13, true) + "  " +
           Column(date, 10) + "  " + Column(plays, 5, true) + "\n";
}

std::string Header(const char* first) { return Row(first, "NAME", "BANK", "LAST PLAY", "PLAYS"); }

std::string RowOf(long first, const PlayerRecord& record) {
    return Row(std::to_string(first), ShownName(record.name), Bank(record.bank), PrintableText(record.date),
               Plays(record.plays));
}

// Then the file's other fields, one a line, for `show`.
std::string Shown(const FiledPlayer& player, bool banned) {
    const PlayerRecord& record = player.record;
    return "name        " + ShownName(record.name) + "\n" + "record      " + std::to_string(player.number) + " of " +
           kPlayerFile + "\n" + "bank        " + Bank(record.bank) + "\n" + "last play   " +
           PrintableText(record.date) + "\n" + "plays then  " + Plays(record.plays) + "\n" + "banned      " +
           (banned ? "yes" : "no") + "\n";
}

CommandRun List(Files& files, bool byBank) {
    std::string report = Header(byBank ? "PLACE" : "RECORD");
    std::size_t count = 0;
    if (!byBank) {
        int failure = EachPlayer(files, [&](const FiledPlayer& player) {
            report += RowOf(player.number, player.record);
            ++count;
            return true;
        });
        if (failure) return FileFailed(files, failure, PlayerFile(), "cannot be read");
    } else {
        // Best first, of equal banks the one filed first, as the scoreboard ranks them.
        std::vector<std::pair<float, PlayerRecord>> players;
        int failure = EachPlayer(files, [&](const FiledPlayer& player) {
            players.emplace_back(BankValue(player.record.bank), player.record);
            return true;
        });
        if (failure) return FileFailed(files, failure, PlayerFile(), "cannot be read");
        std::stable_sort(players.begin(), players.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [bank, record] : players) report += RowOf(static_cast<long>(++count), record);
    }
    return Said(CommandStatus::kDone, std::to_string(count) + (count == 1 ? " player" : " players") + " in " +
                                          kPlayerFile,
                report);
}

// The change's line for the sysop, and the same in the visit log with who made it.
CommandRun Logged(Files& files, Clock& clock, const std::string& user, const std::string& change) {
    if (int failure = LogSysopChange(files, clock.Now(), "players", user, change))
        return FileFailed(files, failure, {"visit log", kVisitLog, true},
                          "cannot be written, so this change is in no log (it was made)");
    return Said(CommandStatus::kDone, change);
}

CommandRun Edited(Files& files, Clock& clock, const std::string& user, const PlayerEdit& edit,
                  const std::string& change) {
    if (edit.failure) return FileFailed(files, edit.failure, PlayerFile(), "could not be changed");
    if (!edit.refusal.empty()) return Said(CommandStatus::kRefused, edit.refusal + "; nothing was changed");
    return Logged(files, clock, user, change);
}

CommandRun Ban(Files& files, Clock& clock, const std::string& user, const std::string& key, bool ban) {
    std::string line;
    CommandStatus status = CommandStatus::kDone;
    bool changed = false;
    int failure = WithPlayerFileLocked(files, [&]() {
        std::vector<std::string> keys;
        if (int readFailure = ReadBanList(files, keys)) return readFailure;
        bool listed = OnBanList(keys, key);
        if (listed == ban) {
            line = Quoted(key) + (ban ? " is banned already" : " is not banned") + "; nothing was changed";
            return error::kNone;
        }
        if (ban)
            keys.push_back(key);
        else
            keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        bool inPlace = false;
        if (int writeFailure = files.Kept().Replace(kBanFile, BanListText(keys), inPlace)) return writeFailure;
        files.Kept().ShareWithFolder(kBanFile, ".");
        changed = true;
        line = ban ? "banned " + Quoted(key) + ": the door turns the player away from the next visit on"
                   : "unbanned " + Quoted(key);
        return error::kNone;
    });
    if (failure) return FileFailed(files, failure, BanFile(), "could not be changed");
    if (!changed) return Said(status, line);
    return Logged(files, clock, user, line);
}

CommandRun Bans(Files& files) {
    std::vector<std::string> keys;
    if (int failure = ReadBanList(files, keys)) return FileFailed(files, failure, BanFile(), "cannot be read");
    std::string report;
    for (const std::string& key : keys) report += ShownName(key) + "\n";
    return Said(CommandStatus::kDone, std::to_string(keys.size()) + (keys.size() == 1 ? " name" : " names") +
                                          " in " + kBanFile,
                report);
}

}  // namespace

bool TakesPlayersWords(const std::vector<std::string>& words) {
    auto is = [&](const char* command, std::size_t count) {
        return !words.empty() && words[0] == command && words.size() == count;
    };
    return is("list", 1) || (is("list", 2) && words[1] == "--bank") || is("bans", 1) || is("show", 2) ||
           (is("set", 4) && words[2] == "bank") || is("rename", 3) || is("delete", 2) || is("ban", 2) ||
           is("unban", 2);
}

CommandRun RunPlayers(CommandContext& context) {
    Files& files = context.files;
    Clock& clock = context.clock;
    const std::vector<std::string>& words = context.words;
    const std::string& user = context.settings.user;
    auto is = [&](const char* command, std::size_t count) { return words[0] == command && words.size() == count; };
    if (is("list", 1) || is("list", 2)) return List(files, words.size() == 2);
    if (is("bans", 1)) return Bans(files);
    const std::string key = PlayerKey(TypedName(words[1]));
    if (is("show", 2)) {
        FiledPlayer player;
        if (int failure = FindPlayer(files, key, player))
            return FileFailed(files, failure, PlayerFile(), "cannot be read");
        std::vector<std::string> banned;
        if (int failure = ReadBanList(files, banned)) return FileFailed(files, failure, BanFile(), "cannot be read");
        if (player.number == 0)
            return Said(CommandStatus::kRefused, "nobody is filed as " + Quoted(key) + " in " + kPlayerFile +
                                                     (OnBanList(banned, key) ? " (the name is banned)" : ""));
        return Said(CommandStatus::kDone, Quoted(key) + ", record " + std::to_string(player.number) + " of " + kPlayerFile,
                    Shown(player, OnBanList(banned, key)));
    }
    if (is("set", 4)) {
        std::string why;
        std::string field = BankField(words[3], why);
        if (field.empty()) return Said(CommandStatus::kRefused, why + "; nothing was changed");
        PlayerEdit edit = SetPlayerBank(files, key, field);
        return Edited(files, clock, user, edit,
                      "set the bank of " + Quoted(key) + " to " + Bank(field) + " (was " + Bank(edit.before.record.bank) +
                          ")");
    }
    if (is("rename", 3)) {
        // The new name is checked as typed: its control characters would be filed in
        // caret form, a name no drop file gives.
        const std::string newName = TypedBytes(words[2]);
        if (std::string problem = NameProblem(WithoutTrailingBlanks(newName)); !problem.empty())
            return Said(CommandStatus::kRefused, problem + "; nothing was changed");
        const std::string newKey = PlayerKey(newName);
        if (newKey == key) return Said(CommandStatus::kRefused, "the two names are the same; nothing was changed");
        PlayerEdit edit = RenamePlayer(files, key, newKey);
        return Edited(files, clock, user, edit, "renamed " + Quoted(key) + " to " + Quoted(newKey));
    }
    if (is("delete", 2)) {
        PlayerEdit edit = DeletePlayer(files, key);
        const PlayerRecord& gone = edit.before.record;
        return Edited(files, clock, user, edit,
                      "deleted " + Quoted(key) + " (record " + std::to_string(edit.before.number) + ", bank " +
                          Bank(gone.bank) + ", last play " + PrintableText(gone.date) + ", plays " + Plays(gone.plays) +
                          ")");
    }
    if (is("ban", 2) || is("unban", 2)) {
        if (std::string problem = NameProblem(WithoutTrailingBlanks(key)); !problem.empty())
            return Said(CommandStatus::kRefused, problem + "; nothing was changed");
        return Ban(files, clock, user, key, words[0] == "ban");
    }
    return Said(CommandStatus::kRefused, kPlayersUsage);
}

}  // namespace craps
