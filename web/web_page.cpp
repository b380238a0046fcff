/*
 * Turns boards already read into two texts, an HTML page and a JSON document, without touching a
 * file or keeping any state. The page is joined from a style sheet and up to three sections, each
 * built of the same heading, table and champion pieces; the JSON walks the same boards in the same
 * order. Player, BBS and league names arrive in code page 437 and pass through HtmlText or
 * JsonText, which escape and convert to UTF-8 in one step, so they must go through exactly once.
 */
#include "web/web_page.h"

#include <cstdio>

#include "league/league_table.h"
#include "platform/cp437.h"
#include "terminal/board_style.h"

namespace craps {

namespace {

using namespace board;

// Pads to two digits, 7 to "07" and 12 to "12". It expects nothing below 0: a minus sign would
// land behind the zero, so IsoTime takes the sign off first.
std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// "2026-12-22T12:00:00+01:00": the time in the form a <time> element and JSON readers take.
std::string IsoTime(const LocalTime& time) {
    // The offset is cut to whole minutes and its sign set aside before it is split, since division
    // and remainder of a negative number would both come out negative. For example -12600 seconds
    // is -210 minutes, then '-' and 210, which gives "-03:30".
    int offset = time.utcOffsetSeconds / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    return std::to_string(time.year) + "-" + Two(time.month) + "-" + Two(time.day) + "T" + Two(time.hour) + ":" +
           Two(time.minute) + ":" + Two(time.second) + sign + Two(offset / 60) + ":" + Two(offset % 60);
}

// "12-22-2026 at 12:00": the door's own way with a date.
std::string DoorTime(const LocalTime& time) { return DateText(time) + " at " + Two(time.hour) + ":" + Two(time.minute); }

std::string PlaceOf(const WebPlace& place) { return PlaceText({place.number, place.shared}); }

// The page's look: the ANSI boards' colours on black in a monospace face, 80 columns at
// most; below that the rows fold so that a phone shows every column without scrolling.
std::string Style() {
    // The number indexes kPalette unchecked, so it must be one the palette holds.
    auto colour = [](int number) { return std::string(kPalette[number]); };
    // The class names must match those the sections write. In the narrow layout each table row
    // becomes a wrapping flex box: the BBS cell is ordered last and takes the full width, so it
    // drops to a line of its own, and its 6ch padding equals the place column's width, which sets
    // it under the name. The rules beside the headings are hidden there, as headings never wrap
    // and would be cut off.
    return "html{background:" + colour(0) + "}\n"
           "body{margin:0 auto;padding:1em 1ch;max-width:80ch;background:" + colour(0) + ";color:" + colour(7) + ";"
           "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,\"Courier New\",monospace;"
           "font-size:16px;line-height:1.3}\n"
           "h1,h2{font-size:1em;font-weight:normal;color:" + colour(kTitleColour) + ";white-space:nowrap;"
           "overflow:hidden;margin:1.3em 0}\n"
           ".rule{color:" + colour(kRuleColour) + "}\n"
           "table{border-collapse:collapse;width:100%}\n"
           "caption{color:" + colour(kNameColour) + ";text-align:left;padding-bottom:1.3em}\n"
           "th,td{padding:0 1ch 0 0;text-align:left;vertical-align:top;font-weight:normal}\n"
           "thead th{color:" + colour(kHeadingColour) + ";border-bottom:2px solid " + colour(kRuleColour) + "}\n"
           "thead th.bank{color:" + colour(kTitleColour) + "}\n"
           "th.place{color:" + colour(kRuleColour) + ";width:6ch;white-space:nowrap}\n"
           "tr.first th.place{color:" + colour(kTitleColour) + "}\n"
           "td.name{color:" + colour(kNameColour) + ";overflow-wrap:anywhere}\n"
           "td.bbs{color:" + colour(kHeadingColour) + ";overflow-wrap:anywhere}\n"
           "td.bank,th.bank{text-align:right;padding-right:0;white-space:nowrap}\n"
           "td.bank{color:" + colour(kBankColour) + "}\n"
           "td.month{color:" + colour(kRuleColour) + "}\n"
           ".month{white-space:nowrap;width:15ch}\n"
           "td.none{color:" + colour(kRuleColour) + "}\n"
           "p{margin:0.6em 0 0 8ch;color:" + colour(kRuleColour) + "}\n"
           "p.champ{margin:1.3em 0 0 5ch;color:" + colour(kBankColour) + "}\n"
           "p.champ .who{color:" + colour(kHeadingColour) + "}\n"
           "footer p{margin:2em 0 0 0}\n"
           "@media (max-width:48em){\n"
           "body{font-size:14px}\n"
           "h1 .rule,h2 .rule{display:none}\n"
           "p,p.champ{margin-left:0}\n"
           "tr{display:flex;flex-wrap:wrap;padding:0.2em 0}\n"
           "thead tr{border-bottom:2px solid " + colour(kRuleColour) + "}\n"
           "thead th{border-bottom:none}\n"
           "th.place{flex:0 0 6ch;box-sizing:border-box}\n"
           "th.name,td.name{flex:1 1 0;min-width:0}\n"
           "th.month,td.month{flex:0 0 15ch}\n"
           "th.bbs,td.bbs{order:3;flex:0 0 100%;padding-left:6ch;box-sizing:border-box}\n"
           "td.none{flex:1 1 100%}\n"
           "}\n";
}

// A heading drawn as the boards draw their title: the name between two rules.
std::string Heading(const char* tag, const std::string& title) {
    // The tag goes into both the opening and the closing mark as it stands, so it must be a bare
    // element name. The rules sit in spans of their own so that the style can colour them and hide
    // them on narrow screens.
    return std::string("<") + tag + "><span class=\"rule\">" + HtmlText(Rule(8)) + "</span> " + HtmlText(title) +
           " <span class=\"rule\">" + HtmlText(Rule(12)) + "</span></" + tag + ">\n";
}

std::string Head(const std::vector<std::string>& columns) {
    std::string row = "<thead><tr>";
    for (const std::string& column : columns) {
        // The class follows from the exact column text, and whatever is not listed counts as a
        // name. A new kind of column needs its case here, or it takes the name column's look and
        // width.
        std::string kind = column == "Place" ? "place" : column == "BBS" ? "bbs" : column == "SCORE" ? "bank" : "name";
        row += "<th scope=\"col\" class=\"" + kind + "\">" + column + "</th>";
    }
    return row + "</tr></thead>\n";
}

// The cells come in the order place, name, BBS, bank, so the columns given to Head must be in that
// order too. The text for an empty board is put in unescaped and must be fixed wording.
std::string Rows(const WebBoard& board, bool withBbs, const std::string& none) {
    std::string rows = "<tbody>\n";
    if (board.places.empty())
        rows += "<tr><td class=\"none\" colspan=\"" + std::string(withBbs ? "4" : "3") + "\">" + none + "</td></tr>\n";
    for (const WebPlace& place : board.places) {
        // The mark goes by the place's number, not by the row, so when two players share place 1
        // both rows are highlighted.
        rows += std::string("<tr") + (place.number == 1 ? " class=\"first\"" : "") + "><th scope=\"row\" class=\"place\">" +
                PlaceOf(place) + "</th><td class=\"name\">" + HtmlText(place.name) + "</td>";
        if (withBbs) rows += "<td class=\"bbs\">" + HtmlText(place.bbs) + "</td>";
        rows += "<td class=\"bank\">" + HtmlText(place.bank) + "</td></tr>\n";
    }
    return rows + "</tbody>\n";
}

std::string More(const LeftOut& leftOut) {
    // Without a rest there is no paragraph at all. A count of 3 at a bank of 500 reads "and 3 more
    // at $500".
    if (!leftOut.count) return {};
    return "<p class=\"more\">and " + std::to_string(leftOut.count) + " more at $" + HtmlText(leftOut.bank) + "</p>\n";
}

// Neither argument is escaped here, because the league's champion comes joined from two escaped
// pieces; callers must escape names before handing them over.
std::string Champ(const std::string& label, const std::string& who) {
    return "<p class=\"champ\">" + label + " <span class=\"who\">" + who + "</span></p>\n";
}

std::string OwnSection(const WebBoards& boards) {
    const WebBoard& own = boards.own;
    // "Top five" is fixed wording that goes with kWebPlaces, so the two must change together. A
    // tie at the fifth place can still bring more than five rows.
    return "<section id=\"scoreboard\">\n" + Heading("h1", "VORMISTADE CRAPS SCOREBOARD") +
           "<table>\n<caption>This BBS's top five, " + HtmlText(MonthName(own.month)) + "</caption>\n" +
           Head({"Place", "NAME", "SCORE"}) + Rows(own, false, "No scores this month yet.") + "</table>\n" +
           More(own.leftOut) +
           Champ("Last Month's Champ:", own.champion.empty() ? "Nobody yet" : HtmlText(own.champion)) + "</section>\n";
}

std::string LeagueSection(const WebBoards& boards) {
    // Without a league, or with its table left off, the section vanishes from the page instead of
    // standing empty.
    if (!boards.league) return {};
    const WebBoard& league = *boards.league;
    std::string made;
    // Sixteen characters is the length of "yyyy-mm-dd hh:mm". The check drops the line when no
    // table has come yet and keeps the substr positions inside the text. "2026-12-22 12:00" is
    // rearranged to "12-22-2026 at 12:00".
    if (boards.leagueMadeAt.size() == 16) {
        const std::string& at = boards.leagueMadeAt;
        // The table's reader took only a date and a time; escaped all the same, as every
        // text of a file from elsewhere is.
        made = "<p class=\"made\">as of " +
               HtmlText(at.substr(5, 2) + "-" + at.substr(8, 2) + "-" + at.substr(0, 4) + " at " + at.substr(11, 5)) +
               "</p>\n";
    }
    std::string champion = league.champion.empty() ? "Nobody yet"
                                                   : HtmlText(league.champion) + " of " + HtmlText(league.championBbs);
    return "<section id=\"league\">\n" + Heading("h2", "VORMISTADE CRAPS LEAGUE TABLE") + "<table>\n<caption>" +
           HtmlText(boards.leagueName) + ", " + HtmlText(MonthName(league.month)) + "</caption>\n" +
           Head({"Place", "NAME", "BBS", "SCORE"}) + Rows(league, true, "No scores have come in this month yet.") +
           "</table>\n" + More(league.leftOut) + made + Champ("Last Month's League Champ:", champion) + "</section>\n";
}

std::string ChampionsSection(const WebBoards& boards) {
    // With no month kept there is no section, so this table needs no row for an empty list.
    if (boards.champions.empty()) return {};
    std::string rows;
    for (const PastChampion& past : boards.champions)
        rows += "<tr><td class=\"month\">" + HtmlText(MonthName(past.month)) + "</td><td class=\"name\">" +
                (past.name.empty() ? std::string("Nobody") : HtmlText(past.name)) + "</td><td class=\"bank\">" +
                HtmlText(past.bank) + "</td></tr>\n";
    // The table's head is written out because Head has no case for a month column and would class
    // it as a name.
    return "<section id=\"champions\">\n" + Heading("h2", "Champions") +
           "<table>\n<caption>Each month's richest player, newest first</caption>\n"
           "<thead><tr><th scope=\"col\" class=\"month\">Month</th><th scope=\"col\" class=\"name\">NAME</th>"
           "<th scope=\"col\" class=\"bank\">SCORE</th></tr></thead>\n<tbody>\n" +
           rows + "</tbody>\n</table>\n</section>\n";
}

// Makes "there is none" a null, so that a reader of the data need not treat an empty string as a
// special name.
std::string JsonOrNull(const std::string& cp437) { return cp437.empty() ? "null" : JsonText(cp437); }

// The indent is that of the line the list starts on: entries go two blanks deeper and the closing
// bracket returns to it. An empty list closes at once as "[]".
std::string JsonPlaces(const WebBoard& board, bool withBbs, const std::string& indent) {
    std::string list = "[";
    for (std::size_t row = 0; row < board.places.size(); ++row) {
        const WebPlace& place = board.places[row];
        // The comma is written before every entry but the first, as JSON allows none after the
        // last.
        list += std::string(row ? "," : "") + "\n" + indent + "  {\"place\": " + std::to_string(place.number) +
                ", \"shared\": " + (place.shared ? "true" : "false") + ", \"name\": " + JsonText(place.name) +
                (withBbs ? ", \"bbs\": " + JsonText(place.bbs) : "") + ", \"bank\": " + JsonText(place.bank) + "}";
    }
    return list + (board.places.empty() ? "]" : "\n" + indent + "]");
}

std::string JsonMore(const LeftOut& leftOut) {
    // The key is kept with a null, where the page leaves the paragraph out.
    if (!leftOut.count) return "null";
    return "{\"count\": " + std::to_string(leftOut.count) + ", \"bank\": " + JsonText(leftOut.bank) + "}";
}

}  // namespace

// Each input byte is looked at once, so the ampersand of an escape just added is not escaped
// again. Both kinds of quote are covered, which lets the result stand inside an attribute value as
// well as between tags.
std::string HtmlText(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            case '\'': text += "&#39;"; break;
            // The cast matters because plain char may be signed: bytes from 128 up would otherwise
            // arrive as negative numbers.
            default: text += Utf8Of(Cp437ToUnicode(static_cast<unsigned char>(c)));
        }
    }
    return text;
}

