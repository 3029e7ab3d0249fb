// The file layer's parts that are the same on every system: the messages of
// its outcomes, the naming of its temporary files and their removal once
// their writer is gone, the test's faults, and the machine's own reading and
// writing of the game folder's files.
#include <algorithm>
#include <charconv>
#include <string>

#include "host/file_io.h"
#include "host/file_io_system.h"
#include "host/system.h"
#include "pc/error_stop.h"
#include "pc/machine.h"  // the game folder and the time a file access costs

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using file_system::Meaning;
using file_system::MeaningOf;

FileFaults* g_faults = nullptr;

constexpr std::string_view kTemporaryMark = ".tmp-";

// The program that wrote a temporary file of that naming; 0 for any other name.
long WriterOfTemporary(std::string_view name) {
  // The last mark counts, since the target's own name may hold one too. ".A.DAT.tmp-4711-3" has
  // its mark at 6, so the tail is "4711-3", the dash is at 4 and the result is 4711.
  const std::size_t mark = name.rfind(kTemporaryMark);
  // A mark below 2 would leave no target name between the leading dot and the mark.
  if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view tail = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos || dash + 1 == tail.size()) return 0;
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Everything after the first dash must be digits, so a tail such as "47-1-2" is turned down.
  if (!digits(tail.substr(dash + 1))) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(tail.data(), tail.data() + dash, pid);
  // from_chars has to use up all before the dash: "47x-1" stops early, "-5-1" gives it nothing to
  // read, and a number too large for a long sets ec.
  if (ec != std::errc() || end != tail.data() + dash || pid <= 0) return 0;
  return pid;
}

}  // namespace

// Hands back the former faults so that a caller can restore them. Only the pointer is kept, so the
// object must outlive its use here; null turns the faults off.
FileFaults* SetFileFaults(FileFaults* faults) {
  FileFaults* old = g_faults;
  g_faults = faults;
  return old;
}

int file_system::FaultBefore(FileOp op, const fs::path& path) {
  return g_faults ? g_faults->Before(op, path) : 0;
}

fs::path file_system::TemporaryFileOf(const fs::path& target, unsigned n) {
  // A bare name has no parent path: "A.DAT" goes to "./.A.DAT.tmp-PID-N". Staying in the target's
  // folder lets the finished file be moved over the target without crossing volumes.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // WriterOfTemporary takes this form apart again, so the two must change together.
  return folder / ("." + target.filename().string() + std::string(kTemporaryMark) +
                   std::to_string(ThisProcess()) + "-" + std::to_string(n));
}

int RemoveStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  // The error_code forms throw nothing: a folder that cannot be listed ends the loop, and the
  // count so far is returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const long writer = WriterOfTemporary(p.filename().string());
    // This process may still be writing its own temporaries.
    if (writer == 0 || writer == ThisProcess()) continue;
    std::error_code status_ec;
    // symlink_status looks at the entry itself, so a link that bears such a name is left alone.
    if (!fs::is_regular_file(fs::symlink_status(p, status_ec)) || !IsThePlayersOwn(p)) continue;
    if (ProcessRuns(writer)) continue;
    std::error_code remove_ec;
    if (fs::remove(p, remove_ec)) ++removed;
  }
  return removed;
}

std::string Describe(const FileOutcome& outcome) {
  if (outcome.error == FileError::kLinkRefused && !outcome.link.empty())
    return "the link " + outcome.link.string() +
           (MeaningOf(outcome.sys_errno) == Meaning::kNothingThere
                ? " points to no file: no file is made through it"
                : " belongs to another user in a shared folder: not followed");
  return Describe(outcome.error, outcome.sys_errno);
}

std::string Describe(FileError error, int sys_errno) {
  const Meaning meaning = MeaningOf(sys_errno);
  switch (error) {
    case FileError::kNone:
      return "no error";
    case FileError::kNotFound:
      // kNotFound covers folders too, so the code decides the wording.
      return meaning == Meaning::kFolder ? "it is a folder" : "no such file";
    case FileError::kTooLarge:
      return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    case FileError::kLinkRefused:
      return meaning == Meaning::kNothingThere ? "a link to no file: no file is made through it"
                                               : "a link of another user's in a shared folder: not followed";
    case FileError::kDenied:
    case FileError::kIo:
      break;
  }
  // Comes before the system's words, so that a silent pipe is told with its time limit.
  if (meaning == Meaning::kSilence)
    return "nothing came from it within " + std::to_string(kLongestSilence.count()) + " ms";
  return sys_errno ? file_system::SystemWords(sys_errno) : "failed";
}

bool NothingThere(const FileOutcome& outcome) {
  // The error alone is not enough, as it is also given for a folder.
  return outcome.error == FileError::kNotFound && MeaningOf(outcome.sys_errno) == Meaning::kNothingThere;
}

std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // A plain char may be signed: bytes from 0x80 up would then compare as negative. As unsigned
    // they pass unchanged, which keeps UTF-8 whole.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      // The high half goes first: 0x1B gives 1 and 11, written \x1b.
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return out;
}

std::string ReadGameFile(Machine& m, std::string_view name) {
  // Spent before the read, so a failed access costs time as well.
  m.SpendFileAccess();
  FileRead r = ReadWholeFile(m.FilePath(name));
  switch (r.error) {
    case FileError::kNone:
      break;
    case FileError::kNotFound:
      // This case and those below have no break: they rely on FailWith not returning.
      FailWith(msg::kFileNotFound);
    case FileError::kDenied:
    case FileError::kLinkRefused:
      FailWith(msg::kPermissionDenied);
    case FileError::kIo:
      FailWith(msg::kDeviceIoError);
    case FileError::kTooLarge:
      FailWith(msg::kOutOfMemory);
  }
  return std::move(r.bytes);
}

void WriteGameFile(Machine& m, std::string_view name, std::string_view bytes) {
  m.SpendFileAccess();
  if (!WriteWholeFile(m.FilePath(name), bytes)) FailWith(msg::kFileAccessError);
}

}  // namespace ostrel
