/*
 * Turns stop signals into a remembered number and a byte in a pipe that poll() can wait on. The
 * constructor makes the pipe before it installs the handler, and the destructor goes the other way
 * round.
 */
#include "cli/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace synthor::cli {

namespace {

// 2 means always lock-free; a handler that interrupted the holder of a lock would wait for it
// forever.
static_assert(ATOMIC_INT_LOCK_FREE == 2, "the signal handler needs a lock-free int");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler may touch; see StopSignals.
std::atomic<int> requestedSignal{0};
std::atomic<int> wakeWrite{-1};

extern "C" void onStopSignal(int signal) {
  int none = 0;
  // Succeeds only while the value is 0: SIGTERM after SIGINT leaves SIGINT.
  requestedSignal.compare_exchange_strong(none, signal);
  // The interrupted code may be about to read errno, which write() can change.
  const int saved = errno;
  const int descriptor = wakeWrite.load();
  if (descriptor >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(descriptor, &byte, 1);
  }
  errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
  int ends[2];
  // Non-blocking, so that a full pipe cannot hold up the handler.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite.store(ends[1]);
  }
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  // Restored first, so that no later signal writes to a closed descriptor.
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  const int descriptor = wakeWrite.exchange(-1);
  if (descriptor >= 0) ::close(descriptor);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  requestedSignal.store(0);
}

int StopSignals::signal() const { return requestedSignal.load(); }

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace synthor::cli
