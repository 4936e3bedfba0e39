// The CPU time that another process has used, read from /proc, for the
// benchmarks that measure what a program costs while it idles.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// User and system time of a process and all its threads, in clock ticks;
// -1 when unreadable.
inline long long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // Fields after the command name, which is in parentheses and may hold blanks.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::atoll(field.c_str());
    if (number == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

// The CPU time of each thread of a process, in nanoseconds, by thread id
// (the main thread's id is the process's); empty when unreadable. Finer than
// the clock ticks of cpu_ticks(), for costs of a few hundredths of a percent.
inline std::map<long, long long> cpu_nanoseconds(pid_t pid) {
  std::map<long, long long> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return threads;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    long long on_cpu = 0;
    if (in >> on_cpu) threads[std::atol(entry->d_name)] = on_cpu;
  }
  closedir(folder);
  return threads;
}

// The CPU time the threads used between two readings, in seconds: all of
// them, and the main thread's.
struct CpuUse {
  double all = 0;
  double main = 0;
};
inline CpuUse cpu_between(const std::map<long, long long>& before, const std::map<long, long long>& after, pid_t pid) {
  CpuUse use;
  for (const auto& [thread, nanoseconds] : after) {
    const auto earlier = before.find(thread);
    const double seconds = static_cast<double>(nanoseconds - (earlier != before.end() ? earlier->second : 0)) * 1e-9;
    use.all += seconds;
    if (thread == pid) use.main = seconds;
  }
  return use;
}

// Time on a CPU of a process and all its threads, in nanoseconds, as the
// scheduler counts it; -1 when unreadable. Threads that ended before the
// reading are not counted.
inline long long cpu_ns(pid_t pid) {
  const std::map<long, long long> threads = cpu_nanoseconds(pid);
  if (threads.empty()) return -1;
  long long total = 0;
  for (const auto& thread : threads) total += thread.second;
  return total;
}
