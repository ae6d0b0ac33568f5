#pragma once
// Whole programs run as child processes of a benchmark, the way a clinic's administrator runs them
// from a script: their wall-clock time and peak resident memory.
//
// The peak is read by GNU time (/usr/bin/time, Debian's package "time"), not from the rusage of a
// child of the benchmark itself: a forked child's peak counts the pages it shared with its parent
// before its exec, so every program would seem as large as the benchmark that started it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorp::bench {

struct ChildRun {
  double seconds = 0;
  double peakMb = 0;
};

// Runs `argv` to its end with its standard output into `output`; what it says on its standard error
// is shown only when it fails (either would break up the table of figures). Stops the benchmark
// when it fails.
inline ChildRun runChild(const std::vector<std::string> &argv, const std::string &output = "/dev/null") {
  const char *const timeProgram = "/usr/bin/time";
  if (access(timeProgram, X_OK) != 0) {
    std::fprintf(stderr, "%s is missing: install Debian's package time (scripts/install-deps does)\n", timeProgram);
    std::exit(1);
  }
  char report[] = "/tmp/vorp-bench-peak-XXXXXX", said[] = "/tmp/vorp-bench-said-XXXXXX";
  const int reportFd = mkstemp(report), saidFd = mkstemp(said);
  if (reportFd < 0 || saidFd < 0) {
    std::fprintf(stderr, "cannot make the temporary files of a child process\n");
    std::exit(1);
  }
  close(reportFd);
  std::vector<std::string> timed{timeProgram, "-f", "%M", "-o", report, "--"};
  timed.insert(timed.end(), argv.begin(), argv.end());
  std::vector<char *> args;
  for (const std::string &a : timed)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); out >= 0)
      dup2(out, STDOUT_FILENO);
    dup2(saidFd, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  const bool ran = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double peakKb = -1;
  std::ifstream(report) >> peakKb; // the one line the format asks for
  unlink(report);
  if (!ran || peakKb < 0) {
    std::fprintf(stderr, "failed: %s %s\n", argv[0].c_str(), argv.back().c_str());
    char text[4096];
    lseek(saidFd, 0, SEEK_SET);
    for (ssize_t n; (n = read(saidFd, text, sizeof text)) > 0;)
      std::fwrite(text, 1, size_t(n), stderr);
    std::exit(1);
  }
  close(saidFd);
  unlink(said);
  return ChildRun{seconds, peakKb / 1024.0};
}

} // namespace vorp::bench
