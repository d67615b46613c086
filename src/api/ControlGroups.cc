/*
 * Parses the text of /proc/self/cgroup into memberships and lists a group's path followed by its
 * ancestors' paths. Callers pass what ownCgroupMembership reads to cgroupMemberships, then walk
 * each path with groupAndAbove.
 */
#include "api/ControlGroups.h"

#include <fstream>
#include <sstream>

namespace synthor {

bool CgroupMembership::controls(const std::string& controller) const {
  // The added commas make only whole names match: "cpu" is found in "cpu,cpuacct" but not in
  // "cpuset".
  return ("," + controllers + ",").find("," + controller + ",") != std::string::npos;
}

std::vector<CgroupMembership> cgroupMemberships(const std::string& text) {
  std::vector<CgroupMembership> memberships;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    CgroupMembership membership;
    membership.controllers = line.substr(first + 1, second - first - 1);
    // Only the first two colons separate fields, so a path may itself contain colons.
    membership.path = line.substr(second + 1);
    membership.unified = line.compare(0, first, "0") == 0 && membership.controllers.empty();
    memberships.push_back(std::move(membership));
  }
  return memberships;
}

// In a container the process's own group is often the root, its path not being visible there:
// the walk reaches the root anyway.
std::vector<std::string> groupAndAbove(std::string path) {
  std::vector<std::string> groups;
  for (;;) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    groups.push_back(path);
    if (path.empty()) return groups;
    // Cuts the last component: "/a/b" becomes "/a", then "". A path without a slash empties at
    // once, which ends the loop.
    path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  }
}

std::string ownCgroupMembership() {
  std::ifstream file("/proc/self/cgroup");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace synthor
