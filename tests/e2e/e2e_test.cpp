// The built door end to end, as a sysop installs and runs it: the sysop's console in a
// real terminal, the caller on a pty, the files in a directory of their own. The game's
// pauses are real, so each run takes its time, and the dice are the door's own: the runs
// accept whatever they throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/visit_prompts.h"

namespace craps {
namespace {

using testing::DoorProcess;
using testing::TempDir;
using namespace testing;  // the prompts

std::string WithoutAnsi(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') {
            text += bytes[i];
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            while (i < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[i]))) ++i;
        }
    }
    return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The figure after the last label of the text, as the door shows it ("Rolls:  25").
std::optional<double> FigureAfter(const std::string& text, const std::string& label) {
    std::size_t at = text.rfind(label);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The text after the last label up to the end of its line.
std::string TextAfter(const std::string& text, const std::string& label) {
    std::size_t at = text.rfind(label);
    if (at == std::string::npos) return {};
    at += label.size();
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
    return text;
}

// A player file record as the door keeps it.
std::string PlayerRecord(const std::string& name, const std::string& date, float plays, const std::string& bank) {
    char playBytes[4];
    std::memcpy(playBytes, &plays, 4);
    return Padded(name, 30) + date + std::string(playBytes, 4) + Padded(bank, 15);
}

std::set<std::string> FilesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// One side of the door that answers its prompts.
class Seat {
public:
    virtual ~Seat() = default;
    // The prompt the door waits at next; nullopt when none came in time.
    virtual std::optional<std::size_t> Next() = 0;
    // What the door showed up to that prompt, without colour sequences.
    virtual std::string Shown() const = 0;
    virtual void Answer(const std::string& keys) = 0;
    // How many empty answers to type ahead with a bet, and how many prompts they take
    // that the seat still sees.
    virtual int EntersTypedAhead() const = 0;
    virtual int PromptsTheySkip() const = 0;
};

// The caller, reading the bytes of the line in order.
class Caller : public Seat {
public:
    explicit Caller(DoorProcess& door) : door_(door) {}
    std::optional<std::size_t> Next() override { return door_.CallerAwaits(kPrompts, kStepSeconds); }
    std::string Shown() const override { return WithoutAnsi(door_.CallerSince()); }
    void Answer(const std::string& keys) override { door_.CallerTypes(keys); }
    // The ENTER of the come-out throw: every prompt arrives on the line, also the one
    // that the queued answer takes.
    int EntersTypedAhead() const override { return 1; }
    int PromptsTheySkip() const override { return 1; }

private:
    DoorProcess& door_;
};

// The sysop at the console, reading the screen.
class Sysop : public Seat {
public:
    explicit Sysop(DoorProcess& door) : door_(door) {}
    std::optional<std::size_t> Next() override { return door_.SysopAwaits(kPrompts, kStepSeconds); }
    std::string Shown() const override {
        std::string text;
        for (const std::string& row : door_.Screen()) text += row + "\n";
        return text;
    }
    void Answer(const std::string& keys) override { door_.SysopTypes(keys); }
    // Enough for the throws and side bets of nearly every bet; the rest redraw the bet
    // screen. A prompt taken from the queue is never still on the screen, and two throws
    // of the same dice would draw the same screen, which the sysop could not tell apart.
    int EntersTypedAhead() const override { return 24; }
    int PromptsTheySkip() const override { return 0; }

private:
    DoorProcess& door_;
};

// Whether the door waits at the prompt next; says what it showed when it does not.
::testing::AssertionResult At(Seat& seat, Prompt expected) {
    std::optional<std::size_t> prompt = seat.Next();
    if (prompt == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << kPromptNames[expected] << ", found "
                                         << (prompt ? kPromptNames[*prompt] : "no prompt") << " after:\n"
                                         << seat.Shown();
}

// Bets at every bet screen until it shows stopAt rolls left, the bet prompt waiting, or
// with stopAt 0 until the play runs out and the closing scoreboard waits for ENTER.
// Returns the bets settled. The bets are $1, which no run of dice takes a bank of $250
// to 0 with, and on the last roll half the bank, as the game asks; side bets are declined.
// A $1 bet is typed as "1;" with more ";" after it, each of which queues an ENTER for the
// prompts that follow.
std::optional<int> PlayBets(Seat& seat, int stopAt) {
    int rollsLeft = 0;
    int promptsToSkip = 0;
    for (;;) {
        std::optional<std::size_t> prompt = seat.Next();
        std::string shown = seat.Shown();
        if (!prompt) {
            ADD_FAILURE() << "the door waits at no prompt with " << rollsLeft << " rolls left, after:\n" << shown;
            return std::nullopt;
        }
        if (Has(shown, "you are broke")) {
            ADD_FAILURE() << "a bank of $1 bets went broke:\n" << shown;
            return std::nullopt;
        }
        switch (*prompt) {
        case kBet: {
            std::optional<double> rolls = FigureAfter(shown, "Rolls:");
            std::optional<double> bank = FigureAfter(shown, "You currently have $");
            if (!rolls || !bank) {
                ADD_FAILURE() << "a bet screen without its figures:\n" << shown;
                return std::nullopt;
            }
            // Every bet settles one roll: the figure counts down by one from 25.
            int left = static_cast<int>(*rolls);
            EXPECT_EQ(left, rollsLeft == 0 ? 25 : rollsLeft - 1) << shown;
            rollsLeft = left;
            if (left == stopAt) return 25 - left;
            if (left == 1) {
                EXPECT_TRUE(Has(shown, "You must bet at least half of your account."));
                seat.Answer(std::to_string(static_cast<long>(std::ceil(*bank / 2))) + "\r");
            } else {
                seat.Answer("1" + std::string(static_cast<std::size_t>(seat.EntersTypedAhead()), ';') + "\r");
                promptsToSkip = seat.PromptsTheySkip();
            }
            break;
        }
        case kPressEnter:
            if (Has(shown, "YOU HAVE $")) {
                EXPECT_EQ(stopAt, 0) << "the play ended before the bet screen showed " << stopAt << " rolls";
                EXPECT_EQ(rollsLeft, 1);
                return 25;
            }
            if (promptsToSkip > 0)
                --promptsToSkip;
            else
                seat.Answer("\r");
            break;
        case kCover:
            if (promptsToSkip > 0)
                --promptsToSkip;
            else
                seat.Answer("n\r");
            break;
        default:
            ADD_FAILURE() << "the play waits at " << kPromptNames[*prompt] << " after:\n" << shown;
            return std::nullopt;
        }
    }
}

std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::string Configuration(const std::string& dropFile, const std::string& doorType) {
    return Lines({"The Pit BBS", "John", "Sysop", dropFile, doorType, "SCORES.TXT", "SCORES.ANS", "1", "NO"}, "\r\n");
}

// Lines numbered from 1, the ones not given empty.
std::string NumberedLines(int count, const std::vector<std::pair<int, std::string>>& given, const std::string& end) {
    std::vector<std::string> lines(count);
    for (const auto& [number, text] : given) lines[number - 1] = text;
    return Lines(lines, end);
}

std::string DoorSys() {
    return NumberedLines(20, {{1, "COM1:"}, {2, "38400"}, {3, "8"}, {10, "Jane Caller"}, {19, "30"}, {20, "GR"}},
                         "\r\n");
}

// As Linux BBS software writes it, with bare line feeds.
std::string Wildcat() {
    return NumberedLines(29, {{1, "Jane Caller"}, {2, "3"}, {5, "45"}, {6, "MONO"}, {27, "8"}, {29, "COM1"}}, "\n");
}

std::string Pcboard() {
    std::string record(128, ' ');
    record[11] = 'Y';
    record.replace(13, 5, "19200");
    record.replace(84, 11, "Jane Caller");
    record[109] = 60;
    record[110] = 0;
    record[125] = '1';
    return record;
}

std::string Rbbs() {
    return Lines({"Night Owl BBS", "Sam", "Sysop", "COM1", "2400 BAUD,N,8,1", "0", "JANE", "CALLER", "Springfield, IL",
                  "0", "30", "20"},
                 "\r\n");
}

struct DropFileCase {
    const char* name;
    const char* doorType;        // as line 5 of the configuration gives it
    const char* configuredPath;  // line 4
    const char* fileName;        // as the BBS writes it
    std::string bytes;
    const char* callerName;  // as the door names the caller
    const char* speed;       // on the status line
    int minutes;
    bool ansiFromDropFile;
    bool callerAsksAnsi;
};

// Named by its format in the test list.
void PrintTo(const DropFileCase& visit, std::ostream* out) { *out << visit.name; }

class RemoteVisit : public ::testing::TestWithParam<DropFileCase> {};

TEST_P(RemoteVisit, PlaysAWholePlaySavesItAndRefusesASecondPlayThatDay) {
    const DropFileCase& visit = GetParam();
    TempDir dir;
    dir.Write("craps.cfg", Configuration(visit.configuredPath, visit.doorType));
    dir.Write(visit.fileName, visit.bytes);
    const std::string name = visit.callerName;
    const std::string dayBefore = Today();
    std::string bankText;
    {
        DoorProcess door(dir.Path(), "craps.cfg");
        Caller caller(door);
        ASSERT_TRUE(At(caller, kAnsiQuestion));
        // The drop file's choice governs how the question itself comes.
        EXPECT_EQ(Has(door.CallerReceived(), "\x1b["), visit.ansiFromDropFile);
        ASSERT_TRUE(door.ScreenShows("(" + std::string(visit.speed) + ")"));
        std::vector<std::string> screen = door.Screen();
        ASSERT_GE(screen.size(), 24u);
        const std::string& status = screen[23];
        EXPECT_EQ(status.substr(1, name.size()), name) << status;
        // One minute is held back, and the next may have begun.
        ASSERT_GT(status.size(), 75u) << status;
        int minutes = std::atoi(status.c_str() + 75);
        EXPECT_TRUE(minutes == visit.minutes - 1 || minutes == visit.minutes - 2) << status;

        // With ANSI on, the colour of the answer follows the question: wait for it, so that
        // it does not count as sent after the answer.
        if (visit.ansiFromDropFile) {
            ASSERT_TRUE(door.CallerSees(kPrompts[kAnsiQuestion] + "\x1b[37;40m"));
        }
        caller.Answer(visit.callerAsksAnsi ? "y\r" : "n\r");
        std::size_t answeredAt = door.CallerReceived().size();
        ASSERT_TRUE(At(caller, kPressEnter));
        EXPECT_TRUE(Has(caller.Shown(), "VERSION 3.0"));
        caller.Answer("\r");
        ASSERT_TRUE(At(caller, kMenu));
        caller.Answer("p\r");

        std::optional<int> bets = PlayBets(caller, 0);
        ASSERT_EQ(bets, 25);
        std::string closing = caller.Shown();
        EXPECT_TRUE(Has(closing, "I'm sorry, you've used up all your rolls! Try again later."));
        EXPECT_TRUE(Has(closing, "VORMISTADE CRAPS SCOREBOARD"));
        EXPECT_TRUE(Has(closing, "#1) " + Padded(name, 30))) << closing;
        bankText = TextAfter(closing, "YOU HAVE $");
        caller.Answer("\r");
        EXPECT_EQ(door.WaitForExit(kStepSeconds), 0);
        EXPECT_TRUE(Has(door.CallerReceived(), "Now Returning to BBS"));
        EXPECT_TRUE(door.TerminalRestored());
        // The caller's answer governs the rest of the visit, the scoreboard file included.
        EXPECT_EQ(Has(door.CallerReceived().substr(answeredAt), "\x1b["), visit.callerAsksAnsi);
    }

    std::string record = dir.Read("CRAPSUSR.DAT");
    ASSERT_EQ(record.size(), 59u);
    std::string date = record.substr(30, 10);
    EXPECT_TRUE(date == dayBefore || date == Today()) << date;
    EXPECT_EQ(record, PlayerRecord(name, date, 1, bankText));
    std::string digits = bankText.substr(1);
    EXPECT_TRUE(Has(dir.Read("SCORES.TXT"), std::string(13, ' ') + "#1) " + Padded(name, 30) +
                                                 std::string(5 + 15 - digits.size(), ' ') + digits + "\r\n"));
    EXPECT_EQ(dir.Read("SCORES.ANS").rfind("\x1b[2J\x1b[H\r\n", 0), 0u);
    EXPECT_EQ(dir.Read("CHAMP.DAT"), "Computer\r\n");
    const std::set<std::string> files = {"craps.cfg",  visit.fileName, "CRAPSUSR.DAT", "CHAMP.DAT",
                                         "SCORES.TXT", "SCORES.ANS",   "CRAPS.LOG", "CRAPSUSR.LCK"};
    EXPECT_EQ(FilesIn(dir), files);

    // The plays per day are 1: the same caller again the same day is turned away.
    DoorProcess again(dir.Path(), "craps.cfg");
    Caller caller(again);
    ASSERT_TRUE(At(caller, kAnsiQuestion));
    caller.Answer(visit.callerAsksAnsi ? "y\r" : "n\r");
    ASSERT_TRUE(At(caller, kPressEnter));
    caller.Answer("\r");
    ASSERT_TRUE(At(caller, kPressEnter));
    EXPECT_TRUE(Has(caller.Shown(), "Hey guy! You've already had your plays today! Come back tomorrow!"));
    EXPECT_TRUE(Has(caller.Shown(), "#1) " + Padded(name, 30)));
    caller.Answer("\r");
    EXPECT_EQ(again.WaitForExit(kStepSeconds), 0);
    EXPECT_TRUE(Has(again.CallerReceived(), "Now Returning to BBS"));
    EXPECT_EQ(dir.Read("CRAPSUSR.DAT"), record);
    EXPECT_EQ(FilesIn(dir), files);

    // The visit log has a line for each visit: the whole play, then the one turned away.
    std::string log = dir.Read("CRAPS.LOG");
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    std::string first = log.substr(0, log.find('\n'));
    std::string turnedAway = log.substr(first.size() + 1);
    std::string expected = std::string("\t") + name + "\t";
    EXPECT_TRUE(Has(first, expected)) << first;
    EXPECT_TRUE(Has(first, "\t250\t" + digits + "\t25\treturned\t0")) << first;
    EXPECT_TRUE(Has(turnedAway, "\t" + digits + "\t" + digits + "\t0\treturned\t0\n")) << turnedAway;
}

INSTANTIATE_TEST_SUITE_P(
    FromEachDropFile, RemoteVisit,
    ::testing::Values(
        DropFileCase{"DoorSys", "DOOR.SYS", "DOOR.SYS", "DOOR.SYS", DoorSys(), "Jane Caller", "38400", 30, true, true},
        DropFileCase{"Wildcat", "wildcat", "CALLINFO.BBS", "CALLINFO.BBS", Wildcat(), "Jane Caller", "9600", 45,
                     false, false},
        DropFileCase{"Pcboard", "PCBOARD", "pcboard.sys", "PCBOARD.SYS", Pcboard(), "Jane Caller", "19200", 60,
                     true, false},
        DropFileCase{"Rbbs", "RBBS", "DORINFO1.DEF", "DORINFO1.DEF", Rbbs(), "JANE CALLER", "2400", 20, false,
                     true}),
    [](const ::testing::TestParamInfo<DropFileCase>& param) { return std::string(param.param.name); });

TEST(LocalVisit, ShowsEveryScreenPlaysAFewBetsAndLeavesOnlyItsFiles) {
    TempDir dir;
    DoorProcess door(dir.Path(), "LOCAL", /*withCaller=*/false);
    Sysop sysop(door);
    ASSERT_TRUE(At(sysop, kAnsiQuestion));
    sysop.Answer("y\r");
    ASSERT_TRUE(At(sysop, kPressEnter));
    EXPECT_TRUE(Has(sysop.Shown(), "VERSION 3.0"));
    sysop.Answer("\r");

    ASSERT_TRUE(At(sysop, kMenu));
    std::vector<std::string> screen = door.Screen();
    ASSERT_GE(screen.size(), 25u);
    EXPECT_TRUE(Has(screen[23], " Sysop ")) << screen[23];
    EXPECT_TRUE(Has(screen[23], "(Local)")) << screen[23];
    EXPECT_TRUE(Has(screen[23], "99")) << screen[23];
    EXPECT_TRUE(Has(screen[24], "[F10]=Return to BBS")) << screen[24];
    sysop.Answer("i\r");
    ASSERT_TRUE(At(sysop, kPressEnter));
    EXPECT_TRUE(Has(sysop.Shown(), "Vormistade Craps Instructions"));
    EXPECT_TRUE(Has(sysop.Shown(), "You have 1 play(s) per day, up to 25 rolls per play."));
    sysop.Answer("\r");
    ASSERT_TRUE(At(sysop, kPressEnter));
    EXPECT_TRUE(Has(sysop.Shown(), "You must bet at least half of your account on the last roll."));
    sysop.Answer("\r");

    ASSERT_TRUE(At(sysop, kMenu));
    sysop.Answer("v\r");
    ASSERT_TRUE(At(sysop, kPressEnter));
    EXPECT_TRUE(Has(sysop.Shown(), "VORMISTADE CRAPS SCOREBOARD"));
    EXPECT_TRUE(Has(sysop.Shown(), "YOU HAVE $ 250"));
    sysop.Answer("\r");

    ASSERT_TRUE(At(sysop, kMenu));
    sysop.Answer("p\r");
    ASSERT_EQ(PlayBets(sysop, 22), 3);
    std::string bankText = " " + TextAfter(sysop.Shown(), "You currently have $ ");
    sysop.Answer("q\r");
    ASSERT_TRUE(At(sysop, kPressEnter));
    std::string closing = sysop.Shown();
    EXPECT_TRUE(Has(closing, "#1) Sysop")) << closing;
    EXPECT_TRUE(Has(closing, "YOU HAVE $" + bankText)) << closing;
    sysop.Answer("\r");
    EXPECT_EQ(door.WaitForExit(kStepSeconds), 0);
    EXPECT_FALSE(door.HoldsTerminal());
    EXPECT_TRUE(door.TerminalRestored());

    std::string record = dir.Read("CRAPSUSR.DAT");
    ASSERT_EQ(record.size(), 59u);
    EXPECT_EQ(record, PlayerRecord("Sysop", record.substr(30, 10), 1, bankText));
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"CHAMP.DAT", "CRAPSUSR.DAT", "CRAPSUSR.LCK", "CRAPS.LOG"}));
}

