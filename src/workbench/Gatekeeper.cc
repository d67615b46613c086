/*
 * Accepts TCP connections and relays each on its own thread to a Unix-domain socket, handing on
 * requests only once the framer has them whole, while answers flow back as they arrive. listen()
 * must come first, since run() accepts on the socket it opens. run() asks admit() for a place
 * before it starts a thread, and the thread gives the place back through release() once relay()
 * returns. The mutex guards the client set and the counts by address, which stop() relies on to
 * wake the threads and wait for them.
 */
#include "workbench/Gatekeeper.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "workbench/Api.h"

namespace synthor::workbench {

namespace {

using Clock = std::chrono::steady_clock;

// Writes all of `bytes`, waiting for the socket at most until `deadline`.
bool writeAll(int socket, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
    // default ends the process. MSG_DONTWAIT leaves all waiting to the poll below, where the
    // deadline bounds it.
    ssize_t written = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{socket, POLLOUT, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
  }
  return true;
}

// The answer the gate gives itself, closing the connection after it.
std::string refusal(int status, const std::string& reason) {
  Reply reply = errorReply(status, reason);
  const char* title = status == 408   ? "Request Timeout"
                      : status == 411 ? "Length Required"
                      : status == 413 ? "Payload Too Large"
                      : status == 431 ? "Request Header Fields Too Large"
                      : status == 503 ? "Service Unavailable"
                                      : "Bad Request";
  return "HTTP/1.1 " + std::to_string(status) + " " + title +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nCache-Control: no-store\r\n"
         "Content-Length: " +
         std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
}

int connectUpstream(const std::string& path) {
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and one byte is held back, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

// The client's address in numbers, without its port, so that all connections from one host share
// one count. NI_NUMERICHOST avoids a reverse name lookup, which could hold up the accepting
// thread.
std::string peerOf(const sockaddr_storage& address) {
  char host[NI_MAXHOST] = "";
  ::getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host,
                nullptr, 0, NI_NUMERICHOST);
  return host;
}

// The messages of the other way: the server's answers, counted so that the gate knows when
// none is awaited. Its caps only need to be past what the server writes.
MessageFramer::Caps answerCaps() {
  MessageFramer::Caps caps;
  caps.headers = 1000;
  caps.headerBytes = 1 << 20;
  caps.bodyBytes = std::size_t(1) << 40;
  return caps;
}

}  // namespace

int Gatekeeper::listen(const std::string& address, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0) return -1;
  // The first address that can be both bound and listened on wins; the others are left untried.
  for (addrinfo* at = found; at && listener_ < 0; at = at->ai_next) {
    int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (socket < 0) continue;
    int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(socket, at->ai_addr, at->ai_addrlen) == 0 && ::listen(socket, 64) == 0) {
      listener_ = socket;
    } else {
      ::close(socket);
    }
  }
  ::freeaddrinfo(found);
  if (listener_ < 0) return -1;
  // With port 0 the system picks the port, so it is read back from the socket rather than taken
  // from the argument.
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void Gatekeeper::run() {
  while (!stopping_) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    int client = ::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // stop() sets the flag before it shuts the listener down, so an accept that fails for that
      // reason finds it set here.
      if (stopping_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // out of descriptors: wait
      continue;
    }
    int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string peer = peerOf(address);
    // A refusal is written on the accepting thread, hence its limit of one second: a client that
    // does not read holds up new connections no longer than that.
    if (!admit(client, peer)) {
      writeAll(client, refusal(503, "too many connections from this client"),
               Clock::now() + std::chrono::seconds(1));
      ::close(client);
      continue;
    }
    // The thread is detached but uses this object; stop() waits until release() has taken its
    // client out of the set.
    std::thread([this, client, peer] {
      relay(client, peer);
      release(client, peer);
    }).detach();
  }
}

// Checks and counts under one lock, so that two connections cannot both take the last place.
// stop() sets its flag before it takes the lock: a client is either refused here or already in the
// set that stop() shuts down. A refused client stays the caller's to close.
bool Gatekeeper::admit(int client, const std::string& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || clients_.size() >= limits_.connections ||
      perPeer_[peer] >= limits_.connectionsPerClient) {
    return false;
  }
  clients_.insert(client);
  ++perPeer_[peer];
  return true;
}

