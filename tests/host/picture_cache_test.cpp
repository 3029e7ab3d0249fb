// Pictures are kept after their first read, yet a picture file changed while
// the game runs is drawn as it now is, or stops the game as it now would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "ui/picture.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::Rig;
using testing::StopMessage;
namespace fs = std::filesystem;

// A picture file of an 8 x 1 bar of one colour.
std::string Bar(int colour) {
  std::string f("\xFD\x00\xA0\x00\x00\x14\x00", 7);  // mark, load address, L = 20
  f += std::string("\x08\x00\x01\x00", 4);           // width 8, height 1
  for (int plane = 0; plane < 4; ++plane) f += static_cast<char>(colour >> plane & 1 ? 0xFF : 0x00);
  return f + std::string(12, '\0');  // the buffer's other words
}

// Sets the file's times an hour back, as a picture that has lain in the game
// folder, and lets the change itself settle: a file changed a moment ago is
// read anew every time.
void Age(const fs::path& p) {
  fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

TEST(PictureCache, AChangedFileIsDrawnAsItNowIs) {
  struct Case {
    const char* what;
    std::function<void(Rig&, const fs::path&)> change;
    int colour;           // drawn after the change
    const char* message;  // or the stop it gives
    // What the file is before its first read (a picture of colour 14 in the folder when unset).
    std::function<void(Rig&, const fs::path&)> prepare = nullptr;
  };
  // A place beside the game folder, as another folder of the player's.
  auto beside = [](Rig& rig, const char* what) { return fs::path(rig.dir().string() + what); };
  const Case cases[] = {
      {"rewritten in place", [](Rig& rig, const fs::path&) { rig.Write("bar.grh", Bar(12)); }, 12, nullptr},
      {"rewritten with its old times put back",
       [](Rig& rig, const fs::path& p) {
         const auto t = fs::last_write_time(p);
         rig.Write("bar.grh", Bar(10));
         fs::last_write_time(p, t);
       },
       10, nullptr},
      {"replaced by another file",
       [](Rig& rig, const fs::path& p) {
         rig.Write("new.grh", Bar(9));
         Age(rig.dir() / "new.grh");
         fs::rename(rig.dir() / "new.grh", p);
       },
       9, nullptr},
      {"removed", [](Rig&, const fs::path& p) { fs::remove(p); }, 0, "File not found"},
      {"replaced by a folder",
       [](Rig&, const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       0, "File not found"},
      {"cut short", [](Rig& rig, const fs::path&) { rig.Write("bar.grh", Bar(12).substr(0, 15)); }, 0,
       "Bad file mode"},
      {"no longer a picture", [](Rig& rig, const fs::path&) { rig.Write("bar.grh", "hello"); }, 0,
       "Bad file mode"},
      {"rewritten by another thread",
       [](Rig& rig, const fs::path&) { std::thread([&] { rig.Write("bar.grh", Bar(12)); }).join(); }, 12,
       nullptr},
      {"rewritten at once after its first read",
       [](Rig& rig, const fs::path&) { rig.Write("bar.grh", Bar(12)); }, 12, nullptr,
       [](Rig& rig, const fs::path&) { rig.Write("bar.grh", Bar(14)); }},
      {"rewritten through another name of it, in another folder",
       [&](Rig& rig, const fs::path&) { testing::WriteFile(beside(rig, "-link.grh"), Bar(11)); },
       11, nullptr,
       [&](Rig& rig, const fs::path& p) {
         rig.Write("bar.grh", Bar(14));
         Age(p);
         fs::create_hard_link(p, beside(rig, "-link.grh"));
         Age(p);
       }},
      {"a symbolic link whose target is rewritten",
       [&](Rig& rig, const fs::path&) { testing::WriteFile(beside(rig, "-target.grh"), Bar(13)); },
       13, nullptr,
       [&](Rig& rig, const fs::path& p) {
         testing::WriteFile(beside(rig, "-target.grh"), Bar(14));
         Age(beside(rig, "-target.grh"));
         fs::create_symlink(beside(rig, "-target.grh"), p);
       }},
      {"its folder moved away and another put in its place",
       [&](Rig& rig, const fs::path& p) {
         fs::rename(rig.dir(), beside(rig, "-away"));
         fs::create_directory(rig.dir());
         rig.Write("bar.grh", Bar(13));
         Age(p);
       },
       13, nullptr},
  };
  for (const Case& c : cases) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    const fs::path p = rig.dir() / "bar.grh";
    try {
      if (c.prepare) {
        c.prepare(rig, p);
      } else {
        rig.Write("bar.grh", Bar(14));
        Age(p);
      }
    } catch (const fs::filesystem_error& e) {
      // A system without symbolic links (Windows as wine gives it) has no such case.
      if (e.code() != std::errc::function_not_supported && e.code() != std::errc::operation_not_supported) throw;
      std::printf("[ skipped ] %s: %s\n", c.what, e.what());
      continue;
    }
    for (int i = 0; i < 2; ++i) VISGRAF(m, 10, 10, 20, 1, "bar.grh");  // read, then drawn from memory
    EXPECT_EQ(m.Pixel(17, 10), 14) << c.what;
    c.change(rig, p);
    if (c.message) {
      EXPECT_EQ(StopMessage([&] { VISGRAF(m, 10, 10, 20, 1, "bar.grh"); }), c.message) << c.what;
    } else {
      VISGRAF(m, 20, 10, 20, 1, "bar.grh");
      EXPECT_EQ(m.Pixel(20, 10), c.colour) << c.what;
      EXPECT_EQ(m.Pixel(27, 10), c.colour) << c.what;
    }
    for (const char* other : {"-target.grh", "-link.grh", "-away"}) fs::remove_all(beside(rig, other));
  }
}

}  // namespace
}  // namespace ostrel
