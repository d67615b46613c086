#include "api/MemoryLimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "api/ControlGroups.h"
#include "api/SentenceParse.h"

namespace synthor {

namespace {

// A limit file's value; 0 for "max", for a value too large to be a limit, or when the file
// cannot be read.
std::size_t readLimitFile(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!(file >> text) || text == "max") return 0;
  std::istringstream number(text);
  unsigned long long value = 0;
  if (!(number >> value)) return 0;
  // cgroup v1 writes "no limit" as the largest page-aligned value of a signed 64-bit number.
  if (value >= (1ULL << 62) || value > std::numeric_limits<std::size_t>::max()) return 0;
  return static_cast<std::size_t>(value);
}

std::size_t smaller(std::size_t a, std::size_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

// The smallest limit in `file` of the group at `path` under `base` and of every group above it,
// up to `base` itself.
std::size_t limitUpFrom(const std::string& base, const std::string& path, const std::string& file) {
  std::size_t limit = 0;
  for (const std::string& group : groupAndAbove(path)) {
    limit = smaller(limit, readLimitFile(base + group + "/" + file));
  }
  return limit;
}

std::size_t resourceLimit(int resource) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

std::size_t cgroupMemoryLimit(const std::string& root, const std::string& membership) {
  std::size_t limit = 0;
  for (const CgroupMembership& group : cgroupMemberships(membership)) {
    if (group.unified) {
      limit = smaller(limit, limitUpFrom(root, group.path, "memory.max"));
      limit = smaller(limit, limitUpFrom(root + "/unified", group.path, "memory.max"));
    } else if (group.controls("memory")) {
      limit = smaller(limit, limitUpFrom(root + "/memory", group.path, "memory.limit_in_bytes"));
    }
  }
  return limit;
}

std::size_t usableMemory() {
  std::size_t memory = 0;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    memory = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
  }
  memory = smaller(memory, cgroupMemoryLimit("/sys/fs/cgroup", ownCgroupMembership()));
  memory = smaller(memory, resourceLimit(RLIMIT_AS));
  memory = smaller(memory, resourceLimit(RLIMIT_DATA));
  return memory;
}

// Read once: every parse's options start from this budget, and in a corpus run reading the
// control group's files for each sentence cost more than parsing a short one.
std::size_t defaultMemoryBudget() {
  static const std::size_t budget = usableMemory() / 2;
  return budget;
}

}  // namespace synthor
