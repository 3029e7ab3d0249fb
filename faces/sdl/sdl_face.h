// The real face: an SDL2 window, the speaker as a square wave, the keyboard
// and game controllers; the port's own keys (screenshot, volume, mute), the
// pause while the window is in the background, and recording and replay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/face.h"
#include "faces/kit/recording.h"
#include "host/port_config.h"
#include "faces/sdl/sdl_bindings.h"

namespace ostrel {

class Machine;

struct SdlOptions {
  PortConfig settings;                  // how the window opens and sounds
  const std::uint32_t* icon = nullptr;  // the window's icon, icon_size square, 0xAARRGGBB
  int icon_size = 0;
  Bindings bindings;                    // what the keys and the controllers' buttons do
  // For one run:
  bool record = false;                          // keep every key the keyboard buffer takes in
  std::optional<std::vector<TimedKey>> replay;  // play these keys instead of the player's
  std::optional<Time> replay_closed_at;         // where the recorded window was closed
  std::filesystem::path screenshot_dir;         // where the screenshot key writes
};

class SdlFace : public Face {
 public:
  // Opens the window (and the sound, if there is a sound device). Returns
  // null with `error` set when there is no display.
  static std::unique_ptr<SdlFace> Open(const SdlOptions& options, std::string& error);
  ~SdlFace() override;

  // Connects the machine's tone generator to the sound device.
  void Attach(Machine& m);
  // Lets the last sound reach the speaker before the window closes.
  void Drain(Machine& m);

  // The settings as the window and the speaker stand as the game ends (its
  // size and place out of fullscreen), to be remembered.
  PortConfig State() const;
  // The keys of a recorded run (lines of the key script), and whether the
  // run ended because the player closed the window (or left a replay).
  const std::string& RecordedKeys() const;
  bool Closed() const;

  Time Sync(Machine& m) override;
  void DeliverKeys(Machine& m) override;
  void WaitForKey(Machine& m) override;
  // The window shows the screen only as the game leaves it at such a moment;
  // when a picture is due by the time real time gets there, it waits for
  // that moment and shows it.
  void AtRest(Machine& m) override;

  struct Impl;

 private:
  explicit SdlFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
