#include "api/CpuLimit.h"

#include <sched.h>

#include <fstream>
#include <memory>
#include <thread>

#include "api/ControlGroups.h"

namespace synthor {

namespace {

unsigned smaller(unsigned a, unsigned b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

// Processors from a quota and its period, rounded up: a quota of 1.5 processors keeps two busy.
unsigned processors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  const long long count = (quota + period - 1) / period;
  return count > 1024 ? 1024 : static_cast<unsigned>(count);
}

// cgroup v2's cpu.max: "QUOTA PERIOD", or "max PERIOD" for none.
unsigned readCpuMax(const std::string& path) {
  std::ifstream file(path);
  std::string quota;
  long long period = 0;
  if (!(file >> quota >> period) || quota == "max") return 0;
  try {
    return processors(std::stoll(quota), period);
  } catch (const std::exception&) {
    return 0;
  }
}

// cgroup v1's pair of files; a quota of -1 is none.
unsigned readCfsQuota(const std::string& group) {
  std::ifstream quotaFile(group + "/cpu.cfs_quota_us");
  std::ifstream periodFile(group + "/cpu.cfs_period_us");
  long long quota = 0, period = 0;
  if (!(quotaFile >> quota) || !(periodFile >> period)) return 0;
  return processors(quota, period);
}

unsigned affinityCpus() {
  // A mask large enough for any machine: the fixed cpu_set_t holds only 1024.
  constexpr int kMostCpus = 1 << 16;
  const std::size_t size = CPU_ALLOC_SIZE(kMostCpus);
  struct MaskFree {
    void operator()(cpu_set_t* mask) const { CPU_FREE(mask); }
  };
  std::unique_ptr<cpu_set_t, MaskFree> mask(CPU_ALLOC(kMostCpus));
  if (!mask || sched_getaffinity(0, size, mask.get()) != 0) return 0;
  const int count = CPU_COUNT_S(size, mask.get());
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

}  // namespace

unsigned cgroupCpuLimit(const std::string& root, const std::string& membership) {
  unsigned limit = 0;
  for (const CgroupMembership& group : cgroupMemberships(membership)) {
    for (const std::string& path : groupAndAbove(group.path)) {
      if (group.unified) {
        limit = smaller(limit, readCpuMax(root + path + "/cpu.max"));
        limit = smaller(limit, readCpuMax(root + "/unified" + path + "/cpu.max"));
      } else if (group.controls("cpu")) {
        limit = smaller(limit, readCfsQuota(root + "/" + group.controllers + path));
        limit = smaller(limit, readCfsQuota(root + "/cpu" + path));
      }
    }
  }
  return limit;
}

unsigned usableCpus() {
  unsigned cpus = affinityCpus();
  if (cpus == 0) cpus = std::thread::hardware_concurrency();
  cpus = smaller(cpus, cgroupCpuLimit("/sys/fs/cgroup", ownCgroupMembership()));
  return cpus > 0 ? cpus : 1;
}

}  // namespace synthor
