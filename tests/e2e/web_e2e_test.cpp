// `craps web FOLDER` on a filled door's folder, and the page it writes opened in headless
// Chromium as a visitor's browser would: screenshots at a desktop's and a phone's width,
// the DOM's text, a name that is markup, the JSON beside it, and pages written while
// visits save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "game/player_record.h"
#include "league/league_file.h"
#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"
#include "tests/support/shell.h"

namespace craps {
namespace {

using testing::Capture;
using testing::Quote;
using testing::TempDir;

// The bank goes in as text with a space before it, while the page and the JSON are expected to
// show the digits alone.
std::string Record(const std::string& name, const std::string& date, const std::string& bank) {
    return EncodeRecord({name, date, 1, " " + bank});
}

// The parsed address is dereferenced unchecked, so callers must pass an address that
// ParseFtnAddress accepts.
LeagueEntry Entry(const std::string& bank, const std::string& address, const std::string& bbs, const std::string& name) {
    return {bank, *ParseFtnAddress(address), bbs, name};
}

// A door's folder as a month of play leaves it: this month's players (a tie at the fifth
// place running past it, a name that is markup, a name with a code page 437 letter), last
// month's champion, archived months (October kept twice, the richer copy shown; August
// kept twice with equal banks, the older copy's champion shown, whose name has an
// apostrophe and an ampersand), a damaged archive, one whose first record is of another
// month, a name that is no archive's (a number with a leading zero), and the league's
// table as the last receive kept it.
void FillDoorFolder(const TempDir& door, bool withLeague) {
    door.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", "900") + Record("<script>alert(1)</script>", "12-02-2026", "500") +
                                   Record("Jos\x82", "12-02-2026", "400") + Record("Bob", "12-03-2026", "300") +
                                   Record("Cy", "12-03-2026", "300") + Record("Gil", "12-04-2026", "100") +
                                   Record("Dee", "12-04-2026", "300") + Record("Eve", "12-05-2026", "300"));
    door.Write("CHAMP.DAT", "Kim\r\n");
    door.Write("CRAPSUSR.2026-11", Record("Lou", "11-01-2026", "50") + Record("Kim", "11-02-2026", "1200"));
    door.Write("CRAPSUSR.2026-10", Record("Max", "10-01-2026", "700"));
    door.Write("CRAPSUSR.2026-10.1", Record("Ned", "10-01-2026", "800"));
    door.Write("CRAPSUSR.2026-09", "not a month of players");
    door.Write("CRAPSUSR.2026-10.01", Record("Uma", "10-01-2026", "5000"));
    door.Write("CRAPSUSR.2026-08", Record("O'Neil & Co", "08-01-2026", "600"));
    door.Write("CRAPSUSR.2026-08.1", Record("Pia", "08-02-2026", "600"));
    door.Write("CRAPSUSR.2026-07", Record("Vic", "06-30-2026", "650"));
    if (!withLeague) return;
    door.Write("league.cfg", "league Test League\nbbs North BBS\naddress 21:1/101\nhub 21:1/100\noutbound " +
                                 door.File("out") + "\ninbound " + door.File("in") + "\n");
    LeagueTable table;
    table.league = "Test League";
    table.from = *ParseFtnAddress("21:1/100");
    table.month = "2026-12";
    table.sequence = 7;
    table.champion = Entry("2000", "21:1/102", "South BBS", "Old Timer");
    table.places = {Entry("1500", "21:1/100", "Hub BBS", "Quinn"), Entry("900", "21:1/101", "North BBS", "Ann"),
                    Entry("900", "21:1/102", "South BBS", "Rae")};
    table.madeAt = "2026-12-22 12:00";
    door.Write("LEAGUE.TBL", EncodeTable(table));
}

// Runs the real binary in a shell of its own, so the cd leaves the test's working directory alone.
// The result is the raw status from std::system, and callers only compare it with 0; a failed cd
// also gives a nonzero one. The output is thrown away, so a failure shows only as that status.
int RunWeb(const TempDir& door, const std::string& folder) {
    return std::system(("cd " + Quote(door.Path()) + " && " + Quote(CRAPS_BINARY) + " web -q " + Quote(folder) +
                        " >/dev/null 2>&1")
                           .c_str());
}

// The text of an HTML document as a browser shows it, tags left out, entities read.
std::string TextOf(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        // The order of these three checks keeps both brackets out of the text: '<' sets the flag
        // before the append, and '>' clears it after. The space added for each tag stops
        // neighbouring cells from running together, as "Ann" and "900" would.
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') inTag = false, text += ' ';
    }
    // Entities are read only after the tags are gone, so a name written as &lt;script&gt; survives
    // as text. &amp; comes last: "&amp;lt;" must end as "&lt;", and reading &amp; first would turn
    // it into "<".
    for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
        // The search resumes after the character just put in, so an '&' made from "&amp;" is not
        // read a second time.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), character);
    }
    return text;
}

