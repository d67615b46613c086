/*
 * Turns the listening address and port into a list of lower-case host:port names once, at
 * construction, then answers each request by exact comparison with that list, so a missing or
 * different port does not match.
 */
#include "workbench/HostGuard.h"

#include <algorithm>

namespace synthor::workbench {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

HostGuard::HostGuard(const std::string& address, int port) {
  std::string suffix = ":" + std::to_string(port);
  std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]"};
  if (address != "0.0.0.0" && address != "::") {
    names.push_back(address.find(':') != std::string::npos ? "[" + address + "]" : address);
  }
  for (const std::string& name : names) hosts_.push_back(lowered(name) + suffix);
}

bool HostGuard::allows(const std::vector<std::string>& hosts,
                       const std::vector<std::string>& origins) const {
  auto known = [&](std::string_view authority) {
    return std::find(hosts_.begin(), hosts_.end(), lowered(authority)) != hosts_.end();
  };
  if (hosts.size() != 1 || !known(hosts.front())) return false;
  constexpr std::string_view scheme = "http://";
  // No Origin at all passes, since all_of holds for an empty list. An origin such as "null" fails
  // the scheme test first, so the second substr never starts past its end and throws.
  return std::all_of(origins.begin(), origins.end(), [&](std::string_view origin) {
    return origin.substr(0, scheme.size()) == scheme && known(origin.substr(scheme.size()));
  });
}

}  // namespace synthor::workbench
