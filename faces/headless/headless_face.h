// The headless face: purely virtual machine time that never sleeps, keys from
// a script, the screen and the text grid written to files at chosen machine
// times, and a log of every sound item.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/face.h"
#include "faces/kit/capture.h"
#include "faces/kit/key_script.h"

namespace ostrel {

class Machine;

class HeadlessFace : public Face {
 public:
  HeadlessFace(std::vector<TimedKey> keys, std::vector<Capture> captures, std::optional<Time> until);

  Time Sync(Machine& m) override;
  void DeliverKeys(Machine& m) override;
  void WaitForKey(Machine& m) override;

  // Writes the captures meant for the end of the run. False if a file could not
  // be written, or a capture was asked for after the run had ended (reported, not taken).
  bool Finish(Machine& m);
  bool WriteSoundLog(const Machine& m, const std::filesystem::path& path) const;

 private:
  bool Write(Machine& m, Capture& c);

  std::vector<TimedKey> keys_;
  std::size_t next_key_ = 0;
  std::vector<Capture> captures_;
  Time until_{0};
  bool write_failed_ = false;
};

// The sound log: one line per item, "start end frequency" or "start end pause".
std::string SoundLogFile(const Machine& m);

}  // namespace ostrel