// Whether the words come in the text in this order.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& words) {
    // Each search starts where the last match ended, so a word listed four times, such as "=4)",
    // needs four separate occurrences. Text between the matches is ignored, which is why things
    // that must not appear are checked separately.
    std::size_t at = 0;
    for (const std::string& word : words) {
        std::size_t found = text.find(word, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << word << "\" is not after position " << at << " of:\n" << text;
        at = found + word.size();
    }
    return ::testing::AssertionSuccess();
}

// A JSON value, read by a small parser that takes the whole grammar and nothing more.
struct Json {
    // Null is the first alternative, so a default Json is null; the map's operator[] in the reader
    // relies on a Json that can be built without a value.
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> value;
    // The accessors throw when the value is of another kind, the key is absent or the index is
    // past the end. A page of the wrong shape therefore fails the test with an exception instead
    // of comparing against a made-up default.
    const Json& operator[](const std::string& key) const { return std::get<std::map<std::string, Json>>(value).at(key); }
    const Json& operator[](std::size_t index) const { return std::get<std::vector<Json>>(value).at(index); }
    std::size_t size() const { return std::get<std::vector<Json>>(value).size(); }
    const std::string& text() const { return std::get<std::string>(value); }
    bool null() const { return std::holds_alternative<std::nullptr_t>(value); }
};

// Recursive descent over one string: Value looks at the next character and calls String or itself
// for what is nested, and all of them advance the shared position at_. An empty optional means
// malformed input and is passed straight up, so a reader is good for one Document call.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}
    std::optional<Json> Document() {
        std::optional<Json> value = Value();
        Blanks();
        // Only blanks may follow the value. Anything else, such as a second value, makes the whole
        // document invalid.
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void Blanks() {
        while (at_ < text_.size() && std::string(" \t\r\n").find(text_[at_]) != std::string::npos) ++at_;
    }
    // Blanks are skipped even when the character does not match; that loses nothing, since every
    // caller is between tokens or at a quote.
    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    bool Word(const std::string& word) {
        // compare throws if at_ is past the end, so Value checks for the end first. Nothing looks
        // at the character after the word: in "truex" the x is left for the caller's next Take, or
        // for Document, to refuse.
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }
    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            // The unsigned cast matters for the next check: as a negative char, a UTF-8 byte such
            // as the 0xC3 that begins é would count as below 32 and be refused.
            unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c < 32) return std::nullopt;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            char e = text_[at_++];
            if (e == 'u') {
                if (at_ + 4 > text_.size()) return std::nullopt;
                unsigned code = static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16));
                at_ += 4;
                if (code >= 0x80) return std::nullopt;  // the door escapes only ASCII this way
                out += static_cast<char>(code);
            } else if (std::string("\"\\/").find(e) != std::string::npos) {
                out += e;
            } else {
                const std::map<char, char> kControls{{'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
                if (!kControls.count(e)) return std::nullopt;
                out += kControls.at(e);
            }
        }
        // The loop stops at a closing quote or at the end of the text, so this fails exactly when
        // the string was never closed.
        if (!Take('"')) return std::nullopt;
        return out;
    }
    std::optional<Json> Value() {
        Blanks();
        if (at_ >= text_.size()) return std::nullopt;
        char c = text_[at_];
        if (c == '"') {
            std::optional<std::string> s = String();
            if (!s) return std::nullopt;
            return Json{*s};
        }
        if (c == '{') {
            ++at_;
            std::map<std::string, Json> members;
            // The empty object is accepted here, before the loop. After a comma the loop insists
            // on another key, so {"a":1,} is refused.
            if (Take('}')) return Json{members};
            do {
                std::optional<std::string> key = String();
                if (!key || !Take(':')) return std::nullopt;
                std::optional<Json> member = Value();
                if (!member) return std::nullopt;
                // A key that occurs twice keeps its last value.
                members[*key] = *member;
            } while (Take(','));
            if (!Take('}')) return std::nullopt;
            return Json{members};
        }
        if (c == '[') {
            ++at_;
            std::vector<Json> items;
            if (Take(']')) return Json{items};
            do {
                std::optional<Json> item = Value();
                if (!item) return std::nullopt;
                items.push_back(*item);
            } while (Take(','));
            if (!Take(']')) return std::nullopt;
            return Json{items};
        }
        if (Word("true")) return Json{true};
        if (Word("false")) return Json{false};
        if (Word("null")) return Json{nullptr};
        std::size_t used = 0;
        try {
            // stod reports in used how many characters it read, and at_ moves on by that many.
            // When the text here does not begin a number it throws, and the catch turns that into
            // a malformed value; this is also how the stray ']' in [1,] is refused.
            double number = std::stod(text_.substr(at_), &used);
            at_ += used;
            return Json{number};
        } catch (...) {
            return std::nullopt;
        }
    }

    // A reference, not a copy: the text must outlive the reader. A temporary string is fine when
    // Document is called in the same expression, because the Json returned owns its strings.
    const std::string& text_;
    std::size_t at_ = 0;
};

