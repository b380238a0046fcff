// The sysop's keys as the sysop and the caller live them: F10, F7 chat and Alt+D, pressed
// at prompts, in pauses and inside each other, with the caller's exact bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/ascii_text.h"
#include "startup/configuration.h"
#include "sysop/arm_keys.h"
#include "terminal/hot_keys.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

// Plays sysop key presses, caller bytes and passing time against a door on a fake platform and
// checks what both sides see. A test starts a remote or local visit, arms the sysop's keys,
// scripts events at seconds on the fake clock and then lets the door wait, mostly at a prompt; the
// events take effect during that wait, so the script has to be complete before it starts. Results
// are read afterwards from the bytes sent on the line, the local screen, the count of shell runs
// and the stored answer. The strings that follow are the exact messages the tests compare.
const std::string kBlankRow(79, ' ');
const std::string kYellow = "\x1b[33;40m", kCyan = "\x1b[36;40m", kRed = "\x1b[31;40m", kGreen = "\x1b[32;40m";

const Key kF7Key = SpecialKey(scan::kF7);
const Key kF10Key = SpecialKey(scan::kF10);
// Alt+D is the plain D scan code plus a shift-state flag, so KeyFormTest can vary the flags while
// the scan code stays the same.
const Key kAltDKey = SpecialKey(scan::kD, kAltFlag);
// ESC is built as a character key, unlike the three above, which are told apart by scan code.
const Key kEscKey = CharacterKey(27);

// What a caller with ANSI receives from the F10 press on.
const std::string kKickBytes = "\x1b[2J\x1b[H" + kYellow + kBlankRow + "\r\n" + "\r\n" + "\r\n" + kRed +
                               "A CRITICAL error has occured!!!!!\r\n" + kCyan + "Returning you to " + kYellow +
                               "The Pit BBS\r\n" + kCyan + "Closing " + kYellow + "VORMISTADE CRAPS\r\n" + kGreen +
                               "Now Returning to BBS\r\n";
const std::string kChatStart = "\r\n\r\n" + kCyan + "Hello JANE CALLER\r\n\r\n";
// savedLine is what the door writes again once the chat is over: the last piece of output it was
// busy with. It is empty when the caller had typed nothing at the prompt, "2" after a typed "12",
// and "Bet? " when that text was still waiting to go out.
std::string ChatEnd(const std::string& savedLine) {
    return "\r\n" + kGreen + "I'll type at you again...\r\n" + "\r\n" + savedLine + "\r\n";
}
const std::string kDropBytes = "\r\n\r\n" + kYellow + "Sysop has dropped to DOS.  Please wait a sec...\r\n";
const std::string kReturnBytes =
    kYellow + kBlankRow + "\r\n" + "\r\n" + kYellow + "Sysop has returned from DOS, You may now continue...\r\n" + " \r\n";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". part must not be empty, since an empty string matches at every position.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Searches row by row, so a text that wraps from one row to the next is not found.
bool ScreenShows(const ScreenModel& screen, const std::string& text) {
    for (int row = 1; row <= ScreenModel::kRows; ++row)
        if (screen.RowText(row).find(text) != std::string::npos) return true;
    return false;
}

class SysopTest : public DoorTest {
protected:
    // The keys are armed after the visit has started; KeysBeforeArmingDoNothing covers a visit
    // where that second step is left out.
    void Remote(const std::string& minutes = "30") {
        StartRemoteVisit(true, minutes);
        ArmSysopKeys(door);
    }
    void Local() {
        StartLocalVisit();
        ArmSysopKeys(door);
    }
    // A prompt waiting for an answer of up to 20 characters; the answer is kept.
    void Prompt() { answer = ReadInput(door, 20, "Your bet? "); }
    // Presses a key at a moment (keys must be scripted in the order of their moments) and
    // notes how much the caller had received by then.
    void PressAt(double at, const Key& key, std::size_t* mark = nullptr) {
        // The note is scheduled before the key at the same moment, so the mark is the length
        // before the key's own output, and SentFrom(mark) begins with the first byte the key
        // causes. The variable behind mark is written later, during the wait, so it must live
        // until the wait is over.
        if (mark != nullptr) platform.At(at, [this, mark] { *mark = platform.line.sent.size(); });
        platform.PressLocal(key, at);
    }
    // A mark equal to the length gives an empty string; a mark beyond it would make substr throw.
    std::string SentFrom(std::size_t mark) const { return platform.line.sent.substr(mark); }

