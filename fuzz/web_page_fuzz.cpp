// The web page and its data of boards whose names are any bytes: every text escaped, so
// that a name is never markup, and read back from the HTML and the JSON as the bytes it
// was; the data is JSON whatever the names, with no < > & to break a page it stands in.

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "web/web_page.h"

using namespace craps;

namespace {

// The code page 437 byte of each character the page shows one as.
const std::map<char32_t, unsigned char>& Bytes() {
    static const std::map<char32_t, unsigned char> bytes = [] {
        std::map<char32_t, unsigned char> of;
        for (int byte = 0; byte < 256; ++byte) of[Cp437ToUnicode(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
        return of;
    }();
    return bytes;
}

// One UTF-8 character at at, moved past; -1 when it is none.
long NextCharacter(std::string_view text, std::size_t& at) {
    auto byte = static_cast<unsigned char>(text[at]);
    int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 0;
    if (length == 0 || at + length > text.size()) return -1;
    long code = length == 1 ? byte : length == 2 ? byte & 0x1F : byte & 0x0F;
    for (int i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[at + i]);
        if ((next >> 6) != 2) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

// The bytes an escaped HTML text shows, or a failed check.
std::string FromHtml(std::string_view html) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string bytes;
    for (std::size_t at = 0; at < html.size();) {
        fuzz::Check(html[at] != '<' && html[at] != '>' && html[at] != '"' && html[at] != '\'',
                    "no byte of HTML's own stands raw in a text");
        if (html[at] == '&') {
            bool known = false;
            for (const auto& [entity, byte] : kEntities) {
                if (html.substr(at, entity.size()) != entity) continue;
                bytes += byte, at += entity.size(), known = true;
                break;
            }
            fuzz::Check(known, "every & of a text starts one of the five entities");
            continue;
        }
        long code = NextCharacter(html, at);
        fuzz::Check(code >= 0, "the HTML text is UTF-8");
        auto found = Bytes().find(static_cast<char32_t>(code));
        fuzz::Check(found != Bytes().end(), "every character is a code page 437 glyph");
        bytes += static_cast<char>(found->second);
    }
    return bytes;
}

// The bytes a JSON string (quotes included) stands for, or a failed check; at is moved
// past it.
std::string FromJson(std::string_view json, std::size_t& at) {
    fuzz::Check(at < json.size() && json[at] == '"', "a JSON string starts with a quote");
    std::string bytes;
    for (++at;;) {
        fuzz::Check(at < json.size(), "a JSON string ends");
        char c = json[at];
        if (c == '"') {
            ++at;
            return bytes;
        }
        auto byte = static_cast<unsigned char>(c);
        fuzz::Check(byte >= 32 && byte != 127 && c != '<' && c != '>' && c != '&', "no control nor < > & stands raw");
        if (c == '\\') {
            fuzz::Check(at + 1 < json.size(), "an escape is whole");
            char next = json[at + 1];
            if (next == '"' || next == '\\') {
                bytes += next, at += 2;
                continue;
            }
            fuzz::Check(next == 'u' && at + 6 <= json.size(), "an escape is \\\" \\\\ or \\u and four digits");
            unsigned value = 0;
            for (std::size_t i = at + 2; i < at + 6; ++i) {
                char digit = json[i];
                fuzz::Check(std::isxdigit(static_cast<unsigned char>(digit)) != 0, "\\u has four hex digits");
                value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(digit))
                                                               ? digit - '0'
                                                               : (digit | 0x20) - 'a' + 10);
            }
            fuzz::Check(value < 256, "an escaped byte is a byte");
            bytes += static_cast<char>(value), at += 6;
            continue;
        }
        long code = NextCharacter(json, at);
        fuzz::Check(code >= 0, "the JSON text is UTF-8");
        auto found = Bytes().find(static_cast<char32_t>(code));
        fuzz::Check(found != Bytes().end(), "every character is a code page 437 glyph");
        bytes += static_cast<char>(found->second);
    }
}

// Whether the data is one JSON value, its strings as FromJson reads them.
void SkipBlanks(std::string_view json, std::size_t& at) {
    while (at < json.size() && (json[at] == ' ' || json[at] == '\n')) ++at;
}
void JsonValue(std::string_view json, std::size_t& at, int depth) {
    fuzz::Check(depth < 16, "the data nests a few levels only");
    SkipBlanks(json, at);
    fuzz::Check(at < json.size(), "a value where one is due");
    char c = json[at];
    if (c == '"') {
        FromJson(json, at);
    } else if (c == '{' || c == '[') {
        const char end = c == '{' ? '}' : ']';
        ++at;
        SkipBlanks(json, at);
        if (at < json.size() && json[at] == end) {
            ++at;
            return;
        }
        for (;;) {
            if (end == '}') {
                SkipBlanks(json, at);
                FromJson(json, at);
                SkipBlanks(json, at);
                fuzz::Check(at < json.size() && json[at] == ':', "a key and a colon");
                ++at;
            }
            JsonValue(json, at, depth + 1);
            SkipBlanks(json, at);
            fuzz::Check(at < json.size() && (json[at] == ',' || json[at] == end), "a comma or the end");
            if (json[at++] == end) return;
        }
    } else {
        std::size_t start = at;
        while (at < json.size() && (std::isalnum(static_cast<unsigned char>(json[at])) || json[at] == '-' ||
                                    json[at] == '.' || json[at] == ':' || json[at] == '+'))
            ++at;
        std::string_view word = json.substr(start, at - start);
        fuzz::Check(word == "true" || word == "false" || word == "null" ||
                        (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))),
                    "a literal or a number");
    }
}

