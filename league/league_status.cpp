/*
 * Builds the text that tells a sysop how a league stands, from saved state that it reads and never
 * changes. HubStatus writes a heading and then a line for each configured member, while
 * MemberStatus writes a heading and two lines about its own traffic with the hub. Both pass their
 * stored Unix times through WhenText, which gives the local date and time and, through Ago, the
 * age.
 */
#include "league/league_status.h"

#include <algorithm>

#include "league/league_table.h"

namespace craps {

namespace {

std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The unit changes only at two of the next one, and the division drops the remainder: 119 stays
// "119 seconds ago", 120 is "2 minutes ago" and 7199 is "119 minutes ago". A count of 1 can
// therefore only be a second.
std::string Ago(std::uint64_t seconds) {
    auto unit = [](std::uint64_t count, const char* name) {
        return std::to_string(count) + " " + name + (count == 1 ? "" : "s") + " ago";
    };
    if (seconds < 120) return unit(seconds, "second");
    if (seconds < 2 * 3600) return unit(seconds / 60, "minute");
    if (seconds < 2 * 86400) return unit(seconds / 3600, "hour");
    return unit(seconds / 86400, "day");
}

}  // namespace

std::string WhenText(std::uint64_t seconds, const LocalTime& now) {
    if (seconds == 0) return "never";
    std::int64_t local = static_cast<std::int64_t>(seconds) + now.utcOffsetSeconds;
    // Integer division cuts towards zero, so a negative local time needs the shift to land on the
    // day before: -1 gives day -1 and 86399 seconds into it, never a negative time of day.
    std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    std::int64_t inDay = local - days * 86400;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::string text = Two(month) + "-" + Two(day) + "-" + std::to_string(year) + " " +
                       Two(static_cast<int>(inDay / 3600)) + ":" + Two(static_cast<int>(inDay / 60 % 60));
    std::uint64_t at = UnixSeconds(now);
    // A clock that was set back since: the time alone, no figure that cannot be.
    return at >= seconds ? text + " (" + Ago(at - seconds) + ")" : text;
}

std::string HubStatus(const HubState& state, const LeagueConfig& config, const LocalTime& now) {
    std::string text = "the hub " + FtnText(config.address) + " of " + config.league + ", " + MonthName(state.month) +
                       ", " + std::to_string(config.members.size()) + " members";
    for (const LeagueMember& member : config.members) {
        auto note = state.notes.find(member.address);
        // A configured member without a note still gets its line, filled from a default
        // MemberNote.
        MemberNote seen = note == state.notes.end() ? MemberNote{} : note->second;
        // Only rows held in the month count here; those that TakeStandings merely counted in
        // leftOut are not in the figure.
        std::size_t players = static_cast<std::size_t>(std::count_if(
            state.players.begin(), state.players.end(), [&](const LeagueEntry& player) { return player.from == member.address; }));
        text += "\n  " + FtnText(member.address) + " " + (seen.bbs.empty() ? "(no standings yet)" : seen.bbs) + ": " +
                std::to_string(players) + (players == 1 ? " player" : " players") + " this month, standings taken " +
                WhenText(seen.takenAt, now) + "; last refused " + WhenText(seen.refusedAt, now);
        if (seen.refusedAt) text += ": " + seen.refusal;
    }
    return text;
}

std::string MemberStatus(const MemberState& state, const LeagueConfig& config, const LocalTime& now) {
    std::string text = "the member " + FtnText(config.address) + " of " + config.league + ", hub " + FtnText(config.hub);
    text += "\n  standings last queued " + WhenText(state.sentAt, now) +
            (state.sent ? " (number " + std::to_string(state.sent) + ")" : "");
    // A number of 0 stands for no table taken yet, so the brackets with number and month are left
    // off.
    text += "\n  table last taken " + WhenText(state.receivedAt, now) +
            (state.received ? " (number " + std::to_string(state.received) + ", " + MonthName(state.receivedMonth) + ")"
                            : "");
    return text;
}

}  // namespace craps
