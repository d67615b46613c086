// The processors a control group's quota gives, which bound the default number of threads.
#include <gtest/gtest.h>

#include <thread>

#include "CgroupTree.h"
#include "api/CpuLimit.h"

namespace synthor {

// Writes quota files into a temporary control-group tree and checks the processor count read from
// them, where 0 means no limit. The membership text has the form of /proc/self/cgroup, and its
// path picks the folders to read below the root.
class CgroupCpus : public CgroupTree {
 protected:
  unsigned cpus(const std::string& membership) {
    return cgroupCpuLimit(root_.string(), membership);
  }
};

TEST_F(CgroupCpus, VersionTwoRoundsTheSmallestQuotaOnTheWayUp) {
  write("cpu.max", "max 100000\n");
  write("box/cpu.max", "400000 100000\n");
  write("box/job/cpu.max", "max 100000\n");
  EXPECT_EQ(cpus("0::/box/job\n"), 4u);
  // The job's 1.5 now undercuts the 4 of its parent and rounds up to 2. Rounding up also keeps the
  // 0.01 below from becoming 0, which would read as no limit.
  write("box/job/cpu.max", "150000 100000\n");  // one and a half processors keep two busy
  EXPECT_EQ(cpus("0::/box/job\n"), 2u);
  write("box/job/cpu.max", "1000 100000\n");
  EXPECT_EQ(cpus("0::/box/job\n"), 1u);
}

TEST_F(CgroupCpus, VersionOneReadsTheCpuControllersQuotaAndPeriod) {
  write("cpu,cpuacct/cpu.cfs_quota_us", "-1\n");  // no quota
  write("cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  write("cpu,cpuacct/job/cpu.cfs_quota_us", "300000\n");
  write("cpu,cpuacct/job/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(cpus("5:cpu,cpuacct:/job\n4:memory:/job\n"), 3u);
  EXPECT_EQ(cpus("5:cpu,cpuacct:/\n"), 0u);
  // The job's quota files still exist, but no line names the cpu controller.
  EXPECT_EQ(cpus("4:memory:/job\n"), 0u);
}

TEST_F(CgroupCpus, NoQuotaOrUnreadableFilesGiveNoLimit) {
  EXPECT_EQ(cpus("0::/\n"), 0u);
  write("cpu.max", "garbage\n");
  EXPECT_EQ(cpus("0::/\n"), 0u);
  write("cpu.max", "0 100000\n");
  EXPECT_EQ(cpus("0::/\n"), 0u);
  EXPECT_EQ(cpus(""), 0u);
}

TEST(UsableCpus, AtLeastOneAndNoMoreThanTheMachineHas) {
  EXPECT_GE(usableCpus(), 1u);
  const unsigned machine = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number is unknown, which gives no upper bound to
  // check.
  if (machine > 0) {
    EXPECT_LE(usableCpus(), machine);
  }
}

}  // namespace synthor
