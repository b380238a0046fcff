#include "platform/linux/linux_signals.h"

#include <csignal>
#include <initializer_list>

namespace craps {

namespace {

volatile std::sig_atomic_t gCutOff = 0;
volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gQuit = 0;
volatile std::sig_atomic_t gStop = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gResized = 0;

void NoteSignal(int number) {
    switch (number) {
    case SIGINT: gInterrupted = 1; break;
    case SIGQUIT: gQuit = 1; break;
    case SIGTSTP: gStop = 1; break;
    case SIGCONT: gContinued = 1; break;
    case SIGWINCH: gResized = 1; break;
    default: gCutOff = 1; break;
    }
}

bool Take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

}  // namespace

void CatchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
        ::sigaction(number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool CallerCutOff() { return gCutOff != 0; }

bool Interrupted() { return gInterrupted != 0; }

bool QuitAsked() { return gQuit != 0; }

bool TakeStopRequest() { return Take(gStop); }

bool TakeContinued() { return Take(gContinued); }

bool TakeResized() { return Take(gResized); }

void ForgetSignals() {
    for (volatile std::sig_atomic_t* flag : {&gCutOff, &gInterrupted, &gQuit, &gStop, &gContinued, &gResized}) *flag = 0;
}

}  // namespace craps