    // Set only when ReadInput returns. When the visit ends inside the prompt, VisitEnded passes
    // through the assignment and the old value stays.
    std::string answer;
};

// F10 ---------------------------------------------------------------------------------

class KickTest : public SysopTest, public ::testing::WithParamInterface<const char*> {};

// The expected bytes are one constant for all four places, so a half-typed answer, a pause or an
// open chat must add nothing of its own after the F10: no saved line, no chat farewell.
TEST_P(KickTest, EndsTheVisitWithTheSameBytesWhereverTheDoorWaits) {
    Remote();
    std::string where = GetParam();
    std::size_t mark = 0;
    // No Enter follows the "12", so the prompt is still open with a half-typed answer when F10
    // comes at second 3.
    if (where == "typing") platform.CallerTypes("12", 1);
    if (where == "chat") {
        // The chat opened here gets no ESC, so F10 arrives inside it.
        PressAt(1, kF7Key);
        platform.CallerTypes("hi", 2);
    }
    PressAt(3, kF10Key, &mark);
    PressAt(3, kAltDKey);  // too late: the visit is already leaving
    // The trailing blanks test the trimming. The sysop's note is compared over 27 columns: 13 for
    // "Kicking back ", 11 for the name and 3 for the dots, so an untrimmed name would push the
    // dots out of place.
    door.session.callerName = "Jane Caller                   ";

    auto ended = RunToEnd([&] {
        if (where == "pause")
            IdleSteps(door, 5000);
        else
            Prompt();
    });

    // A hard stop, because the checks that follow describe the screen and line of a visit that was
    // kicked.
    ASSERT_EQ(ended, ExitStatus::kSysopKick);
    EXPECT_EQ(SentFrom(mark), kKickBytes);
    EXPECT_EQ(screen().RowText(1).substr(0, 27), "Kicking back Jane Caller...");
    EXPECT_EQ(screen().At(1, 1).colour, 10);
    EXPECT_EQ(platform.shellRuns, 0);
    EXPECT_FALSE(dir.Exists("door.ERR"));
    // Data-terminal-ready must still be raised after the kick, because dropping it would tell a
    // modem to hang up on a caller who is only going back to the BBS. The mask leaves the other
    // control bits out of the check.
    EXPECT_EQ(platform.line.control & modem::kDataTerminalReady, modem::kDataTerminalReady);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, KickTest, ::testing::Values("prompt", "typing", "pause", "chat"));

// One visit, two prompts. The first shows that F7 opens no chat: had it done so, the "ab" typed a
// second later would have gone to the chat and not into the answer. The second shows that F10
// still works and names DOS, not a BBS, as the place to return to.
TEST_F(SysopTest, LocalVisitIgnoresF7AndKicksBackToDos) {
    Local();
    PressAt(1, kF7Key);
    platform.TypeLocal("ab\r", 2);
    Prompt();
    EXPECT_EQ(answer, "ab");
    EXPECT_FALSE(ScreenShows(screen(), "Sysop, press"));
    EXPECT_EQ(screen().RowText(24, 60, 66), "(Local)");

    PressAt(3, kF10Key);
    EXPECT_EQ(RunToEnd([&] { Prompt(); }), ExitStatus::kSysopKick);
    EXPECT_TRUE(ScreenShows(screen(), "Returning you to DOS"));
    EXPECT_TRUE(platform.line.sent.empty());
}

// Which keys act ---------------------------------------------------------------------