// Closes and erases under one lock. The system may reuse a descriptor's number as soon as it is
// closed, so a gap between the two would let this erase a new connection's entry, or let stop()
// shut down the wrong socket.
void Gatekeeper::release(int client, const std::string& peer) {
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(client);
  clients_.erase(client);
  // Dropping the entry at zero keeps the map to addresses that have connections open.
  if (--perPeer_[peer] == 0) perPeer_.erase(peer);
  ended_.notify_all();
}

void Gatekeeper::stop() {
  stopping_ = true;
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  std::unique_lock<std::mutex> lock(mutex_);
  // Shut down, not closed: this wakes a thread blocked in poll or recv, while the descriptor stays
  // valid until its own thread closes it in release(). The wait below gives up the mutex, which
  // release() needs.
  for (int client : clients_) ::shutdown(client, SHUT_RDWR);
  ended_.wait(lock, [&] { return clients_.empty(); });
}

// stop() waits for the relay threads but not for run() itself, so the thread in run() must have
// returned before the object is destroyed.
Gatekeeper::~Gatekeeper() {
  stop();
  if (listener_ >= 0) ::close(listener_);
}

// Serves both directions of one connection in a single poll loop, until either side closes, a
// limit passes or stop() is called. The client's descriptor is left open for release().
void Gatekeeper::relay(int client, const std::string&) {
  MessageFramer requests(limits_.request), answers(answerCaps());
  int upstream = -1;
  std::size_t awaited = 0;  // requests handed on whose answers have not all come
  Clock::time_point started{}, lastHeard = Clock::now();
  char bytes[64 << 10];
  for (;;) {
    // Waiting for the rest of a request has its deadline; an idle connection is closed.
    Clock::time_point until = requests.partial() ? started + limits_.requestDeadline
                              : awaited == 0     ? lastHeard + limits_.idle
                                                 : Clock::time_point::max();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    int timeout = until == Clock::time_point::max()
                      ? -1
                      : static_cast<int>(std::max<long long>(0, left.count()));
    // Until the first whole request there is no upstream socket, and poll is given only the first
    // entry.
    pollfd waits[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    int ready = ::poll(waits, upstream >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || stopping_) break;
    if (ready == 0) {
      // Only a request cut short is answered with 408; a connection that was merely idle is closed
      // without a word.
      if (requests.partial()) {
        writeAll(client, refusal(408, "the request took too long to arrive"),
                 Clock::now() + std::chrono::seconds(1));
      }
      break;
    }
    if (upstream >= 0 && (waits[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t got = ::recv(upstream, bytes, sizeof bytes, 0);
      if (got <= 0) break;
      if (!writeAll(client, std::string_view(bytes, static_cast<std::size_t>(got)),
                    Clock::now() + limits_.writeDeadline)) {
        break;
      }
      // The bytes have already gone to the client; the framer sees them only to count whole
      // answers. Once `awaited` is back at zero, the idle limit applies again.
      answers.add(bytes, static_cast<std::size_t>(got));
      while (awaited > 0 && answers.next().found == MessageFramer::Found::kMessage) --awaited;
      lastHeard = Clock::now();
    }
    if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t got = ::recv(client, bytes, sizeof bytes, 0);
    if (got <= 0) break;
    // The clock starts with a request's first bytes, and later ones do not move it: with the
    // default 20 seconds, a request begun at 0 and continued at 15 still has only until 20.
    if (!requests.partial()) started = Clock::now();
    requests.add(bytes, static_cast<std::size_t>(got));
    lastHeard = Clock::now();
    bool refused = false;
    // One read may complete several requests; they are handed on in order, and a rest stays in the
    // framer for the next read.
    for (MessageFramer::Next next = requests.next(); next.found != MessageFramer::Found::kNeedMore;
         next = requests.next()) {
      if (next.found == MessageFramer::Found::kRefused) {
        writeAll(client, refusal(next.status, next.reason), Clock::now() + std::chrono::seconds(1));
        refused = true;
        break;
      }
      // Connecting this late means that a client which never completes a request takes up no
      // connection to the server.
      if (upstream < 0) upstream = connectUpstream(upstreamPath_);
      if (upstream < 0 || !writeAll(upstream, next.message, Clock::now() + limits_.writeDeadline)) {
        refused = true;
        break;
      }
      ++awaited;
      started = Clock::now();  // the next request, if one has begun, starts its clock now
    }
    // The breaks above leave only the inner loop; the flag carries the decision out of the outer
    // one.
    if (refused) break;
  }
  if (upstream >= 0) ::close(upstream);
}

}  // namespace synthor::workbench
