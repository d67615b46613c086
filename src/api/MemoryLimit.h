// How much memory this process may really use: the machine's, or less when a control group or a
// resource limit says so. The default memory budget is a fraction of it.
#pragma once

#include <cstddef>
#include <string>

namespace synthor {

// The smallest memory limit of the control groups in `membership` (the text of
// /proc/self/cgroup), read under `root` (/sys/fs/cgroup): memory.max of cgroup v2, or
// memory.limit_in_bytes of v1, of the process's group and of each group above it. 0 when none
// sets a limit.
std::size_t cgroupMemoryLimit(const std::string& root, const std::string& membership);

// The smaller of physical memory, the control groups' limit and the address-space and data
// limits (RLIMIT_AS, RLIMIT_DATA); 0 when none is known.
std::size_t usableMemory();

}  // namespace synthor
