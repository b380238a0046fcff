#pragma once

// The built door run as a BBS runs it: the sysop's console is a tmux pane with a real
// terminal type, the caller is the far side of a pty that the door opens as COM1.

#include <optional>
#include <string>
#include <vector>

namespace craps::testing {

class DoorProcess {
public:
    // Starts the door in directory with the argument. With a caller, COM1 is a pty whose
    // far side the test holds.
    DoorProcess(const std::string& directory, const std::string& argument, bool withCaller = true);
    ~DoorProcess();
    DoorProcess(const DoorProcess&) = delete;
    DoorProcess& operator=(const DoorProcess&) = delete;

    // The caller's side.
    void CallerTypes(const std::string& bytes);
    // Reads what the door sent until the text appears; false after the seconds.
    bool CallerSees(const std::string& text, double seconds = 10);
    const std::string& CallerReceived() const { return received_; }
    void HangUp();

    // The sysop's side, through tmux send-keys: key names such as "F10", "M-d", "Enter".
    void SysopPresses(const std::string& keyName);
    void SysopTypes(const std::string& text);
    // The sysop's screen as rendered by the terminal, one string per row.
    std::vector<std::string> Screen() const;
    bool ScreenShows(const std::string& text, double seconds = 10) const;
    // Whether the pane is in the alternate screen (the door holds the terminal).
    bool HoldsTerminal() const;

    // Waits for the door to end and returns its exit status; nullopt after the seconds.
    std::optional<int> WaitForExit(double seconds = 10);

private:
    std::string Tmux(const std::string& arguments) const;
    void DrainCaller(int milliseconds);

    std::string directory_;
    std::string socket_;
    int callerSide_ = -1;
    std::string received_;
};

}  // namespace craps::testing
