// libFuzzer target for everything the game reads from outside: key scripts,
// picture files, data files and music strings. Each must end in a value or a
// clean error stop, never a crash, a hang or a read past its buffers.
//   CXX=clang++ cmake -S . -B build-fuzz -DOSTREL_FUZZ=ON
//   cmake --build build-fuzz --target ostrel_fuzz && build-fuzz/fuzz/ostrel_fuzz -max_total_time=60
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_face.h"
#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "platform/picture.h"
#include "store/data_file.h"

namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("ostrel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(Dir() / name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t what = data[0] % 4;
  const std::int16_t dimen = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  data += 3;
  size -= 3;
  ostrel::HeadlessFace face({}, {}, ostrel::FromSeconds(1e6));
  ostrel::Machine m(face, Dir());
  try {
    switch (what) {
      case 0:
        ostrel::ParseKeyScript(std::string(reinterpret_cast<const char*>(data), size));
        break;
      case 1:
        Write("p.grh", data, size);
        m.SetScreenMode(dimen & 1 ? 8 : 12);
        ostrel::VISGRAF(m, static_cast<std::int16_t>((dimen >> 4) & 0x3FF), static_cast<std::int16_t>((dimen >> 1) & 7),
                        dimen, static_cast<std::int16_t>(1 + (dimen & 0xF) % 5), "p.grh");
        break;
      case 2: {
        Write("d.dt", data, size);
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
  } catch (const std::invalid_argument&) {
  } catch (const ostrel::RunEnd&) {
  }
  return 0;
}
