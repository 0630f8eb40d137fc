#pragma once

namespace dw {

/// Catches SIGHUP (the terminal went away, the session ends) and SIGTERM (asked to stop) for as long
/// as it lives, so that the game can end as closing its window does: progress and the window saved,
/// exit code 0. The handlers only note the signal; the frame loop asks for it between frames.
class TerminationSignals {
  public:
    TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    /// Puts the handlers back that were there before.
    ~TerminationSignals();

    /// The signal caught since the start, or 0.
    int Received() const;
    /// "SIGHUP" or "SIGTERM", for a log line.
    static const char* Name(int signal);
};

} // namespace dw
