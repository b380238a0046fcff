#include <gtest/gtest.h>

#include "terminal/input.h"
#include "terminal/output.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;

class InputTest : public DoorTest {
protected:
    void SetUp() override { StartRemoteVisit(/*ansi=*/false); }

    // Reads one answer with the given limit and returns it.
    std::string Answer(std::size_t limit = kLongestAnswer) { return ReadInput(door, limit); }
};

TEST_F(InputTest, EchoRubOutAndTheLengthLimit) {
    const struct {
        const char* typed;
        std::size_t limit;
        const char* answer;
        const char* echoed;  // what the caller gets back, Enter's line end included
    } cases[] = {
        {"\r", 255, "", "\r\n"},
        {"abc\r", 255, "abc", "abc\r\n"},
        {"ab\x08" "c\r", 255, "ac", "ab\b \bc\r\n"},
        {"ab\x07" "c\r", 255, "ac", "ab\b \bc\r\n"},  // 7 rubs out too
        {"\x08x\r", 255, "x", "x\r\n"},              // nothing to rub out: nothing sent
        {"yn\r", 1, "y", "y\r\n"},                   // the second key is neither shown nor kept
        {"y\x08n\r", 1, "n", "y\b \bn\r\n"},
        {"abc\r", 0, "", "\r\n"},                    // only Enter counts
        {"a\x01\x1b\x02" "b\r", 255, "ab", "ab\r\n"},  // control characters are ignored
        {"ab\x7f" "c\r", 255, "ac", "ab\b \bc\r\n"},  // DEL, today's Backspace, rubs out
    };
    for (const auto& c : cases) {
        platform.CallerTypes(c.typed);
        EXPECT_EQ(Answer(c.limit), c.answer) << c.typed;
        EXPECT_EQ(TakeSent(), c.echoed) << c.typed;
    }
}

// Menus and questions take their letters in either case; the caller still sees the keys
// as typed, and what is queued for the next prompt is not changed.
TEST_F(InputTest, TheCapitalFormGivesCapitalsAndEchoesAsTyped) {
    platform.CallerTypes("pLay\x82;y\r");
    EXPECT_EQ(ReadInputUpper(door, kLongestAnswer), "PLAY\x82");
    EXPECT_EQ(TakeSent(), "pLay\x82;y\r\n");
    EXPECT_EQ(door.terminal.typeAhead, "y\r");
    EXPECT_EQ(ReadInputUpper(door, 1), "Y");
}

TEST_F(InputTest, ALineHoldsAtMost255Characters) {
    platform.CallerTypes(std::string(256, 'k') + "\r");
    EXPECT_EQ(Answer(), std::string(255, 'k'));
    EXPECT_EQ(TakeSent(), std::string(255, 'k') + "\r\n");
}

TEST_F(InputTest, TheLocalEraseSequenceRubsOutOnTheScreen) {
    screen().MoveTo(3, 1);
    platform.TypeLocal("xy\b\r");
    EXPECT_EQ(Answer(), "x");
    EXPECT_EQ(screen().RowText(3, 1, 2), "x ");
    EXPECT_EQ(TakeSent(), "xy\b \b\r\n");  // the sysop's typing is echoed to the caller
}

TEST_F(InputTest, AnswersSeparatedBySemicolonsFeedTheNextPrompts) {
    platform.CallerTypes("1;2;3\r");
    EXPECT_EQ(Answer(), "1");
    EXPECT_EQ(Answer(), "2");
    EXPECT_EQ(Answer(), "3");
    EXPECT_EQ(door.terminal.typeAhead, "");
    platform.CallerTypes(";\r");
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(door.terminal.typeAhead, "\r");
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(platform.clock.Seconds(), 10 * 3600);  // no waiting for the queued answers
}

TEST_F(InputTest, TheLocalKeyboardComesBeforeTheLine) {
    platform.CallerTypes("c\r");
    platform.TypeLocal("s\r");
    EXPECT_EQ(Answer(), "s");
    EXPECT_EQ(Answer(), "c");
}

TEST_F(InputTest, AnIdleCallerIsSentBackAfterFiveMinutesFromThePrompt) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    StartRemoteVisit(false, "60");
    // A key every 20 seconds, never Enter: the limit counts from the prompt all the same.
    for (int i = 1; i <= 20; ++i) platform.CallerTypes("a", 20.0 * i);
    auto ended = RunToEnd([&] { Answer(); });
    ASSERT_EQ(ended, ExitStatus::kIdle);
    EXPECT_EQ(platform.clock.Seconds(), 10 * 3600 + 301);
    const std::string sent = TakeSent();
    const std::string notice = "No input in 5 minutes! You will now be returned to the BBS.\r";
    EXPECT_EQ(sent.substr(sent.size() - notice.size()), notice);
    EXPECT_EQ(sent.find("Closing"), std::string::npos);
}

