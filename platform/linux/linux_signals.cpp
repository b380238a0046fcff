#include "platform/linux/linux_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
// The pipe a signal writes a byte into, so that a wait that began just before the signal
// came still wakes: its flag alone would only be seen at the next wake-up.
int gWake[2] = {-1, -1};

void NoteSignal(int number) {
    switch (number) {
    case SIGINT: gInterrupted = 1; break;
    case SIGQUIT: gQuit = 1; break;
    case SIGTSTP: gStop = 1; break;
    case SIGCONT: gContinued = 1; break;
    case SIGWINCH: gResized = 1; break;
    default: gCutOff = 1; break;
    }
    if (gWake[1] >= 0) {
        int saved = errno;
        char byte = 1;
        (void)!::write(gWake[1], &byte, 1);  // a full pipe wakes the wait all the same
        errno = saved;
    }
}

bool Take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

}  // namespace

void CatchEndingSignals() {
    if (gWake[0] < 0 && ::pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
        ::sigaction(number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int SignalWakeDescriptor() { return gWake[0]; }

void TakeSignalWakes() {
    char bytes[64];
    if (gWake[0] >= 0)
        while (::read(gWake[0], bytes, sizeof bytes) > 0) {
        }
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
