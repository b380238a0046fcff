#include "platform/linux/linux_signals.h"

#include <csignal>
#include <initializer_list>

namespace craps {

namespace {

volatile std::sig_atomic_t gCutOff = 0;
volatile std::sig_atomic_t gInterrupted = 0;

void NoteSignal(int number) {
    if (number == SIGINT)
        gInterrupted = 1;
    else
        gCutOff = 1;
}

}  // namespace

void CatchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool CallerCutOff() { return gCutOff != 0; }

bool Interrupted() { return gInterrupted != 0; }

void ForgetSignals() {
    gCutOff = 0;
    gInterrupted = 0;
}

}  // namespace craps
