// libFuzzer target for everything the game reads from outside: key scripts,
// picture files, data files, music strings, the saved game played on in a
// round, the settings files through the screens that read them, the rocket
// map through the menu, and the command line. Each input must run, or end in
// one of the machine's error stops or a refused command line: never a crash,
// a sanitizer report, a hang or a read past its buffers.
//
//   CXX=clang++ cmake -S . -B build-fuzz -DOSTREL_FUZZ=ON
//   cmake --build build-fuzz --target ostrel_fuzz
//   OSTREL_FUZZ_KIND=saved-game build-fuzz/fuzz/ostrel_fuzz fuzz/corpus/saved-game -max_total_time=60
//
// With OSTREL_FUZZ_KIND set, every input is of that kind (the folders of
// fuzz/corpus/ are named after the kinds); without it, the first byte of an
// input chooses the kind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "main/command_line.h"
#include "app/game_dir.h"
#include "app/program.h"
#include "host/file_io.h"
#include "faces/headless/headless_face.h"
#include "faces/kit/key_script.h"
#include "pc/machine.h"
#include "ui/picture.h"
#include "faces/kit/recording.h"
#include "store/data_file.h"

namespace {

namespace fs = std::filesystem;

enum Kind {
  kKeyScript,
  kPicture,
  kDataFile,
  kMusic,
  kSavedGame,
  kSchemeFile,
  kChoiceFile,
  kFlagFile,
  kRocketMap,
  kCommandLine,
  kKinds
};

const char* const kKindNames[kKinds] = {"key-script", "picture", "data-file", "music",      "saved-game",
                                        "masche",     "proce",   "confil",    "rocket-map", "command-line"};

int g_only = -1;  // the kind of every input, or -1: chosen by the first byte

// The fuzzer's own folder, removed when it ends (so it outlives the other statics).
const fs::path& Dir() {
  static const fs::path* const dir = [] {
    auto* d = new fs::path(fs::temp_directory_path() / ("ostrel-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Dir(), ec);
    });
    return d;
  }();
  return *dir;
}

// A game folder with every shipped file, and the shipped player files to put
// back before each input (a run may save, or change a setting).
const fs::path& GameDir() {
  static const fs::path dir = ostrel::PrepareGameDir(Dir() / "game", OSTREL_DATA_DIR, true);
  return dir;
}

const std::map<std::string, std::string>& ShippedPlayerFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> f;
    for (const char* name : {"masche.tip", "proce.tip", "confil.dt", "razzo.mtx"})
      f[name] = ostrel::ReadWholeFile(GameDir() / name).bytes;
    // A saved game to resume, for the runs that do not fuzz it: 5000 km out.
    f["confil.dt"] = "1\r\n";
    f["salva.dt"] =
        ostrel::ReadWholeFile(fs::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/saved-game/5000-km").bytes;
    return f;
  }();
  return files;
}

// Puts a file in place plainly: the fuzzer's own files need no sync.
void Put(const fs::path& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  Put(path, std::string_view(reinterpret_cast<const char*>(data), size));
}

// Runs the whole program on the game folder, with `name` holding the input.
void RunGame(const char* name, const std::uint8_t* data, std::size_t size, const char* keys, double until_s) {
  for (const auto& [file, bytes] : ShippedPlayerFiles()) Put(GameDir() / file, bytes);
  Put(GameDir() / name, data, size);
  ostrel::HeadlessFace face(ostrel::ParseKeyScript(keys), {}, ostrel::FromSeconds(until_s));
  ostrel::Machine m(face, GameDir());
  ostrel::RunProgram(m);
}

void CommandLine(const std::uint8_t* data, std::size_t size) {
  // Words separated by NUL or newline, as a shell would hand them over.
  std::vector<std::string> words{"ostrel"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() < 32; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  words.push_back(word);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  try {
    ostrel::Options o = ostrel::ParseCommandLine(static_cast<int>(words.size()), argv.data());
    (void)ostrel::UsageText();
    for (const auto& c : o.captures) (void)c;
  } catch (const ostrel::UsageError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* only = std::getenv("OSTREL_FUZZ_KIND")) {
    for (int k = 0; k < kKinds; ++k)
      if (std::strcmp(only, kKindNames[k]) == 0) g_only = k;
    if (g_only < 0) {
      std::fprintf(stderr, "OSTREL_FUZZ_KIND: unknown kind '%s'\n", only);
      std::exit(2);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int kind = g_only;
  if (kind < 0) {
    if (size < 1) return 0;
    kind = data[0] % kKinds;
    ++data;
    --size;
  }
  switch (kind) {
    case kKeyScript: {
      const std::string script(reinterpret_cast<const char*>(data), size);
      try {
        (void)ostrel::ReadRecordingInfo(script);
        ostrel::ParseKeyScript(script);
      } catch (const std::invalid_argument&) {
      }
      return 0;
    }
    case kCommandLine:
      CommandLine(data, size);
      return 0;
    case kSavedGame:
      // Resumed from the menu, then a few frames steered and sped up.
      RunGame("salva.dt", data, size, "0.5 Enter\n1 x\n2 p\n+0.3 Up\n+0.3 Left\n+0.3 Right\n+0.3 Down\n", 5);
      return 0;
    case kSchemeFile:
      // A new round reads the scheme; Enter in flight cycles it.
      RunGame("masche.tip", data, size, "0.5 Enter\n1.5 x\n4 Space\n+1 Enter\n", 7);
      return 0;
    case kChoiceFile:
      RunGame("proce.tip", data, size, "0.5 Down\n+0.2 Enter\n1.5 x\n", 3);
      return 0;
    case kFlagFile:
      RunGame("confil.dt", data, size, "0.5 Enter\n1.5 x\n4 p\n+0.5 r\n", 6);
      return 0;
    case kRocketMap:
      RunGame("razzo.mtx", data, size, "0.5 Enter\n1.5 x\n4 Right\n", 6);
      return 0;
    default:
      break;
  }

  // One procedure on a machine of its own.
  if (size < 2) return 0;
  const std::int16_t dimen = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  ostrel::HeadlessFace face({}, {}, ostrel::FromSeconds(1e6));
  ostrel::Machine m(face, Dir());
  try {
    switch (kind) {
      case kPicture:
        Put(Dir() / "p.grh", data, size);
        m.SetScreenMode(dimen & 1 ? 8 : 12);
        ostrel::VISGRAF(m, static_cast<std::int16_t>((dimen >> 4) & 0x3FF),
                        static_cast<std::int16_t>((dimen >> 1) & 7), dimen,
                        static_cast<std::int16_t>(1 + (dimen & 0xF) % 5), "p.grh");
        break;
      case kDataFile: {
        Put(Dir() / "d.dt", data, size);
        ostrel::DataFileReader in(m, "d.dt");
        for (int i = 0; i < 64; ++i) {
          if (i % 3 == 0) in.ReadInt();
          if (i % 3 == 1) in.ReadFloat();
          if (i % 3 == 2) in.ReadText();
        }
        break;
      }
      default:
        m.PlayMusic(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64)));
        break;
    }
  } catch (const ostrel::ErrorStop&) {
  } catch (const ostrel::RunEnd&) {
  }
  return 0;
}
