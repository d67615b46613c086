// What /proc/self/cgroup says of the process's control groups, and the walk from a group up to
// the root, which the memory and processor limits both take.
#pragma once

#include <string>
#include <vector>

namespace synthor {

// One line of /proc/self/cgroup: "hierarchy-ID:controllers:path".
struct CgroupMembership {
  bool unified = false;     // cgroup v2: hierarchy 0, no controllers named
  std::string controllers;  // v1: the hierarchy's controllers, as "cpu,cpuacct"
  std::string path;         // the group's path in its hierarchy
  bool controls(const std::string& controller) const;
};

// The memberships in `text` (the file's text); lines that are not one are passed over.
std::vector<CgroupMembership> cgroupMemberships(const std::string& text);

// The group at `path` and every group above it, up to the root (""): "/a/b", "/a", "".
std::vector<std::string> groupAndAbove(std::string path);

// The text of /proc/self/cgroup ("" when it cannot be read).
std::string ownCgroupMembership();

}  // namespace synthor