struct KeyCase {
    const char* name;
    Key key;
    // Shell runs expected from the single press.
    int shells;
    bool chat;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of a dump of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyFormTest : public SysopTest, public ::testing::WithParamInterface<KeyCase> {};

// Whatever the key does, the prompt must survive it: the caller's "7" at second 4 comes after any
// chat or shell has finished and must still be the whole answer.
TEST_P(KeyFormTest, OnlyTheListedShiftStatesAct) {
    Remote();
    PressAt(1, GetParam().key);
    PressAt(2, kEscKey);  // ends a chat if one runs, else it is a key the prompt ignores
    platform.CallerTypes("7\r", 4);
    Prompt();
    EXPECT_EQ(answer, "7");
    EXPECT_EQ(platform.shellRuns, GetParam().shells);
    EXPECT_EQ(Count(platform.line.sent, "Hello JANE CALLER"), GetParam().chat ? 1u : 0u);
}

// The shift keys and Caps Lock may accompany Alt+D, but Num Lock (flag 32) may not. Function keys
// pressed with Shift have scan codes of their own, so Shift+F7 is six past Shift+F1 and not F7
// with a flag. F7 and F10 with Alt are expected to do nothing.
INSTANTIATE_TEST_SUITE_P(
    Forms, KeyFormTest,
    ::testing::Values(KeyCase{"AltD", SpecialKey(scan::kD, kAltFlag), 1, false},
                      KeyCase{"AltShiftD", SpecialKey(scan::kD, kAltFlag | kShiftFlags), 1, false},
                      KeyCase{"AltRightShiftD", SpecialKey(scan::kD, kAltFlag | 1), 1, false},
                      KeyCase{"AltDCapsLock", SpecialKey(scan::kD, kAltFlag | kCapsLockFlag), 1, false},
                      KeyCase{"AltDNumLock", SpecialKey(scan::kD, kAltFlag | 32), 0, false},
                      KeyCase{"F7", SpecialKey(scan::kF7), 0, true},
                      KeyCase{"ShiftF7", SpecialKey(scan::kShiftF1 + 6, kShiftFlags), 0, false},
                      KeyCase{"AltF7", SpecialKey(scan::kF7, kAltFlag), 0, false},
                      KeyCase{"AltF10", SpecialKey(scan::kF10, kAltFlag), 0, false}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// Repeated presses collapse into one pending run for that key, held until the running action is
// over. Here three F7 presses give two chats, and three Alt+D presses give two shells.
TEST_F(SysopTest, AKeyPressedDuringItsOwnActionRunsOnceMoreAfterIt) {
    Remote();
    // F7 twice more during the first chat: one more chat, not two.
    PressAt(1, kF7Key);
    PressAt(2, kF7Key);
    PressAt(2.5, kF7Key);
    // Closes the first chat. The pending F7 then opens the second, which needs the ESC at second
    // 10; without it the prompt would not come back for the Alt+D presses at 20.
    PressAt(3, kEscKey);
    PressAt(10, kEscKey);
    // Alt+D twice more while the caller is being told to wait: one more shell.
    PressAt(20, kAltDKey);
    PressAt(20.05, kAltDKey);
    PressAt(20.1, kAltDKey);
    platform.CallerTypes("\r", 30);
    Prompt();

    const std::string& sent = platform.line.sent;
    EXPECT_EQ(Count(sent, "Hello JANE CALLER"), 2u);
    // The first farewell must come before the last greeting, so the chats ran one after the other
    // and were not nested.
    EXPECT_LT(sent.find("I'll type at you again"), sent.rfind("Hello JANE CALLER"));
    EXPECT_EQ(platform.shellRuns, 2);
    EXPECT_EQ(Count(sent, "Sysop has returned from DOS"), 2u);
}

// Starts the visit without ArmSysopKeys. The answer coming through shows that F10 did not end the
// visit, and the shell count shows the same for Alt+D.
TEST_F(SysopTest, KeysBeforeArmingDoNothing) {
    StartRemoteVisit();
    PressAt(1, kF10Key);
    PressAt(1, kAltDKey);
    platform.CallerTypes("1\r", 2);
    Prompt();
    EXPECT_EQ(answer, "1");
    EXPECT_EQ(platform.shellRuns, 0);
}

// The caller's line carries data only ----------------------------------------------------

// ESC d, ESC D, and the F7 and F10 sequences of xterm, the Linux console and VT100s.
const char* const kCallerSequences[] = {"\x1b" "d", "\x1b" "D", "\x1b[18~", "\x1b[21~", "\x1bOQ", "\x1b[[G",
                                        "\x1bOY"};

TEST_F(SysopTest, SysopKeySequencesFromTheCallerAreNeitherSysopKeysNorText) {
    Remote();
    std::string typed;
    // All the sequences go out back to back in one burst, closed by a single Enter, so the door
    // also has to find where one ends and the next begins.
    for (const char* sequence : kCallerSequences) typed += sequence;
    platform.CallerTypes(typed + "\r", 1);
    Prompt();
    EXPECT_EQ(answer, "");
    // The whole output is compared: the prompt and the line end. A letter or bracket left over
    // from a sequence would have been echoed between them.
    EXPECT_EQ(platform.line.sent, "Your bet? \r\n");
    EXPECT_EQ(platform.shellRuns, 0);
    EXPECT_EQ(Count(platform.line.sent, "Hello"), 0u);
    EXPECT_FALSE(door.ending);
}

class ChatSequenceTest : public SysopTest, public ::testing::WithParamInterface<const char*> {};

// ESC has two meanings on the caller's line: followed at once by more bytes it starts a sequence
// that is dropped, and on its own it closes the chat. The test sends both, a second apart.
TEST_P(ChatSequenceTest, InAChatTheCallersSequencesAreDroppedAndAnEscAloneEndsIt) {
    Remote();
    std::string sequence = GetParam();
    PressAt(1, kF7Key);
    platform.CallerTypes("a" + sequence + "b", 2);
    platform.CallerTypes("\x1b", 3);
    platform.CallerTypes("\r", 5);
    Prompt();
    const std::string& sent = platform.line.sent;
    EXPECT_EQ(Count(sent, "Hello JANE CALLER"), 1u);
    EXPECT_EQ(Count(sent, "I'll type at you again"), 1u);
    EXPECT_EQ(platform.shellRuns, 0);
    // "ab" must stand directly after the greeting, with nothing of the sequence between the
    // letters. The line end after it is already the first part of the farewell.
    EXPECT_NE(sent.find(kChatStart + "ab\r\n"), std::string::npos) << sent;
    EXPECT_EQ(answer, "");
    EXPECT_FALSE(door.ending);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ChatSequenceTest, ::testing::ValuesIn(kCallerSequences),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique. The loop skips the ESC byte and turns
                             // other characters into "_", and the index keeps the names apart: the
                             // third sequence, ESC [18~, becomes "Esc_18_2".
                             std::string name = "Esc";
                             for (const char* c = param.param + 1; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? std::string(1, *c) : "_";
                             return name + std::to_string(param.index);
                         });

// Chat --------------------------------------------------------------------------------

class ChatEndTest : public SysopTest, public ::testing::WithParamInterface<bool> {};

// Runs twice, with the ESC coming from the caller or from the sysop; the bytes must be the same
// either way. Both sides' keys go into one stream in the order of their moments.
TEST_P(ChatEndTest, BothSidesTypeIntoOneStream) {
    bool callerEnds = GetParam();
    Remote();
    std::size_t start = 0, end = 0;
    PressAt(1, kF7Key, &start);
    // The caller rubs out with Ctrl+H and with DEL, as today's clients send Backspace.
    platform.CallerTypes("hix\b\x7f", 2);
    platform.TypeLocal("ok\r\b", 3);
    platform.CallerTypes("\r\n", 4);
    // A special key has no character, so the chat passes it on as two: a zero and then its scan
    // code, which for the up arrow is the letter H.
    PressAt(5, SpecialKey(scan::kUp));
    if (callerEnds) {
        // CallerTypes takes no mark, so the length is noted by a separate event, scheduled ahead
        // of the ESC at the same second.
        platform.At(6, [&] { end = platform.line.sent.size(); });
        platform.CallerTypes("\x1b", 6);
    } else {
        PressAt(6, kEscKey, &end);
    }
    platform.CallerTypes("\r", 8);
    Prompt();

    // Traced: "hix", then backspace, blank, backspace for each of the two rubouts, leaving "h";
    // the sysop's "ok", Enter as CR LF and one more rubout; the caller's CR as CR LF and their LF
    // as a bare LF; last the arrow's two characters. The zero is added as a char because a literal
    // would end there.
    std::string typing = std::string("hix\b \b\b \bok\r\n\b \b\r\n\n") + '\0' + 'H';
    EXPECT_EQ(SentFrom(start).substr(0, end - start), kChatStart + typing);
    EXPECT_EQ(SentFrom(end).substr(0, ChatEnd("").size()), ChatEnd(""));

    // The local screen: the sysop's note, the greeting, then the typing in bright cyan.
    int row = 1;
    while (row < 23 && screen().RowText(row).find("Sysop, press ESC to exit.") != 0) ++row;
    // The search above stops at row 23 when the note is nowhere, so reaching it means failure, and
    // the rows counted from it below would be meaningless.
    ASSERT_LT(row, 23);
    EXPECT_EQ(screen().At(row, 14).colour, 14);  // "ESC " in yellow
    EXPECT_EQ(screen().RowText(row + 1).substr(0, 17), "Hello JANE CALLER");
    // The greeting is followed by an empty row, so the typing starts three rows below the note:
    // "h" is left of "hix", then comes "ok".
    EXPECT_EQ(screen().RowText(row + 3).substr(0, 4), "hok ");
    EXPECT_EQ(screen().At(row + 3, 1).colour, 11);
    // Three line feeds later. The rubout after the first finds the cursor in column 1 and changes
    // no row. The length 3 is passed because the text begins with a zero, which would otherwise
    // end it.
    EXPECT_EQ(screen().RowText(row + 6).substr(0, 3), std::string("\0H ", 3));
}

INSTANTIATE_TEST_SUITE_P(EitherSide, ChatEndTest, ::testing::Bool());

// The chat runs from second 30 to 630, ten minutes in a visit with four to go. Not counting them,
// 240 less about 30.5 seconds leaves 209, which is 3 whole minutes; counting them, the time would
// be up long before the chat ended.
TEST_F(SysopTest, TenMinutesOfChatCostTheCallerNothing) {
    Remote("5");  // four minutes to go
    PressAt(30, kF7Key);
    platform.CallerTypes("hello", 300);
    PressAt(630, kEscKey);
    long minutesAfterChat = -1;
    std::string figureAfterChat;
    // Half a second after the ESC, so the chat has closed, yet well before the prompt is answered
    // at 640.
    platform.At(630.5, [&] {
        minutesAfterChat = MinutesLeft(door);
        figureAfterChat = screen().RowText(24, 76, 78);
    });
    platform.CallerTypes("7\r", 640);
    Prompt();
    EXPECT_EQ(answer, "7");
    EXPECT_EQ(minutesAfterChat, 3);
    EXPECT_EQ(figureAfterChat, " 3 ");
    EXPECT_EQ(Count(platform.line.sent, "TIME LIMIT"), 0u);
}

// The chat throws away the "12" typed so far, so the answer is "5" alone. The screen differs from
// the answer here: the farewell ends with the "2" written again, although it no longer counts.
TEST_F(SysopTest, ChatDropsTheHalfTypedAnswerAndWritesItsLastKeyAgain) {
    Remote();
    std::size_t end = 0;
    platform.CallerTypes("12", 1);
    PressAt(2, kF7Key);
    PressAt(3, kEscKey, &end);
    platform.CallerTypes("5\r", 4);
    Prompt();
    EXPECT_EQ(answer, "5");
    EXPECT_EQ(SentFrom(end), ChatEnd("2") + "5" + "\r\n");
}

TEST_F(SysopTest, ThePromptGivesUpFourMinutesAfterTheChat) {
    Remote();
    PressAt(2, kF7Key);
    PressAt(100, kEscKey);  // the prompt's own five minutes would end at 300
    EXPECT_EQ(RunToEnd([&] { Prompt(); }), ExitStatus::kIdle);
    // The wait is measured from the end of the chat: ESC at 100 plus 240 seconds gives 340, where
    // the prompt's own 300 would have ended sooner. The upper bound allows 1.5 seconds for the
    // steps of the clock.
    EXPECT_GE(platform.clock.Seconds() - 36000, 340);
    EXPECT_LT(platform.clock.Seconds() - 36000, 341.5);
}

TEST_F(SysopTest, TextPendingAtTheF7IsWrittenAfterTheChat) {
    Remote();
    // The modem holds clear-to-send low while "Bet? " is on its way: F7 lands in that wait.
    platform.line.status = modem::kCarrierDetect;
    std::size_t end = 0;
    PressAt(1, kF7Key);
    // Adds clear-to-send and leaves carrier detect standing; without carrier the visit would end
    // as a lost caller and not go on to the chat.
    platform.At(1.5, [&] { platform.line.status |= modem::kClearToSend; });
    PressAt(3, kEscKey, &end);
    // Uses SendText and no prompt, so the F7 is met inside the sending itself. The call returns
    // after the chat has closed and the held text has gone out.
    SendText(door, "Bet? ");
    EXPECT_EQ(SentFrom(end), ChatEnd("Bet? "));
}

TEST_F(SysopTest, AltDInAChatGoesBackToTheChat) {
    Remote();
    PressAt(1, kF7Key);
    PressAt(2, kAltDKey);
    platform.CallerTypes("x", 5);
    PressAt(6, kEscKey);
    platform.CallerTypes("\r", 8);
    Prompt();
    const std::string& sent = platform.line.sent;
    EXPECT_EQ(platform.shellRuns, 1);
    // The caller's "x" is looked for together with the end of the return message, so it must be
    // the first byte after it. That shows the chat, not the prompt, was running when the shell
    // came back.
    std::size_t hello = sent.find("Hello"), dropped = sent.find("dropped to DOS"),
                returned = sent.find("returned from DOS"), typed = sent.find("continue...\r\n \r\nx"),
                again = sent.find("I'll type at you again");
    EXPECT_LT(hello, dropped);
    EXPECT_LT(dropped, returned);
    EXPECT_NE(typed, std::string::npos);
    EXPECT_LT(typed, again);
}

// The chat is left open with no ESC, so it has to notice the lost carrier itself while it waits
// for keys.
TEST_F(SysopTest, ACallerWhoHangsUpInAChatEndsTheVisit) {
    Remote();
    PressAt(1, kF7Key);
    platform.HangUpAfter(5);
    EXPECT_EQ(RunToEnd([&] { Prompt(); }), ExitStatus::kCarrierLost);
    EXPECT_TRUE(ScreenShows(screen(), "Carrier Dropped - Returning to The Pit BBS"));
}

// Drop to DOS -------------------------------------------------------------------------

TEST_F(SysopTest, DropToDosTellsTheCallerAndComesBack) {
    Remote();
    std::size_t mark = 0;
    platform.CallerTypes("12", 1);
    PressAt(2, kAltDKey, &mark);
    std::string shellLine, statusRow;
    int typeColour = 0, exitColour = 0;
    // Stands in for the shell, so the screen is read as the sysop would find it there, after the
    // door has painted it and before the door takes it back.
    platform.onShell = [&] {
        shellLine = screen().RowText(1, 19, 59);
        typeColour = screen().At(1, 19).colour;
        // Column 25 is the E of EXIT: the text starts with a blank at 19, "Type" fills 20 to 23
        // and a blank follows.
        exitColour = screen().At(1, 25).colour;
        statusRow = screen().RowText(25, 2, 20);
        platform.clock.Advance(120);  // the sysop's time in the shell is the caller's
    };
    platform.CallerTypes("3\r", 200);
    // Taken before the run and compared after it. Unlike a chat, the shell must not move the
    // deadline, so the 120 seconds come out of the caller's time.
    double deadline = door.clock.visitDeadline;
    Prompt();

    EXPECT_EQ(shellLine, " Type EXIT to return to VORMISTADE CRAPS ");
    // Foreground in the low four bits, background above them: 14 on 1 gives 30.
    EXPECT_EQ(typeColour, 14 | 1 << 4);
    EXPECT_EQ(exitColour, 15 | 1 << 4);
    EXPECT_EQ(statusRow, "[ALT-D]=Drop to DOS");
    EXPECT_EQ(SentFrom(mark), kDropBytes + kReturnBytes + "3\r\n");
    // Unlike the chat, the shell keeps the half-typed "12", and the "3" at second 200 is added to
    // it.
    EXPECT_EQ(answer, "123");
    EXPECT_EQ(door.clock.visitDeadline, deadline);
    EXPECT_EQ(screen().RowText(24, 2, 12), "Jane Caller");
}

TEST_F(SysopTest, DropToDosOnALocalVisit) {
    Local();
    PressAt(1, kAltDKey);
    platform.TypeLocal("\r", 2);
    Prompt();
    EXPECT_EQ(platform.shellRuns, 1);
    EXPECT_TRUE(ScreenShows(screen(), "Sysop has returned from DOS, You may now continue..."));
    EXPECT_TRUE(platform.line.sent.empty());
}

// CRAPS_SHELL=off: every form of Alt+D, in remote and local visits alike, answers with one
// line on the sysop's screen; the caller gets no byte of it and the prompt goes on.
TEST_F(SysopTest, WithTheShellOffAltDSaysSoOnTheConsoleAndNothingElse) {
    for (const char* value : {"off", "OFF", " Off "}) {
        for (bool remote : {true, false}) {
            TempDir folder;
            FakePlatform fake(folder.Path());
            Door visit(fake);
            fake.settings["CRAPS_SHELL"] = value;
            if (remote) {
                // The visit is set up by hand because the fixture's helpers take no door and this
                // loop makes a new one for each pass.
                visit.session.callerName = "Jane Caller";
                visit.session.minutesLeft = "30";
                visit.session.portName = "COM1";
                fake.line.Open("COM1:2400,N,8,1,CS,DS,CD");
                visit.portOpen = true;
            } else {
                SetLocalVisit(visit);
            }
            StartTimeLimit(visit);
            ArmSysopKeys(visit);
            // Clears anything the setup may have sent, so the comparison below covers the prompt
            // and its answer and nothing earlier.
            fake.line.sent.clear();
            fake.PressLocal(kAltDKey, 1);
            fake.PressLocal(SpecialKey(scan::kD, kAltFlag | kShiftFlags), 2);
            if (remote)
                fake.CallerTypes("7\r", 4);
            else
                fake.TypeLocal("7\r", 4);
            std::string typed = ReadInput(visit, 20, "Your bet? ");
            EXPECT_EQ(typed, "7") << value;
            EXPECT_EQ(fake.shellRuns, 0) << value;
            EXPECT_EQ(fake.line.sent, remote ? "Your bet? 7\r" : "") << value;
            int lines = 0;
            for (int row = 1; row <= 23; ++row)
                lines += Trimmed(visit.screen().RowText(row)) == "Drop to shell is off (CRAPS_SHELL=off)";
            // Two presses, plain and with Shift, so two lines. Both are counted in the rows above
            // the status lines.
            EXPECT_EQ(lines, 2) << value << (remote ? " remote" : " local");
        }
    }
    // Any other value leaves the shell where it was.
    platform.settings["CRAPS_SHELL"] = "on";
    Remote();
    PressAt(1, kAltDKey);
    platform.CallerTypes("7\r", 4);
    Prompt();
    EXPECT_EQ(platform.shellRuns, 1);
}

// Who has Alt+D's shell: the sysop's own test (LOCAL) and a remote visit have it unless
// CRAPS_SHELL=off; a local visit from a BBS's drop file, where the caller may be the one on
// the door's standard input, has it only with CRAPS_SHELL=on. F10 stays the sysop's on all.
TEST(SysopShell, ALocalVisitFromADropFileHasTheShellOnlyWhenTheSysopTurnsItOn) {
    enum class Visit { kLocalTest, kBbsLocal, kRemote };
    const char* offLine = "Drop to shell is off (CRAPS_SHELL=off)";
    const char* localLine = "Drop to shell is off on a BBS's local visit (CRAPS_SHELL=on)";
    const struct {
        Visit visit;
        const char* setting;
        const char* refusal;  // empty: the shell runs
    } cases[] = {
        {Visit::kLocalTest, "", ""},         {Visit::kLocalTest, "on", ""},       {Visit::kLocalTest, "off", offLine},
        {Visit::kBbsLocal, "", localLine},   {Visit::kBbsLocal, "yes", localLine}, {Visit::kBbsLocal, "on", ""},
        {Visit::kBbsLocal, " ON ", ""},      {Visit::kBbsLocal, "off", offLine},   {Visit::kRemote, "", ""},
        {Visit::kRemote, "off", offLine},
    };
    for (const auto& c : cases) {
        // Labels a failure with the visit's number and the setting, for example 1 "yes" for a
        // local visit from a drop file.
        const std::string what = std::to_string(static_cast<int>(c.visit)) + " \"" + c.setting + "\"";
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        fake.settings["CRAPS_SHELL"] = c.setting;
        if (c.visit == Visit::kLocalTest) {
            SetLocalVisit(visit);
        } else if (c.visit == Visit::kBbsLocal) {
            // What ReadDropFile leaves for a local file: local, but no test of the sysop's.
            visit.session.isLocal = true;
            visit.session.baudText = "Local";
            visit.session.callerName = "Jane Caller";
            visit.session.minutesLeft = "30";
            visit.session.bbsName = "The Pit";
        } else {
            visit.session.callerName = "Jane Caller";
            visit.session.minutesLeft = "30";
            visit.session.portName = "COM1";
            fake.line.Open("COM1:2400,N,8,1,CS,DS,CD");
            visit.portOpen = true;
        }
        StartTimeLimit(visit);
        ArmSysopKeys(visit);
        fake.onShell = [] {};
        fake.PressLocal(kAltDKey, 1);
        int lines = 0;
        // The rows are counted at second 2, after the Alt+D at 1 and before the F10 at 3 puts its
        // own note on the screen.
        fake.At(2, [&] {
            for (int row = 1; row <= 23; ++row) lines += Trimmed(visit.screen().RowText(row)) == c.refusal;
        });
        fake.PressLocal(SpecialKey(scan::kF10), 3);
        std::optional<ExitStatus> status;
        // A plain TEST has no RunToEnd, so the end of the visit is caught here. If the prompt
        // returned normally, status would stay empty and the check below would fail.
        try {
            ReadInput(visit, 20, "Your bet? ");
        } catch (const VisitEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ(status, ExitStatus::kSysopKick) << what;
        EXPECT_EQ(fake.shellRuns, *c.refusal == '\0' ? 1 : 0) << what;
        // With an empty refusal the count above matches blank rows, so it means something only
        // where a refusal is expected.
        if (*c.refusal != '\0') {
            EXPECT_EQ(lines, 1) << what;
        }
    }
}

struct ShellCase {
    const char* name;
    std::string minutes;
    // How far the clock moves while the sysop is in the shell.
    double shellSeconds;
    bool hangUp;
    ExitStatus status;
};

void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

class ShellEndTest : public SysopTest, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ShellEndTest, WhatHappenedWhileTheSysopWasAwayEndsTheVisitOnReturn) {
    const ShellCase& c = GetParam();
    Remote(c.minutes);
    PressAt(1, kAltDKey);
    platform.onShell = [&] {
        platform.clock.Advance(c.shellSeconds);
        // Clears the carrier bit alone. The cast is needed because ~ works on an int and the
        // status is a byte.
        if (c.hangUp) platform.line.status &= static_cast<std::uint8_t>(~modem::kCarrierDetect);
    };
    EXPECT_EQ(RunToEnd([&] { Prompt(); }), c.status);
    // The door looks at the line and the clock before it greets the caller again, so the return
    // message must not appear.
    EXPECT_EQ(Count(platform.line.sent, "Sysop has returned"), 0u);
    if (c.status == ExitStatus::kTimeUp) {
        EXPECT_EQ(Count(platform.line.sent, "TIME LIMIT EXCEEDED!"), 1u);
        // The minutes are rounded down, not toward zero: 240 seconds to go, less the second before
        // the key and 600 in the shell, is a little under -360, and that shows as -7.
        EXPECT_EQ(screen().RowText(24, 76, 77), "-7");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellEndTest,
    ::testing::Values(ShellCase{"HungUp", "30", 10, true, ExitStatus::kCarrierLost},
                      ShellCase{"TimeUp", "5", 600, false, ExitStatus::kTimeUp}),
    [](const ::testing::TestParamInfo<ShellCase>& param) { return std::string(param.param.name); });

// The shell's 400 seconds exceed the prompt's five minutes, but the visit itself has time left, so
// the return message is sent before the prompt gives up. The bound of 403 shows that the caller
// gets no new waiting time.
TEST_F(SysopTest, APromptOutwaitedInTheShellGivesUpOnReturn) {
    Remote();
    PressAt(1, kAltDKey);
    platform.onShell = [&] { platform.clock.Advance(400); };
    EXPECT_EQ(RunToEnd([&] { Prompt(); }), ExitStatus::kIdle);
    EXPECT_EQ(Count(platform.line.sent, "Sysop has returned"), 1u);
    EXPECT_LT(platform.clock.Seconds() - 36000, 403);
}

}  // namespace
}  // namespace craps::testing
