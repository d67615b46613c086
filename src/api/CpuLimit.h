// How many processors this process may really use: those its affinity mask allows, or fewer
// when a control group's CPU quota says so. The default number of parsing threads.
#pragma once

#include <string>

namespace synthor {

// The processors that the control groups in `membership` (the text of /proc/self/cgroup), read
// under `root` (/sys/fs/cgroup), give the process: the smallest quota over period of its group
// and of each group above it, rounded up (cpu.max of cgroup v2, cpu.cfs_quota_us over
// cpu.cfs_period_us of v1). 0 when none sets a quota.
unsigned cgroupCpuLimit(const std::string& root, const std::string& membership);

// The smaller of the processors in the affinity mask (or, when it cannot be read, those the
// system has) and the control groups' quota; at least 1.
unsigned usableCpus();

}  // namespace synthor