// A text of the input: a length byte and that many bytes.
std::string Text(fuzz::Reader& input) {
    std::string text;
    for (std::uint8_t length = input.Byte() % 40; length > 0 && !input.Empty(); --length)
        text += static_cast<char>(input.Byte());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(fuzz::Bytes(data, size));
    WebBoards boards;
    boards.asOf.year = 2026, boards.asOf.month = 12, boards.asOf.day = 22, boards.asOf.hour = 12;
    boards.own.month = "2026-12";
    for (std::size_t row = 0, rows = input.Byte() % 8; row < rows; ++row)
        boards.own.places.push_back({row + 1, row % 2 == 1, Text(input), Text(input), {}});
    boards.own.champion = Text(input);
    if (input.Byte() % 2) {
        WebBoard league;
        league.month = "2026-12";
        for (std::size_t row = 0, rows = input.Byte() % 8; row < rows; ++row)
            league.places.push_back({row + 1, false, Text(input), Text(input), Text(input)});
        league.champion = Text(input);
        league.championBbs = Text(input);
        league.leftOut.count = input.Byte() % 3u;
        league.leftOut.bank = Text(input);
        boards.league = league;
        boards.leagueName = Text(input);
        boards.leagueMadeAt = Text(input);
    }
    for (std::size_t row = 0, rows = input.Byte() % 4; row < rows; ++row)
        boards.champions.push_back({"2026-1" + std::to_string(row % 2), Text(input), Text(input)});

    // Each text read back from its escaped forms.
    std::string rest(input.Rest());
    // The PC shows a NUL as a blank, and so does the page.
    std::string shown = rest;
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    fuzz::Check(FromHtml(HtmlText(rest)) == shown, "an HTML text reads back as its bytes");
    std::size_t at = 0;
    std::string json = JsonText(rest);
    fuzz::Check(FromJson(json, at) == rest && at == json.size(), "a JSON text reads back as its bytes");

    // The page's markup is the same whatever the names: as many of HTML's own bytes as
    // with names of plain letters.
    WebBoards plain = boards;
    auto letters = [](std::string& text) { text.assign(text.size(), 'x'); };
    for (WebPlace& place : plain.own.places) letters(place.name), letters(place.bank);
    letters(plain.own.champion);
    if (plain.league) {
        for (WebPlace& place : plain.league->places) letters(place.name), letters(place.bank), letters(place.bbs);
        letters(plain.league->champion), letters(plain.league->championBbs), letters(plain.league->leftOut.bank);
        letters(plain.leagueName), letters(plain.leagueMadeAt);
    }
    for (PastChampion& past : plain.champions) letters(past.name), letters(past.bank);
    const std::string page = WebPage(boards), plainPage = WebPage(plain);
    for (char markup : {'<', '>', '"', '\''})
        fuzz::Check(std::count(page.begin(), page.end(), markup) == std::count(plainPage.begin(), plainPage.end(), markup),
                    "no name adds markup to the page");

    const std::string webData = WebData(boards);
    at = 0;
    JsonValue(webData, at, 0);
    SkipBlanks(webData, at);
    fuzz::Check(at == webData.size(), "the data is one JSON value");
    return 0;
}