// Chromium on PATH, as Debian's package puts it, or empty.
std::string FindChromium() {
    const char* path = std::getenv("PATH");
    // Without PATH the list is empty; the loop then makes one pass over an empty entry and the
    // function returns an empty string.
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/chromium";
        // The end > start test passes over empty entries, as in "a::b", which would otherwise look
        // for /chromium in the root folder.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A headless Chromium run of its own: a fresh profile, nothing fetched but the page, the
// sandbox left out only for root, whom it refuses (CI runs as root).
std::string Chromium(const std::string& chromium, const std::string& profile, const std::string& arguments) {
    // Only builds the command line; Capture runs it. The timeout ends a browser that hangs after
    // 120 seconds, so the test fails instead of waiting for ever.
    return "timeout 120 " + Quote(chromium) +
           " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
           " --disable-component-update --disable-sync --user-data-dir=" + Quote(profile) +
           (::geteuid() == 0 ? " --no-sandbox" : "") + " " + arguments + " 2>/dev/null";
}

// A PNG's width, from its header.
long PngWidth(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return -1;
    long width = 0;
    // The width is four bytes, highest first, after the signature and the first chunk's length and
    // type. For 400 they are 0, 0, 1, 144, giving 1 * 256 + 144. Without the unsigned cast a
    // signed char would read 144 as -112 and the sum would be 144.
    for (std::size_t at = 16; at < 20; ++at) width = width * 256 + static_cast<unsigned char>(bytes[at]);
    return width;
}

TEST(WebPage, ChromiumShowsEveryBoardInOrderAndANameAsTextAndTheJsonAgrees) {
    const std::string chromium = FindChromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (Debian's package chromium)";
    TempDir door, profile;
    FillDoorFolder(door, true);
    const std::string site = door.File("site");
    ASSERT_EQ(RunWeb(door, site), 0);
    const std::string page = door.Read("site/index.html");

    // The page needs nothing else and runs nothing.
    for (const char* absent : {"<script", "<link", "@import", "url(", "http:", "https:", "src="})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    for (const char* present : {"<caption>", "<th scope=\"col\"", "<th scope=\"row\"", "@media (max-width:"})
        EXPECT_NE(page.find(present), std::string::npos) << present;

    // The screenshots, kept for a look.
    const std::string artifacts = std::filesystem::path(CRAPS_BINARY).parent_path() / "web-artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(door.File("site/index.html"), artifacts + "/index.html",
                               std::filesystem::copy_options::overwrite_existing);
    for (int width : {1024, 400}) {
        const std::string shot = artifacts + "/page-" + std::to_string(width) + ".png";
        std::filesystem::remove(shot);
        Capture(Chromium(chromium, profile.File(std::to_string(width)),
                         "--screenshot=" + Quote(shot) + " --window-size=" + std::to_string(width) + ",2000 " +
                             Quote("file://" + site + "/index.html")));
        std::string bytes;
        LinuxFiles("/").Read(shot, bytes);
        EXPECT_EQ(PngWidth(bytes), width) << shot;
        std::cout << "screenshot at " << width << " pixels wide: " << shot << std::endl;
    }

    // The DOM as the browser built it: every name, bank and BBS in order, the markup of a
    // name as text, no element a name made.
    const std::string dom = Capture(Chromium(chromium, profile.File("dom"), "--dump-dom " +
                                                                                Quote("file://" + site + "/index.html")));
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
    const std::string text = TextOf(dom);
    EXPECT_TRUE(InOrder(text, {"VORMISTADE CRAPS SCOREBOARD", "December 2026",
                               "#1)", "Ann", "900", "#2)", "<script>alert(1)</script>", "500", "#3)", "Jos\u00e9", "400",
                               "=4)", "Bob", "300", "=4)", "Cy", "300", "=4)", "Dee", "300", "=4)", "Eve", "300",
                               "Last Month's Champ:", "Kim",
                               "Test League, December 2026", "#1)", "Quinn", "Hub BBS", "1500", "=2)", "Ann", "North BBS",
                               "900", "=2)", "Rae", "South BBS", "900", "as of 12-22-2026 at 12:00",
                               "Last Month's League Champ:", "Old Timer of South BBS",
                               "Champions", "November 2026", "Kim", "1200", "October 2026", "Ned", "800",
                               "August 2026", "O'Neil & Co", "600", "as of"}));
    // Below the tie at the fifth place, the months kept twice, the damaged month, the
    // month of another's records, the name that is no archive's: none shown.
    for (const char* absent : {"Gil", "Max", "September", "Pia", "July", "Vic", "Uma"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(door.Read("door.ERR").find("CRAPSUSR.2026-09"), std::string::npos);

    // The data agrees with the page.
    std::optional<Json> data = JsonReader(door.Read("site/scores.json")).Document();
    ASSERT_TRUE(data) << door.Read("site/scores.json");
    const Json& json = *data;
    EXPECT_EQ(json["month"].text(), "2026-12");
    const std::vector<std::pair<std::string, std::string>> own = {
        {"Ann", "900"}, {"<script>alert(1)</script>", "500"}, {"Jos\u00e9", "400"}, {"Bob", "300"},
        {"Cy", "300"},  {"Dee", "300"},                       {"Eve", "300"}};
    ASSERT_EQ(json["places"].size(), own.size());
    for (std::size_t row = 0; row < own.size(); ++row) {
        EXPECT_EQ(json["places"][row]["name"].text(), own[row].first);
        EXPECT_EQ(json["places"][row]["bank"].text(), own[row].second);
    }
    EXPECT_EQ(std::get<double>(json["places"][6]["place"].value), 4);
    EXPECT_TRUE(std::get<bool>(json["places"][6]["shared"].value));
    EXPECT_EQ(json["champion"].text(), "Kim");
    const Json& league = json["league"];
    EXPECT_EQ(league["name"].text(), "Test League");
    ASSERT_EQ(league["places"].size(), 3u);
    EXPECT_EQ(league["places"][2]["name"].text(), "Rae");
    EXPECT_EQ(league["places"][2]["bbs"].text(), "South BBS");
    EXPECT_EQ(league["places"][2]["bank"].text(), "900");
    EXPECT_EQ(league["champion"]["bbs"].text(), "South BBS");
    ASSERT_EQ(json["pastChampions"].size(), 3u);
    EXPECT_EQ(json["pastChampions"][0]["month"].text(), "2026-11");
    EXPECT_EQ(json["pastChampions"][1]["name"].text(), "Ned");
    EXPECT_EQ(json["pastChampions"][1]["bank"].text(), "800");
    EXPECT_EQ(json["pastChampions"][2]["name"].text(), "O'Neil & Co");
}

// Without a browser: the files as a web server hands them out. Each month kept shows
// once, with the champion of its richer copy or, of equal banks, of its older one; an
// archive of another month's records is left off and told; a name that is no archive's
// is no archive. No name is markup in the page, nor in the data, which a page may hold
// inside a script element.
TEST(WebPage, TheFilesShowEachMonthOnceAndNoNameAsMarkup) {
    TempDir door;
    FillDoorFolder(door, true);
    ASSERT_EQ(RunWeb(door, door.File("site")), 0);
    const std::string page = door.Read("site/index.html"), data = door.Read("site/scores.json");

    std::optional<Json> json = JsonReader(data).Document();
    ASSERT_TRUE(json) << data;
    const std::vector<std::vector<std::string>> champions = {
        {"2026-11", "Kim", "1200"}, {"2026-10", "Ned", "800"}, {"2026-08", "O'Neil & Co", "600"}};
    const Json& past = (*json)["pastChampions"];
    ASSERT_EQ(past.size(), champions.size()) << data;
    for (std::size_t row = 0; row < champions.size(); ++row) {
        EXPECT_EQ(past[row]["month"].text(), champions[row][0]);
        EXPECT_EQ(past[row]["name"].text(), champions[row][1]);
        EXPECT_EQ(past[row]["bank"].text(), champions[row][2]);
    }
    const std::string log = door.Read("door.ERR");
    EXPECT_NE(log.find("CRAPSUSR.2026-07: record 1 has the date \"06-30-2026\", which is not of 2026-07"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("CRAPSUSR.2026-10.01"), std::string::npos) << log;

    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_NE(data.find("\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""), std::string::npos) << data;
    EXPECT_NE(data.find("\"O'Neil \\u0026 Co\""), std::string::npos) << data;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("O&#39;Neil &amp; Co"), std::string::npos);
    for (const char* raw : {"<script>", "O'Neil", "& Co"}) EXPECT_EQ(page.find(raw), std::string::npos) << raw;
}

// Without a league the page has no league part; without archives no champions.
TEST(WebPage, HasNoLeaguePartWithoutALeagueAndNoChampionsWithoutArchives) {
    TempDir door;
    door.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", "900"));
    ASSERT_EQ(RunWeb(door, door.File("site")), 0);
    const std::string page = door.Read("site/index.html"), data = door.Read("site/scores.json");
    EXPECT_NE(page.find("Ann"), std::string::npos);
    EXPECT_EQ(page.find("LEAGUE"), std::string::npos);
    EXPECT_EQ(page.find("Champions"), std::string::npos);
    EXPECT_NE(data.find("\"league\": null"), std::string::npos) << data;
    EXPECT_NE(data.find("\"pastChampions\": []"), std::string::npos) << data;
    // An absent champion file, league.cfg or archive is an ordinary state of the folder and must
    // not be logged as an error.
    EXPECT_FALSE(door.Exists("door.ERR"));
}

// Pages written while visits save their players: every page read is whole, the old one or
// the new one, never a part.
TEST(WebPage, APageWrittenWhileVisitsSaveIsWhole) {
    TempDir door;
    FillDoorFolder(door, false);
    const std::string site = door.File("site");
    // One page is written before the reader starts, so there is an old page to find from the
    // beginning.
    ASSERT_EQ(RunWeb(door, site), 0);
    // The fork comes before the reader thread is started, so that thread plays no part in the
    // child. The child loops until the SIGKILL below.
    pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // As a visit saves: the record rewritten under the player file's exclusive lock.
        LinuxFiles files(door.Path());
        for (int bank = 1;; ++bank)
            files.Kept().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
                // Index 3 is Bob in FillDoorFolder. His bank runs through 0 to 1999, so his rank
                // moves between last and first while pages are made.
                return file.WriteAt(3 * static_cast<std::int64_t>(kRecordLength),
                                    Record("Bob", "12-03-2026", std::to_string(bank % 2000)));
            });
    }
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
        LinuxFiles files(site);
        while (writing) {
            std::string page;
            // A round in which Read returns a true value is retried and counts neither as a read
            // nor as broken.
            if (files.Read("index.html", page)) continue;
            ++reads;
            // Both ends are checked because a part of a page would lack one of them. The size test
            // comes before substr, where size() - 8 would wrap round on a shorter page.
            if (page.rfind("<!DOCTYPE html>", 0) != 0 || page.size() < 8 || page.substr(page.size() - 8) != "</html>\n")
                ++broken;
        }
    });
    int failed = 0;
    for (int run = 0; run < 40; ++run) failed += RunWeb(door, site) != 0;
    // The reader is stopped and joined before the counts are judged, and the saver is killed
    // before any check that could fail.
    writing = false;
    reader.join();
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    EXPECT_EQ(failed, 0);
    // Without at least one read, a count of no broken pages would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

}  // namespace
}  // namespace craps
