/*
 * A scripted machine in which keys, line bytes and actions are queued with the clock time at which
 * they fall due. Wait does not sleep: it runs the due actions, then moves the clock to the next
 * event or the timeout, whichever is earlier. Local keys reach the console through its key pump,
 * and line bytes are handed out by ReadChar once due. A wait that nothing in the script can end
 * throws ScriptExhausted instead of hanging.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace craps {

LocalTime FakeClock::Now() {
    LocalTime time;
    // Seconds are counted from midnight of baseDay_: 90061.5 is the next day at 01:01:01 with a
    // fraction of 0.5.
    auto whole = static_cast<std::int64_t>(std::floor(seconds_));
    time.dayNumber = baseDay_ + whole / 86400;
    CivilFromDays(time.dayNumber, time.year, time.month, time.day);
    std::int64_t second = whole % 86400;
    time.hour = static_cast<int>(second / 3600);
    time.minute = static_cast<int>(second / 60 % 60);
    time.second = static_cast<int>(second % 60);
    time.fraction = seconds_ - std::floor(seconds_);
    return time;
}

void FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
    // Seconds stay counted from the first day set, so that setting a later day moves on.
    seconds_ = static_cast<double>(DaysFromCivil(year, month, day) - baseDay_) * 86400.0 + hour * 3600.0 +
               minute * 60.0 + second;
}

int FakeLine::Open(const std::string& text) {
    openText = text;
    open = openResult == error::kNone;
    return openResult;
}

// Only the front byte is looked at, so a byte queued behind a later one waits for it.
bool FakeLine::ByteDue() const { return !incoming.empty() && incoming.front().first <= clock->Seconds(); }

bool FakeLine::CharWaiting() { return ByteDue(); }

int FakeLine::ReadChar(unsigned char& byte) {
    if (!ByteDue()) return error::kDeviceIo;
    byte = incoming.front().second;
    incoming.pop_front();
    return error::kNone;
}

int FakeLine::Write(std::string_view bytes) {
    // A failing write uses up one of the planned failures and keeps none of its bytes.
    if (failWrites > 0) {
        --failWrites;
        return error::kDeviceIo;
    }
    // A caller who does not read leaves the bytes in unsent, yet the write succeeds.
    if (!callerReads) {
        unsent.append(bytes);
        return error::kNone;
    }
    // Held bytes go out first, to keep the order in which they were written.
    sent.append(unsent);
    unsent.clear();
    sent.append(bytes);
    return error::kNone;
}

int FakeLine::Flush(int milliseconds) {
    if (callerReads) {
        sent.append(unsent);
        unsent.clear();
        return error::kNone;
    }
    // With nobody reading, the flush uses up its whole time and the bytes stay unsent.
    clock->Advance(milliseconds / 1000.0);
    return error::kNone;
}

std::uint8_t FakeLine::ModemStatus() {
    ++statusReads;
    return status;
}

float ScriptedRandom::Draw() {
    if (draws_.empty()) throw std::logic_error("the door drew a random number the test did not script");
    float draw = draws_.front();
    draws_.pop_front();
    return draw;
}

FakePlatform::FakePlatform(std::string directory) : files(std::move(directory)) {
    line.clock = &clock;
    console_.SetKeyPump([this] {
        // Actions run before keys are delivered, so a key that an action types without delay can
        // arrive in the same pump.
        RunDueActions();
        DeliverDueKeys();
    });
}

void FakePlatform::TypeLocal(const std::string& text, double after) {
    // The clock stands still in this loop, so all the characters fall due together and keep their
    // order by the queue.
    for (unsigned char c : text) PressLocal(CharacterKey(c), after);
}

void FakePlatform::PressLocal(const Key& key, double after) {
    keys_.emplace_back(clock.Seconds() + after, key);
}

void FakePlatform::CallerTypes(const std::string& bytes, double after) {
    for (unsigned char c : bytes) line.incoming.emplace_back(clock.Seconds() + after, c);
}

void FakePlatform::At(double after, std::function<void()> action) {
    actions_.emplace_back(clock.Seconds() + after, std::move(action));
}

void FakePlatform::HangUpAfter(double after) {
    At(after, [this] { line.status &= static_cast<std::uint8_t>(~modem::kCarrierDetect); });
}

void FakePlatform::DeliverDueKeys() {
    while (!keys_.empty() && keys_.front().first <= clock.Seconds()) {
        console_.FeedKey(keys_.front().second);
        keys_.pop_front();
    }
}

void FakePlatform::RunDueActions() {
    for (;;) {
        // The search starts afresh each turn because an action may itself add actions. Due actions
        // run in list order, not by time.
        auto due = std::find_if(actions_.begin(), actions_.end(),
                                [this](const auto& action) { return action.first <= clock.Seconds(); });
        if (due == actions_.end()) return;
        auto action = std::move(due->second);
        // The action is moved out and erased before it runs, so it runs once and may change the
        // list freely.
        actions_.erase(due);
        action();
    }
}

// Infinity means that nothing is scheduled that this wait watches for.
double FakePlatform::NextEventTime(bool watchLineBytes) const {
    double next = std::numeric_limits<double>::infinity();
    if (!keys_.empty()) next = std::min(next, keys_.front().first);
    if (watchLineBytes && !line.incoming.empty()) next = std::min(next, line.incoming.front().first);
    // A hang-up is an action of the script, and so ends every wait that watches for it.
    for (const auto& action : actions_) next = std::min(next, action.first);
    return next;
}

void FakePlatform::Wait(int milliseconds, LineWatch watch) {
    ++waits;
    RunDueActions();
    double now = clock.Seconds();
    double next = NextEventTime(watch == LineWatch::kInput);
    if (next <= now) return;  // something is waiting already
    if (milliseconds < 0 && std::isinf(next))
        throw ScriptExhausted("the door waits for input the test never gives");
    // A negative time waits without limit. Otherwise the earlier moment wins: 500 ms from 10.0
    // with an event at 10.2 ends at 10.2.
    double until = milliseconds < 0 ? next : std::min(now + milliseconds / 1000.0, next);
    clock.Advance(until - now);
    if (std::isinf(next)) {
        // Timed waits with nothing ahead add up from the first of them, so a polling loop also
        // ends, once more than giveUpAfter has passed. A wait with an event ahead resets the mark
        // to -1.
        if (idleSince_ < 0) idleSince_ = now;
        if (clock.Seconds() - idleSince_ > giveUpAfter)
            throw ScriptExhausted("the door waits for input the test never gives");
    } else {
        idleSince_ = -1;
    }
    RunDueActions();
}

void FakePlatform::RunShell() {
    ++shellRuns;
    if (onShell) onShell();
}

}  // namespace craps
