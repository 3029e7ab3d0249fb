// The host's services on Windows: the program's own file, the programs that
// run, and a windowed program's command line and console.
#define WIN32_LEAN_AND_MEAN
// clang-format off
#include <windows.h>  // first: the other Windows headers need it
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>

#include "host/system.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

std::string Utf8(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminating NUL
  return out;
}

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Whether standard error goes anywhere (ProgramStart tells).
bool g_error_output = true;

// A program of the windowed kind has no console of its own: started from a
// console, it prints to that one (output already sent to a file or a pipe
// stays there). Returns whether standard error goes anywhere now.
bool PrintToTheParentConsole() {
  const bool out = Usable(::GetStdHandle(STD_OUTPUT_HANDLE));
  const bool err = Usable(::GetStdHandle(STD_ERROR_HANDLE));
  const bool attached = (!out || !err) && ::AttachConsole(ATTACH_PARENT_PROCESS);
  if (attached) {
    if (!out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err) std::freopen("CONOUT$", "w", stderr);
    static const UINT old_page = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);  // the messages are UTF-8
    std::atexit([] { ::SetConsoleOutputCP(old_page); });
  }
  // The same bytes as on Linux: no CR put before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return err || attached;
}

}  // namespace

fs::path ProgramFile(const char* argv0) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) break;
    if (n < name.size()) return fs::path(name.substr(0, n));
    name.resize(name.size() * 2);
  }
  std::error_code ec;
  return argv0 ? fs::absolute(PathOf(argv0), ec) : fs::path();
}

// Windows' permissions are told by trying: a file made there (and gone when closed).
bool CanWriteIn(const fs::path& dir) {
  const fs::path probe = dir / (L".ostrel-probe-" + std::to_wstring(::GetCurrentProcessId()));
  HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (!Usable(h)) return false;
  ::CloseHandle(h);
  return true;
}

// Windows keeps no owners the way POSIX does: a folder is the game's when it
// can write there, and a file the game may remove is its own.
bool IsThePlayersOwn(const fs::path&) { return true; }

std::string WhyNotThePlayersOwn(const fs::path&) { return ""; }

long ThisProcess() { return static_cast<long>(::GetCurrentProcessId()); }

bool ProcessRuns(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // denied: running, as another user
  DWORD code = 0;
  const bool runs = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return runs;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

bool StandardErrorGoesSomewhere() { return g_error_output; }

ProgramStart::ProgramStart(int argc, char** argv) {
  g_error_output = PrintToTheParentConsole();
  int n = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n)) {
    for (int i = 0; i < n; ++i) words_.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
  } else {
    words_.assign(argv, argv + argc);
  }
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
}

}  // namespace ostrel
