#include "workbench/Server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "workbench/Assets.h"
#include "workbench/HostGuard.h"

namespace synthor::workbench {

namespace {

// Threads that read requests; parses among them are capped separately (--max-parses).
constexpr std::size_t kRequestThreads = 8;
// A request's header block: a browser sends about 15 headers and 1 KiB.
constexpr std::size_t kMostHeaders = 100;
constexpr std::size_t kMostHeaderBytes = 32 << 10;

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

// Whether the header block is past what a browser ever sends. The library caps each line
// only, so a block of many lines is refused here, and the connection is closed.
bool headerBlockTooLarge(const httplib::Request& req) {
  if (req.headers.size() > kMostHeaders) return true;
  std::size_t bytes = 0;
  for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
  return bytes > kMostHeaderBytes;
}

void addGuards(httplib::Server& server, const HostGuard& guard) {
  server.set_pre_routing_handler([&guard](const httplib::Request& req, httplib::Response& res) {
    setCommonHeaders(res);
    sendUncompressed(req);
    if (headerBlockTooLarge(req)) {
      res.set_header("Connection", "close");
      sendReply(res, errorReply(431, "the request's header block is too large"));
      return httplib::Server::HandlerResponse::Handled;
    }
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
  server.set_tcp_nodelay(true);  // headers and body go out at once, without waiting for acks
  int port = settings.port;
  if (port == 0) {
    port = server.bind_to_any_port(settings.address);
  } else if (!server.bind_to_port(settings.address, port)) {
    port = -1;
  }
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

  std::thread stopper([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    while (signal == SIGPIPE) sigwait(&signals, &signal);
    server.stop();
  });
  bool listened = server.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGUSR1);
  stopper.join();
  std::cout << "synthor-workbench: stopped" << std::endl;
  return listened ? 0 : 1;
}

}  // namespace synthor::workbench
