// The real face: an SDL2 window, the speaker as a square wave, the keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/face.h"

namespace ostrel {

class Machine;

struct SdlOptions {
  int window_width = 0;  // 0: a size that suits the display
  bool fullscreen = false;
  double volume = 0.25;  // of full scale
  const std::uint32_t* icon = nullptr;  // the window's icon, icon_size square, 0xAARRGGBB
  int icon_size = 0;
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

  Time Sync(Machine& m) override;
  void DeliverKeys(Machine& m) override;
  void WaitForKey(Machine& m) override;

  struct Impl;

 private:
  explicit SdlFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