// The sysop's idle limit, and one line a minute before it ends the visit: a bell, the
// warning on a line of its own, then what was typed so far again, on both sides.
TEST_F(InputTest, TheIdleLimitIsTheSysopsAndTheCallerIsWarnedAMinuteBeforeIt) {
    const struct {
        int minutes;
        const char* typed;  // before the warning, at 10 seconds
        double answerAt;    // seconds after the prompt that Enter comes, or -1 for never
        bool warned;
    } cases[] = {
        {5, "", -1, true},
        {2, "ab", -1, true},
        {3, "p", 119, false},  // a second before the warning
        {3, "p", 121, true},   // and a second after it: the answer goes on
        {60, "", -1, true},
    };
    const std::string warning = std::string("\x07\r\n") + kIdleWarning + "\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " minutes, Enter at " + std::to_string(c.answerAt));
        StartRemoteVisit(false, "120");
        door.terminal.idleMinutes = c.minutes;
        if (*c.typed) platform.CallerTypes(c.typed, 10);
        if (c.answerAt >= 0) platform.CallerTypes("\r", c.answerAt);
        const double start = platform.clock.Seconds();
        std::string answer;
        std::optional<ExitStatus> ended = RunToEnd([&] { answer = Answer(); });
        const std::string sent = TakeSent();
        const std::size_t warnedAt = sent.find(warning);
        EXPECT_EQ(warnedAt != std::string::npos, c.warned) << sent;
        if (c.answerAt >= 0) {
            EXPECT_EQ(ended, std::nullopt);
            EXPECT_EQ(answer, c.typed);
            if (c.warned) {
                EXPECT_EQ(sent.substr(warnedAt + warning.size()), std::string(c.typed) + "\r\n");
            }
            continue;
        }
        ASSERT_EQ(ended, ExitStatus::kIdle);
        EXPECT_EQ(platform.clock.Seconds() - start, c.minutes * 60 + 1);
        EXPECT_EQ(sent, std::string(c.typed) + warning + c.typed + "No input in " + std::to_string(c.minutes) +
                            " minutes! You will now be returned to the BBS.\r");
        EXPECT_NE(screen().RowText(screen().Row() - 2).find(kIdleWarning), std::string::npos);
    }
}

// A prompt sleeps until the next thing it acts on: a key, a byte from the caller, or the
// idle limit; it does not wake every second to look at the clock.
TEST_F(InputTest, APromptSleepsUntilAKeyOrTheIdleLimit) {
    const struct {
        const char* what;
        bool local;
        double keyAt;  // seconds after the prompt; the caller's key when remote
        int waits;
        double waited;
    } cases[] = {
        {"a caller who answers after four minutes", false, 240, 1, 240},
        {"a sysop who answers a local prompt after three hours", true, 3 * 3600.0, 1, 3 * 3600.0},
        {"a caller who never answers: woken once more, for the warning", false, -1, 2, 301},
    };
    for (const auto& c : cases) {
        door.session.isLocal = c.local;
        door.clock.visitDeadline = 1e9;
        if (c.keyAt >= 0 && c.local) platform.TypeLocal("\r", c.keyAt);
        if (c.keyAt >= 0 && !c.local) platform.CallerTypes("\r", c.keyAt);
        platform.waits = 0;
        double start = platform.clock.Seconds();
        std::optional<ExitStatus> ended = RunToEnd([&] { Answer(); });
        EXPECT_EQ(ended, c.keyAt >= 0 ? std::nullopt : std::optional(ExitStatus::kIdle)) << c.what;
        EXPECT_EQ(platform.waits, c.waits) << c.what;
        EXPECT_NEAR(platform.clock.Seconds() - start, c.waited, 1e-6) << c.what;
    }
}

TEST_F(InputTest, ALocalVisitNeverTimesOutAndNeverReadsTheLine) {
    door.session.isLocal = true;
    door.clock.visitDeadline = 1e9;
    platform.line.statusReads = 0;
    platform.CallerTypes("remote\r");
    platform.TypeLocal("late\r", 3 * 3600.0);
    EXPECT_EQ(Answer(), "late");
    EXPECT_EQ(platform.line.statusReads, 0);
    EXPECT_EQ(platform.line.incoming.size(), 7u);
}

TEST_F(InputTest, ACallerWhoHangsUpEndsTheVisitWithTheMessageOnTheLocalScreenOnly) {
    door.session.bbsName = "The Pit BBS";  // 11 characters: column (51 - 11) / 2 = 20
    platform.CallerTypes("ab");
    platform.HangUpAfter(2);
    auto ended = RunToEnd([&] { Answer(); });
    ASSERT_EQ(ended, ExitStatus::kCarrierLost);
    EXPECT_EQ(TakeSent(), "ab");
    EXPECT_EQ(screen().RowText(5, 20, 49), "Carrier Dropped - Returning to");
    EXPECT_EQ(screen().RowText(5, 1, 19), std::string(19, ' '));
    EXPECT_EQ(screen().At(5, 20).colour, 12);
    EXPECT_EQ(screen().RowText(24, 1, 20), std::string(20, ' '));  // the status rows are gone
    EXPECT_EQ(platform.line.control & modem::kDataTerminalReady, modem::kDataTerminalReady);
}

TEST_F(InputTest, TheCarrierMessageStartsInColumnOneForALongBbsName) {
    door.session.bbsName = std::string(60, 'B');
    platform.HangUpAfter(1);
    ASSERT_EQ(RunToEnd([&] { Answer(); }), ExitStatus::kCarrierLost);
    EXPECT_EQ(screen().RowText(5, 1, 7), "Carrier");
}

TEST_F(InputTest, TheClearToSendWaitEndsWhenTheCallerHangsUpMeanwhile) {
    platform.line.status = modem::kCarrierDetect;  // CTS, DSR and ring all low
    platform.HangUpAfter(5);
    ASSERT_EQ(RunToEnd([&] { SendLine(door, "held"); }), ExitStatus::kCarrierLost);
    EXPECT_EQ(TakeSent(), "");
}

}  // namespace
}  // namespace craps
