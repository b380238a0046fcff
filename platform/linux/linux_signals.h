#pragma once

// The signals of a run. A BBS whose caller drops sends SIGHUP, and SIGTERM a few seconds
// later; a node that shuts down sends SIGTERM. Both are a hang-up to the door: from the
// moment one arrives the caller's line has no carrier, and the visit ends as a lost
// carrier does. SIGINT and SIGQUIT end the run at the next wait; SIGTSTP gives the
// terminal back and stops the door there, SIGCONT takes it again, SIGWINCH redraws it.
// The handlers only note the signal; everything else happens at the door's own waits.

namespace craps {

// Installs the handlers, without SA_RESTART so that a write or a wait that blocks is cut
// short; ignores SIGPIPE, so that a write to a caller who is gone fails instead, and
// SIGXFSZ, so that a file grown to the size limit fails its write (EFBIG) instead of
// killing the visit.
void CatchEndingSignals();
// A descriptor that is readable once a signal has come, for the waits to watch (-1 when
// there is none), and the emptying of it after a wait it woke.
int SignalWakeDescriptor();
void TakeSignalWakes();
// SIGHUP or SIGTERM has arrived.
bool CallerCutOff();
// SIGINT has arrived.
bool Interrupted();
// SIGQUIT has arrived.
bool QuitAsked();
// Whether SIGTSTP, SIGCONT or SIGWINCH has arrived since the last look; each look
// forgets it.
bool TakeStopRequest();
bool TakeContinued();
bool TakeResized();
// Forgets every signal noted; for the tests.
void ForgetSignals();

}  // namespace craps
