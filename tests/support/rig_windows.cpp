/*
 * Starts the program and shell commands on Windows and collects what they print and their exit
 * status. RunOstrel creates the process itself with a pipe for its output, while RunCommand leaves
 * that to the C runtime. The two questions about environments and other users are answered no, and
 * RunOstrel turns down a non-empty env without starting anything.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "host/file_io.h"
#include "support/rig.h"

namespace ostrel::testing {

// The program's output through one pipe, its input from NUL.
ProgramRun RunOstrel(const std::string& args, const std::string& env) {
  ProgramRun r;
  // The status stays -1 here, and the output tells the reason.
  if (!env.empty()) {
    r.out = "no environment of a run on Windows: " + env;
    return r;
  }
  // The quotes keep a program path with blanks in one piece.
  const std::string line = "\"" + std::string(OSTREL_BINARY) + "\" " + args;
  // UTF-16 never needs more units than UTF-8 has bytes, so the line's size plus one for the
  // closing zero is enough. The count returned includes that zero, hence the - 1: "ab" gives 3 and
  // is cut to 2.
  std::wstring wide(line.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), static_cast<int>(wide.size())) - 1));
  // Handles made with this can be inherited by the child; the read end is then taken out, as only
  // the parent uses it.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return r;
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nul;
  start.hStdOutput = write_end;
  start.hStdError = write_end;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
  ::CloseHandle(write_end);
  ::CloseHandle(nul);
  // The parent's write end is closed by now. Were it still open, the pipe would never report its
  // end and the reading loop would wait forever. Reading comes before waiting, since a child
  // facing a full pipe could not finish.
  if (started) {
    char buf[512];
    DWORD n = 0;
    while (::ReadFile(read_end, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) r.status = static_cast<int>(code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  }
  ::CloseHandle(read_end);
  return r;
}

// Through cmd, as _popen runs a command.
ProgramRun RunCommand(const std::string& command) {
  ProgramRun r;
  // Binary mode keeps CR LF pairs as they were printed.
  FILE* p = ::_popen((command + " <NUL").c_str(), "rb");
  if (!p) return r;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  r.status = ::_pclose(p);
  return r;
}

bool CanSetRunEnvironment() { return false; }

bool CanRunAsNobody() { return false; }

int PidOfAnEndedProcess() {
  std::wstring line = L"\"" + std::filesystem::path(OSTREL_BINARY).wstring() + L"\" --version";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // it prints its version to NUL, not to this console
  start.hStdInput = start.hStdOutput = start.hStdError = nul;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
  ::CloseHandle(nul);
  // 0 tells that no process could be started.
  if (!started) return 0;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return static_cast<int>(process.dwProcessId);
}

const int kAccessDenied = ERROR_ACCESS_DENIED;
std::string AccessDeniedWords() { return Describe(FileError::kDenied, ERROR_ACCESS_DENIED); }

}  // namespace ostrel::testing
