#pragma once

// The built door run as a BBS runs it: the sysop's console is a tmux pane with a real
// terminal type, the caller is the far side of a pty that the door opens as COM1.

#include <optional>
#include <string>
#include <vector>

namespace craps::testing {

class DoorProcess {
public:
    // Starts the door in directory with the argument, in a pane of the size. With a
    // caller, COM1 is a pty whose far side the test holds. settings are NAME=VALUE for the
    // door's environment, as a BBS's door command sets them.
    DoorProcess(const std::string& directory, const std::string& argument, bool withCaller = true,
                int columns = 80, int rows = 25, const std::vector<std::string>& settings = {});
    ~DoorProcess();
    DoorProcess(const DoorProcess&) = delete;
    DoorProcess& operator=(const DoorProcess&) = delete;

    // The caller's side.
    void CallerTypes(const std::string& bytes);
    // Reads what the door sent until the text appears anywhere in it; false after the seconds.
    bool CallerSees(const std::string& text, double seconds = 10);
    const std::string& CallerReceived() const { return received_; }
    // Reads on until one of the texts arrives after the last one found this way, and
    // returns which; CallerSince() then holds what came up to the end of it. The door
    // sends nothing after a prompt until it is answered, so the prompts come one by one.
    std::optional<std::size_t> CallerAwaits(const std::vector<std::string>& texts, double seconds = 10);
    const std::string& CallerSince() const { return since_; }
    void HangUp();

    // The sysop's side, through tmux send-keys: key names such as "F10", "M-d", "Enter".
    void SysopPresses(const std::string& keyName);
    void SysopTypes(const std::string& text);
    // The sysop's screen as rendered by the terminal, one string per row.
    std::vector<std::string> Screen() const;
    bool ScreenShows(const std::string& text, double seconds = 10) const;
    // Waits until the door waits at one of the prompts on the sysop's screen and returns
    // which. The prompt is read where the door left the cursor, at the end of its row, or
    // of the row above when the prompt ended its line (the press-ENTER prompt), on a screen
    // that holds still. Every call must be followed by an answer: the next call waits
    // until the screen has changed.
    std::optional<std::size_t> SysopAwaits(const std::vector<std::string>& texts, double seconds = 10);
    // Whether the pane is in the alternate screen (the door holds the terminal).
    bool HoldsTerminal() const;
    // The sysop's terminal takes another size, as when its window is resized.
    void ResizePane(int columns, int rows);
    // Sends the signal to the door's process, as the sysop's shell would.
    void SignalDoor(int number) const;

    // Waits for the door to end and returns its exit status, with everything it sent the
    // caller read; nullopt after the seconds.
    std::optional<int> WaitForExit(double seconds = 10);
    // After the exit: whether the terminal's modes are as they were before the door started.
    bool TerminalRestored() const;

private:
    struct Snapshot {
        std::vector<std::string> rows;
        std::string cursor;
        bool operator==(const Snapshot&) const = default;
    };
    std::string Tmux(const std::string& arguments) const;
    // Reads what the caller has been sent; false when nothing came in the time.
    bool DrainCaller(int milliseconds);
    std::string StateFile(const std::string& name) const { return state_ + "/" + name; }

    std::string directory_;
    // Where the harness keeps the exit status and the terminal modes, away from the
    // door's own directory, whose files the tests count.
    std::string state_;
    std::string socket_;
    int callerSide_ = -1;
    std::string received_;
    std::size_t awaitedTo_ = 0;
    std::string since_;
    std::optional<Snapshot> answered_;
};

}  // namespace craps::testing
