#pragma once

// The signals that end a run. A BBS whose caller drops sends SIGHUP, and SIGTERM a few
// seconds later; a node that shuts down sends SIGTERM. Both are a hang-up to the door:
// from the moment one arrives the caller's line has no carrier, and the visit ends as a
// lost carrier does. SIGINT (Ctrl+C at the sysop's terminal) ends the run at the next wait.
// The handlers only note the signal; everything else happens at the door's own waits.

namespace craps {

// Installs the handlers, without SA_RESTART so that a write or a wait that blocks is cut
// short; ignores SIGPIPE, so that a write to a caller who is gone fails instead.
void CatchEndingSignals();
// SIGHUP or SIGTERM has arrived.
bool CallerCutOff();
// SIGINT has arrived.
bool Interrupted();
// Forgets every signal noted; for the tests.
void ForgetSignals();

}  // namespace craps
