// The front of the server: it takes the connections on the address the workbench listens on
// and hands the HTTP server only whole requests, over a socket of its own. So a client that
// sends its request slowly, or a header block without end, holds none of the server's request
// threads: the request is refused when it takes past its deadline or its caps, and a client
// may hold only so many connections at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "workbench/RequestFraming.h"

namespace synthor::workbench {

struct GateLimits {
  MessageFramer::Caps request;
  std::chrono::milliseconds requestDeadline{20000};  // from a request's first byte to its last
  std::chrono::milliseconds idle{10000};             // a kept-alive connection's wait for more
  std::chrono::milliseconds writeDeadline{20000};    // for the client to take an answer
  std::size_t connectionsPerClient = 16;
  std::size_t connections = 128;
};

class Gatekeeper {
 public:
  Gatekeeper(GateLimits limits, std::string upstreamPath)
      : limits_(limits), upstreamPath_(std::move(upstreamPath)) {}
  ~Gatekeeper();
  Gatekeeper(const Gatekeeper&) = delete;
  Gatekeeper& operator=(const Gatekeeper&) = delete;

  // Listens on `address`:`port` (0: a free one); the port, or -1 when it cannot.
  int listen(const std::string& address, int port);
  // Takes connections until stop(); each is relayed on a thread of its own.
  void run();
  // Ends run() and every connection, and waits for their threads. May be called again, from
  // any thread.
  void stop();

 private:
  void relay(int client, const std::string& peer);
  bool admit(int client, const std::string& peer);
  void release(int client, const std::string& peer);

  GateLimits limits_;
  std::string upstreamPath_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  std::set<int> clients_;                       // open connections
  std::map<std::string, std::size_t> perPeer_;  // by client address
};

}  // namespace synthor::workbench
