// A headless run rendered as a video file with its sound: the screen as the
// window shows it at the video's size, 60 pictures a second of machine time,
// and the speaker's samples as the window plays them. WebM (VP9 and Opus) or
// MP4 (H.264 and AAC), by the file's name. This room alone sees FFmpeg's
// libraries; a build made without them has this interface and no videos.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "faces/headless/headless_face.h"
#include "faces/kit/options.h"

namespace ostrel {

inline constexpr int kDefaultVideoWidth = 1280;
inline constexpr int kDefaultVideoHeight = 960;
// A video's size: even numbers (the colours are kept for blocks of 2 x 2
// pixels) within these bounds.
inline constexpr int kMinVideoWidth = 160, kMaxVideoWidth = 3840;
inline constexpr int kMinVideoHeight = 120, kMaxVideoHeight = 2880;

class VideoFile;

// The video face's options (headless only): --video and --video-size.
struct VideoOptions {
  std::optional<std::filesystem::path> file;
  int width = kDefaultVideoWidth;
  int height = kDefaultVideoHeight;
  bool size_given = false;
};

std::span<const OptionRow<VideoOptions>> VideoOptionRows();
// Refuses --video-size without --video. Throws UsageError.
void CheckVideoOptions(const VideoOptions& o);
// The video asked for (null when none was), ready for the run's first
// picture: its file found writable and its encoders started before the game
// folder is made ready. Throws std::invalid_argument.
std::unique_ptr<VideoFile> PrepareVideo(const VideoOptions& o);

class VideoFile : public RunRender {
 public:
  enum class Kind { kWebm, kMp4 };
  // By the name's extension, .webm or .mp4 in any case; nullopt for another.
  static std::optional<Kind> KindOf(const std::filesystem::path& path);
  // False in a build made without FFmpeg's libraries.
  static bool Available();

  // A video of width x height pixels to be written to `file`, ready for the
  // run's first picture; null, with `error` set, when its encoders cannot be had.
  static std::unique_ptr<VideoFile> Open(const std::filesystem::path& file, int width, int height,
                                         std::string& error);
  ~VideoFile() override;

  void Frame(const Machine& m, std::int64_t n, bool whole) override;
  void Sound(const float* samples, int n) override;
  // Ends the streams and writes the file whole through the file layer; false
  // (said on stderr) when it could not be made or written.
  bool Finish() override;

  struct Impl;

 private:
  explicit VideoFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
