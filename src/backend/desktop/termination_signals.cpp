#include "backend/desktop/termination_signals.h"

#include <csignal>

namespace dw {

namespace {

volatile std::sig_atomic_t received = 0;
struct sigaction previousHangUp {};
struct sigaction previousTerminate {};

extern "C" void NoteSignal(int signal) {
    received = signal;
}

} // namespace

TerminationSignals::TerminationSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = &NoteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls (a sleep between frames) go on; the loop looks at the flag each frame.
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, &previousHangUp);
    sigaction(SIGTERM, &action, &previousTerminate);
}

TerminationSignals::~TerminationSignals() {
    sigaction(SIGHUP, &previousHangUp, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

int TerminationSignals::Received() const {
    return received;
}

const char* TerminationSignals::Name(int signal) {
    return signal == SIGHUP ? "SIGHUP" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

} // namespace dw
