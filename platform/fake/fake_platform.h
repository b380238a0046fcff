#pragma once

// The scripted platform of the tests: keys and caller bytes that arrive at set moments
// of a clock that moves only when the door waits (or the test says so), a modem status
// the test sets, scripted random draws, and the end of the program as an exception that
// unwinds to the test. Files are the real file service in a directory of the test's.

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/linux_files.h"
#include "platform/platform.h"

namespace craps {

// Thrown by EndProgram: the visit is over.
struct VisitEnded {
    ExitStatus status;
};

// Thrown when the door waits with nothing left in the script for a long time of the
// fake clock: a test that forgot an answer fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FakeClock : public Clock {
public:
    LocalTime Now() override;
    // The scripted clock is steady unless the test sets it.
    double Steady() override { return seconds_; }
    // Sets the date and time of day; the clock starts at 10:00:00 on 15 March 1991.
    void Set(int year, int month, int day, int hour, int minute, int second);
    void Advance(double seconds) { seconds_ += seconds; }
    // Seconds since the midnight of the clock's first day, 15 March 1991.
    double Seconds() const { return seconds_; }

private:
    std::int64_t baseDay_ = DaysFromCivil(1991, 3, 15);
    double seconds_ = 10 * 3600;
};

class FakeLine : public SerialLine {
public:
    int Open(const std::string& openText) override;
    bool CharWaiting() override;
    int ReadChar(unsigned char& byte) override;
    int Write(std::string_view bytes) override;
    std::size_t Unsent() const override { return unsent.size(); }
    int Flush(int milliseconds) override;
    bool WindowSize(int& columns, int& rows) override {
        if (windowColumns <= 0 || windowRows <= 0) return false;
        columns = windowColumns;
        rows = windowRows;
        return true;
    }
    std::uint8_t ModemStatus() override;
    std::uint8_t ModemControl() override { return control; }
    void SetModemControl(std::uint8_t value) override { control = value; ++controlWrites; }
    void Close() override { open = false; ++closes; }

    // What the test sets and reads.
    std::string sent;                  // every byte sent to the caller
    std::uint8_t status = modem::kCarrierDetect | modem::kClearToSend | modem::kDataSetReady;
    std::uint8_t control = 0;
    int controlWrites = 0;
    int statusReads = 0;
    int closes = 0;
    bool open = false;
    std::string openText;              // the text of the last Open
    int windowColumns = 0, windowRows = 0;  // the pty's window size; 0: none
    int openResult = error::kNone;     // what Open reports
    int failWrites = 0;                // so many writes fail with a device error
    std::deque<std::pair<double, unsigned char>> incoming;  // (due time, byte)
    // A caller whose program stops reading: what is written waits in unsent, and each
    // flush costs the time it waits.
    bool callerReads = true;
    std::string unsent;
    FakeClock* clock = nullptr;

    bool ByteDue() const;
};

class ScriptedRandom : public Random {
public:
    void Seed(double value) override { seeds.push_back(value); }
    float Draw() override;
    // Queues draws; a die of face f is the draw (f - 1) / 6 + a little.
    void Queue(std::initializer_list<float> draws) { draws_.insert(draws_.end(), draws); }
    void QueueDie(int face) { draws_.push_back((static_cast<float>(face) - 0.5f) / 6.0f); }
    std::size_t Left() const { return draws_.size(); }
    std::vector<double> seeds;

private:
    std::deque<float> draws_;
};

class FakePlatform : public Platform {
public:
    explicit FakePlatform(std::string directory);

    Console& TheConsole() override { return console_; }
    SerialLine& Line() override { return line; }
    Files& TheFiles() override { return files; }
    Clock& TheClock() override { return clock; }
    Random& TheRandom() override { return random; }

    // Moves the clock on to the end of the wait, or to the first scripted event that can
    // end it sooner; a wait without limit and with nothing scripted fails the test.
    void Wait(int milliseconds, LineWatch watch) override;
    void RunShell() override;
    void Warn(std::string_view text) override { warnings.emplace_back(text); }
    std::string Setting(const std::string& name) override {
        auto found = settings.find(name);
        return found == settings.end() ? std::string() : found->second;
    }
    bool IsOpenSocket(int descriptor) override { return openSockets.count(descriptor) > 0; }
    void KeepKeysOffStandardInput() override { keysOffStandardInput = true; }

    // The script. Times are seconds from now on the fake clock.
    void TypeLocal(const std::string& text, double after = 0);  // CR in text is Enter
    void PressLocal(const Key& key, double after = 0);
    void CallerTypes(const std::string& bytes, double after = 0);
    void At(double after, std::function<void()> action);
    void HangUpAfter(double after);

    FakeClock clock;
    FakeLine line;
    LinuxFiles files;
    ScriptedRandom random;
    std::vector<std::string> warnings;
    // The environment the door is started with.
    std::map<std::string, std::string> settings;
    // The descriptors that are open sockets in the door's process, as a BBS leaves them.
    std::set<int> openSockets;
    bool keysOffStandardInput = false;  // the door said no local key may come from there
    std::function<void()> onShell;  // runs in place of the sysop's shell
    int shellRuns = 0;
    int waits = 0;  // how often the door went to sleep, for the tests of its waits
    double giveUpAfter = 24 * 3600;  // seconds of waiting with an empty script

protected:
    void End(ExitStatus status) override {
        RunEndingHook(static_cast<int>(status));
        throw VisitEnded{status};
    }

private:
    void DeliverDueKeys();
    void RunDueActions();
    double NextEventTime(bool watchLineBytes) const;

    Console console_;
    std::deque<std::pair<double, Key>> keys_;
    std::vector<std::pair<double, std::function<void()>>> actions_;
    double idleSince_ = -1;
};

}  // namespace craps
