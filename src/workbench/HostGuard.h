// Which Host and Origin headers the workbench answers: only its own address, so that another
// web page cannot use it through the browser and a DNS name rebound to 127.0.0.1 gets nowhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace synthor::workbench {

class HostGuard {
 public:
  // The server listens on `address` (as given) at `port`.
  HostGuard(const std::string& address, int port);

  // `host` must name the server; `origin`, when the browser sent one, must be its page.
  bool allows(std::string_view host, std::string_view origin, bool hasOrigin) const;

 private:
  std::vector<std::string> hosts_;  // host:port forms that name this server
};

}  // namespace synthor::workbench
