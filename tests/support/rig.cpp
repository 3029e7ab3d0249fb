/*
 * Gives a test a temporary folder of its own and a headless machine that works in it. The Rig
 * constructor fills the folder when asked and then calls Keys, so a machine is there from the
 * start. Each later call to Keys builds a new face and machine, while the folder and the files in
 * it stay.
 */
#include "support/rig.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/game_dir.h"
#include "app/program.h"

namespace fs = std::filesystem;

namespace ostrel::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running at once apart, the counter the folders within one.
  path_ = fs::temp_directory_path() /
          ("ostrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code a failed removal does not throw, which in a destructor would end the
  // program.
  fs::remove_all(path_, ec);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Rig::Rig(bool seed) {
  if (seed) PrepareGameDir(dir_.path(), OSTREL_DATA_DIR, true);
  Keys("");
}

void Rig::Keys(std::string_view script, std::optional<double> until_s) {
  std::optional<Time> until;
  if (until_s) until = FromSeconds(*until_s);
  // The machine was built on the old face, so it goes before that face is replaced.
  machine_.reset();
  face_ = std::make_unique<HeadlessFace>(ParseKeyScript(script), std::vector<Capture>{}, until);
  machine_ = std::make_unique<Machine>(*face_, dir_.path());
  machine_->tones().KeepHistory(true);
}

int Rig::RunProgram() { return ostrel::RunProgram(*machine_); }

std::string Rig::Row(int row) const {
  std::istringstream in(machine_->TextDump());
  std::string line;
  // Each turn overwrites the line: row 3 reads three lines and keeps the third.
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

}  // namespace ostrel::testing
