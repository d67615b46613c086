// SIGINT, SIGTERM and SIGHUP as a request to stop a corpus run between sentences.
#pragma once

#include <signal.h>

namespace synthor::cli {

// While one lives, the three signals do not end the program: the first of them is remembered and
// makes the wake descriptor readable, so that a reader waiting in poll() sees it at once. The
// handler touches only what a signal handler may: an atomic int and a write to a pipe. That
// pair is the program's one piece of mutable global state, as a handler cannot be given any
// other. Only one may live at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, or 0.
  int signal() const;
  bool requested() const { return signal() != 0; }
  // Readable once a stop is requested; -1 when no pipe could be made (the request is then seen
  // when a read is interrupted, or between reads).
  int wakeDescriptor() const { return wakeRead_; }

 private:
  int wakeRead_ = -1;
  struct sigaction previous_[3];
};

// "SIGINT", "SIGTERM", "SIGHUP".
const char* signalName(int signal);

}  // namespace synthor::cli