// A caller with a record from earlier today, at the bet prompt of a remote visit.
class CallerAtTheBetPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("craps.cfg", Configuration("DOOR.SYS", "DOOR.SYS"));
        dir.Write("DOOR.SYS", DoorSys());
        dir.Write("CRAPSUSR.DAT", record);
        process = std::make_unique<DoorProcess>(dir.Path(), "craps.cfg");
        seat = std::make_unique<Caller>(*process);
        ASSERT_TRUE(At(caller(), kAnsiQuestion));
        caller().Answer("y\r");
        ASSERT_TRUE(At(caller(), kPressEnter));
        caller().Answer("\r");
        ASSERT_TRUE(At(caller(), kMenu));
        caller().Answer("p\r");
        ASSERT_TRUE(At(caller(), kBet));
        ASSERT_TRUE(Has(caller().Shown(), "You currently have $ 1000"));
    }
    DoorProcess& door() { return *process; }
    Caller& caller() { return *seat; }

    const std::string record = PlayerRecord("Jane Caller", Today(), 0, " 1000");
    TempDir dir;
    std::unique_ptr<DoorProcess> process;
    std::unique_ptr<Caller> seat;
};

TEST_F(CallerAtTheBetPrompt, HangingUpInTheMiddleOfABetEndsTheDoorAtOnceAndSavesThePlayAsTheDiceLeftIt) {
    caller().Answer("500\r");
    ASSERT_TRUE(At(caller(), kPressEnter));
    std::string shown = WithoutAnsi(caller().Shown());
    std::size_t total = shown.rfind("YOUR TOTAL =");
    ASSERT_NE(total, std::string::npos);
    float thrown = NumberValue(shown.substr(total + 12));
    door().HangUp();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(door().WaitForExit(5), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(door().HoldsTerminal());
    EXPECT_TRUE(door().TerminalRestored());
    // A seven or eleven won; anything else lost, a point as a seven would lose it.
    const char* bank = thrown == 7 || thrown == 11 ? " 1500" : " 500";
    EXPECT_EQ(dir.Read("CRAPSUSR.DAT"), PlayerRecord("Jane Caller", Today(), 1, bank)) << thrown;
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"craps.cfg", "DOOR.SYS", "CRAPSUSR.DAT", "CRAPSUSR.LCK", "CRAPS.LOG"}));
}

TEST_F(CallerAtTheBetPrompt, F10SendsTheCallerBackInTheMiddleOfAnAnswer) {
    caller().Answer("12");
    ASSERT_TRUE(door().CallerAwaits({"12"}));  // the half-typed answer echoed
    door().SysopPresses("F10");
    EXPECT_EQ(door().WaitForExit(5), 6);
    std::string ending = WithoutAnsi(door().CallerReceived().substr(door().CallerReceived().rfind(" to Quit > ")));
    EXPECT_TRUE(Has(ending, "A CRITICAL error has occured!!!!!\r\nReturning you to The Pit BBS\r\n"
                            "Closing VORMISTADE CRAPS\r\nNow Returning to BBS\r\n"))
        << ending;
    EXPECT_FALSE(door().HoldsTerminal());
    EXPECT_TRUE(door().TerminalRestored());
    // No bet stood: the bank as it was, the play counted.
    EXPECT_EQ(dir.Read("CRAPSUSR.DAT"), PlayerRecord("Jane Caller", Today(), 1, " 1000"));
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"craps.cfg", "DOOR.SYS", "CRAPSUSR.DAT", "CRAPSUSR.LCK", "CRAPS.LOG"}));
}

}  // namespace
}  // namespace craps