// The quotes are part of the result, so callers add none of their own.
std::string JsonText(std::string_view cp437) {
    std::string text = "\"";
    for (char c : cp437) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 32 || c == '<' || c == '>' || c == '&' || byte == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            text += escaped;
        } else {
            text += Utf8Of(Cp437ToUnicode(byte));
        }
    }
    return text + "\"";
}

std::string WebPage(const WebBoards& boards) {
    // The charset named here must stay UTF-8, because that is what HtmlText writes.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>VORMISTADE CRAPS SCOREBOARD</title>\n<style>\n" +
           Style() + "</style>\n</head>\n<body>\n<main>\n" + OwnSection(boards) + LeagueSection(boards) +
           ChampionsSection(boards) + "</main>\n<footer><p>as of <time datetime=\"" + IsoTime(boards.asOf) + "\">" +
           DoorTime(boards.asOf) + "</time></p></footer>\n</body>\n</html>\n";
}

std::string WebData(const WebBoards& boards) {
    // The time and the month are quoted by hand and not passed through JsonText, unlike the names
    // and banks.
    std::string data = "{\n  \"asOf\": \"" + IsoTime(boards.asOf) + "\",\n  \"month\": \"" + boards.own.month +
                       "\",\n  \"places\": " + JsonPlaces(boards.own, false, "  ") + ",\n  \"more\": " +
                       JsonMore(boards.own.leftOut) + ",\n  \"champion\": " + JsonOrNull(boards.own.champion) +
                       ",\n  \"league\": ";
    if (boards.league) {
        const WebBoard& league = *boards.league;
        // The league's champion is an object of name and BBS, whereas this BBS's own is a plain
        // string; both are null when there is none.
        std::string champion = league.champion.empty() ? "null"
                                                       : "{\"name\": " + JsonText(league.champion) +
                                                             ", \"bbs\": " + JsonText(league.championBbs) + "}";
        data += "{\n    \"name\": " + JsonText(boards.leagueName) + ",\n    \"month\": \"" + league.month +
                "\",\n    \"madeAt\": " + JsonOrNull(boards.leagueMadeAt) + ",\n    \"places\": " +
                JsonPlaces(league, true, "    ") + ",\n    \"more\": " + JsonMore(league.leftOut) +
                ",\n    \"champion\": " + champion + "\n  }";
    } else {
        // The league key is written even without a league, so the document has the same top keys
        // in either case.
        data += "null";
    }
    data += ",\n  \"pastChampions\": [";
    for (std::size_t at = 0; at < boards.champions.size(); ++at) {
        const PastChampion& past = boards.champions[at];
        // A month in which nobody had a bank above 0 keeps its entry, with null for both the name
        // and the bank.
        data += std::string(at ? "," : "") + "\n    {\"month\": \"" + past.month + "\", \"name\": " +
                JsonOrNull(past.name) + ", \"bank\": " + JsonOrNull(past.bank) + "}";
    }
    return data + (boards.champions.empty() ? "]" : "\n  ]") + "\n}\n";
}

}  // namespace craps
