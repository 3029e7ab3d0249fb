// ostrel in a web page: the same program on the web face. The game folder
// lives in the browser's storage, seeded from the shipped files on the first
// visit. The page's address may carry, for tests and replays:
//   keys=SCRIPT   a key script (the headless face's format, lines of 'TIME KEY')
//   pause=T       stop the machine at machine time T seconds (the page can resume it)
//   fast=1        do not hold machine time to real time
//   tod=T         the clock's time of day at start, in seconds (default: the local time)
// and, for players, lang=CODE, the language (page.js reads it, or the
// browser's languages, and hands the game its choice).
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/game_dir.h"
#include "app/program.h"
#include "faces/kit/key_script.h"
#include "faces/kit/run.h"
#include "lang/language.h"
#include "pc/machine.h"
#include "faces/web/web_face.h"
#include "faces/web/web_storage.h"

namespace {

constexpr const char* kGameDir = "/ostrel";  // kept in the browser's storage
constexpr const char* kShippedDir = "/shipped";

EM_JS(char*, page_param, (const char* name), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
EM_JS(double, page_local_time_of_day, (), {
  var d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds();
});
EM_JS(void, page_stopped, (int status, const char* message),
      { Module.ostrel.stopped(status, UTF8ToString(message)); });
// The language the page chose, and whether its address named it.
EM_JS(char*, page_language, (), {
  var code = Module.ostrel.language;
  var size = lengthBytesUTF8(code) + 1;
  var text = _malloc(size);
  stringToUTF8(code, text, size);
  return text;
});
EM_JS(int, page_language_asked, (), { return Module.ostrel.languageAsked ? 1 : 0; });
EM_JS(void, page_speaking, (const char* code), { Module.ostrel.speaking(UTF8ToString(code)); });

std::optional<std::string> Param(const char* name) {
  char* text = page_param(name);
  if (!text) return std::nullopt;
  std::string value = text;
  std::free(text);
  return value;
}

double SecondsParam(const std::string& name, const std::string& text, double below) {
  std::size_t used = 0;
  double v = -1;
  try {
    v = std::stod(text, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  if (used != text.size() || !(v >= 0 && v < below))
    throw std::invalid_argument("bad " + name + " in the page's address: '" + text + "'");
  return v;
}

}  // namespace

int main() {
  ostrel::WebOptions options;
  double time_of_day = 0;
  std::filesystem::path game_dir;
  try {
    ostrel::RecordingInfo recording;
    if (auto keys = Param("keys")) {
      ostrel::LoadedScript script = ostrel::ReadKeyScript(*keys, "key script of the page's address");
      options.keys = std::move(script.keys);
      recording = script.recording;
    }
    // The page's choice, unless its keys were recorded in another language and the address named none.
    char* chosen = page_language();
    const ostrel::lang::Language page_choice = ostrel::lang::LanguageOfCode(chosen).value_or(ostrel::lang::kItalian);
    std::free(chosen);
    ostrel::RunStart start;
    if (page_language_asked()) start.language = page_choice;
    ostrel::lang::Use(ostrel::RunLanguage(start, recording, page_choice));
    page_speaking(std::string(ostrel::lang::CodeOf(ostrel::lang::InForce())).c_str());
    if (auto pause = Param("pause")) {
      // A machine time like every other: from 0 to the longest run.
      try {
        options.pause_at = ostrel::ParseMachineTime(*pause);
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument("bad pause in the page's address: " + std::string(e.what()));
      }
    }
    if (auto fast = Param("fast")) options.fast = *fast == "1";
    auto tod = Param("tod");
    time_of_day = tod ? SecondsParam("tod", *tod, 86400) : page_local_time_of_day();
    ostrel::OpenPageStorage(kGameDir);
    game_dir = ostrel::PrepareGameDir(std::filesystem::path(kGameDir), kShippedDir, true);
    ostrel::FlushPageStorage();
  } catch (const std::exception& e) {
    page_stopped(ostrel::kExitUsage, e.what());
    return ostrel::kExitUsage;
  }

  ostrel::WebFace face(std::move(options));
  ostrel::Machine m(face, game_dir);
  m.clock().SetStartTimeOfDay(time_of_day);
  face.Attach(m);
  const int status = ostrel::RunProgram(m);
  face.Finish(m);
  page_stopped(status, "");
  return status;
}
