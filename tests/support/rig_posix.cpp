/*
 * Runs commands through the shell and collects their output and exit status. RunOstrel builds a
 * command line and hands it to RunCommand, and CanRunAsNobody finds its answer by a real run of
 * the program through RunOstrel.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/rig.h"

namespace ostrel::testing {

ProgramRun RunOstrel(const std::string& args, const std::string& env) {
  return RunCommand(env + " " + std::string(OSTREL_BINARY) + " " + args + " 2>&1");
}

ProgramRun RunCommand(const std::string& command) {
  ProgramRun r;
  FILE* p = popen((command + " </dev/null").c_str(), "r");
  if (!p) return r;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  // A command ended by a signal has no exit status and gives -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

bool CanSetRunEnvironment() { return true; }

bool CanRunAsNobody() { return RunOstrel("--help", kAsNobody).status == 0; }

int PidOfAnEndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the stdio buffers copied from the test program.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

const int kAccessDenied = EACCES;
std::string AccessDeniedWords() { return "Permission denied"; }

}  // namespace ostrel::testing
