#include "workbench/Server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "workbench/Assets.h"
#include "workbench/Gatekeeper.h"
#include "workbench/HostGuard.h"
#include "workbench/PrivateSocket.h"

namespace synthor::workbench {

namespace {

// Threads that read requests; parses among them are capped separately (--max-parses).
constexpr std::size_t kRequestThreads = 8;

void setCommonHeaders(httplib::Response& response) {
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Referrer-Policy", "no-referrer");
}

void sendReply(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body, "application/json");
}

void addRoutes(httplib::Server& server, Api& api) {
  server.Get("/api/session", [&](const httplib::Request&, httplib::Response& res) {
    sendReply(res, api.session());
  });
  auto post = [&](const char* path, Reply (Api::*call)(std::string_view)) {
    server.Post(path, [&api, call](const httplib::Request& req, httplib::Response& res) {
      sendReply(res, (api.*call)(req.body));
    });
  };
  post("/api/compile", &Api::compile);
  post("/api/parse", &Api::parse);
  post("/api/trace", &Api::trace);
  post("/api/save", &Api::save);
  post("/api/corpus", &Api::saveCorpus);
  post("/api/discriminants", &Api::discriminants);
  post("/api/gold", &Api::gold);
  server.Get(R"(/[a-z.]*)", [](const httplib::Request& req, httplib::Response& res) {
    const Asset* asset = findAsset(req.path);
    if (!asset) return sendReply(res, errorReply(404, "no such page"));
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
                   "frame-ancestors 'none'");
    res.set_content(std::string(asset->body), std::string(asset->contentType).c_str());
  });
}

// Answers go out as they are. The library compresses whatever the client accepts, Brotli first
// and at its highest quality, which on loopback costs far more time than the bytes it saves
// (a second for the statuses of 200 sentences, against 20 ms sent plainly). Taking the header
// away before the routes run is the one way the library leaves to choose.
void sendUncompressed(const httplib::Request& req) {
  // The library hands its own, non-const request to the handlers as const.
  const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
}

// Every value of a header, however many times the request repeats it.
std::vector<std::string> headerValues(const httplib::Request& req, const char* name) {
  std::vector<std::string> values;
  auto range = req.headers.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
  return values;
}

void addGuards(httplib::Server& server, const HostGuard& guard) {
  server.set_pre_routing_handler([&guard](const httplib::Request& req, httplib::Response& res) {
    setCommonHeaders(res);
    sendUncompressed(req);
    if (guard.allows(headerValues(req, "Host"), headerValues(req, "Origin"))) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    sendReply(res, errorReply(403, "the Host or Origin of the request is not this server"));
    return httplib::Server::HandlerResponse::Handled;
  });
  // Whatever httplib answers by itself (no route, body too large, bad request) is JSON too.
  httplib::Server::HandlerWithResponse answerErrors = [](const httplib::Request&,
                                                         httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    std::string message = res.status == 413   ? "the request body is too large"
                          : res.status == 404 ? "no such page"
                                              : "the request was not understood";
    sendReply(res, errorReply(res.status, message));
    return httplib::Server::HandlerResponse::Handled;
  };
  server.set_error_handler(answerErrors);
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendReply(res, errorReply(500, "the request failed inside the server"));
      });
}

// Signals are blocked in every thread and taken by one that waits for them, so that Ctrl-C
// stops the server from an ordinary thread rather than from a signal handler.
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);  // sent by the server itself when it ends another way
  sigaddset(&signals, SIGPIPE);  // a client that went away is an error on its socket
  return signals;
}

}  // namespace

int serve(const Settings& settings, Api& api) {
  sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
  server.set_payload_max_length(settings.limits.maxRequestBytes);
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  server.set_keep_alive_max_count(1000);
  // The gate closes idle connections; the server's side of each should outlast it.
  server.set_keep_alive_timeout(3600);
  // The HTTP server listens on a socket in a folder of this process's own; the gate takes the
  // connections from outside and hands it whole requests.
  std::optional<PrivateSocket> inside = PrivateSocket::make();
  server.set_address_family(AF_UNIX);
  if (!inside || !server.bind_to_port(inside->path(), 80)) {
    std::cerr << "synthor-workbench: cannot make its socket in "
              << (inside ? inside->path() : PrivateSocket::folderTemplate()) << "\n";
    return 1;
  }
  GateLimits limits;
  limits.request.bodyBytes = settings.limits.maxRequestBytes;
  limits.requestDeadline =
      std::chrono::milliseconds(static_cast<long long>(settings.limits.maxRequestSeconds * 1000));
  limits.connectionsPerClient = settings.limits.maxConnections;
  Gatekeeper gate(limits, inside->path());
  int port = gate.listen(settings.address, settings.port);
  if (port < 0) {
    std::cerr << "synthor-workbench: cannot listen on " << settings.address << ":" << settings.port
              << "\n";
    return 1;
  }
  HostGuard guard(settings.address, port);
  addGuards(server, guard);
  addRoutes(server, api);

  if (settings.addressGiven) {
    std::cerr << "synthor-workbench: warning: listening on " << settings.address
              << ", not only on this machine's loopback: anyone who can reach it can parse and "
                 "save the grammar\n";
  }
  std::string host = settings.address.find(':') != std::string::npos ? "[" + settings.address + "]"
                                                                     : settings.address;
  std::cout << "synthor-workbench: open http://" << host << ":" << port << "/ in a web browser"
            << std::endl;

  // The gate first: its connections to the server end, which the server waits for.
  std::thread stopper([&server, &gate, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    while (signal == SIGPIPE) sigwait(&signals, &signal);
    gate.stop();
    server.stop();
  });
  std::thread gateway([&gate] { gate.run(); });
  bool listened = server.listen_after_bind();
  gate.stop();
  gateway.join();
  pthread_kill(stopper.native_handle(), SIGUSR1);
  stopper.join();
  std::cout << "synthor-workbench: stopped" << std::endl;
  return listened ? 0 : 1;
}

}  // namespace synthor::workbench
