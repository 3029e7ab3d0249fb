/*
 * Reads key scripts and settles which language a run speaks. LoadKeyScript fetches the bytes and
 * hands them to ReadKeyScript, which refuses a recording whose language code is unknown;
 * RunLanguage depends on that check.
 */
#include "faces/kit/run.h"

#include <stdexcept>
#include <string>

#include "host/file_io.h"

namespace ostrel {

LoadedScript LoadKeyScript(const std::filesystem::path& path, const char* what) {
  const FileRead read = ReadWholeFile(path);
  if (!read)
    throw std::invalid_argument(std::string("cannot read the ") + what + " " + path.string() + ": " +
                                Describe(read));
  return ReadKeyScript(read.bytes, std::string(what) + " " + path.string());
}

LoadedScript ReadKeyScript(std::string_view text, const std::string& what) {
  LoadedScript script{ParseKeyScript(text), ReadRecordingInfo(text)};
  const std::optional<std::string>& code = script.recording.language;
  // Looking the code up and back again accepts only the exact spelling that CodeOf gives.
  if (code && !(lang::LanguageOfCode(*code) && lang::CodeOf(*lang::LanguageOfCode(*code)) == *code))
    throw std::invalid_argument("the " + what + " was played in '" + *code +
                                "', a language this build does not speak (" + lang::CodeList() + ")");
  return script;
}

lang::Language RunLanguage(const RunStart& start, const RecordingInfo& recording, lang::Language otherwise) {
  if (start.language) return *start.language;
  // Dereferenced without a test, so `recording` must have passed through ReadKeyScript.
  if (recording.language) return *lang::LanguageOfCode(*recording.language);
  // A time of day without a language marks a recording; a plain script has neither and gets
  // `otherwise`.
  if (recording.time_of_day_s) return lang::kItalian;
  return otherwise;
}

}  // namespace ostrel
