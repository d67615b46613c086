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

  // There must be one Host header and it must name the server; every Origin header, if any,
  // must be its page: a second one may not slip past behind a good first.
  bool allows(const std::vector<std::string>& hosts, const std::vector<std::string>& origins) const;

 private:
  std::vector<std::string> hosts_;  // host:port forms that name this server
};

}  // namespace synthor::workbench
