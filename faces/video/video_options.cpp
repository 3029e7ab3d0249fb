// The video face's options, read the same in a build with FFmpeg's libraries
// and without them.
#include <cmath>
#include <stdexcept>

#include "faces/video/video_file.h"
#include "host/file_io.h"

namespace ostrel {
namespace {

// "WxH": the video's size in even numbers of pixels.
void VideoSize(VideoOptions& o, const std::string& s) {
  // The split is at the first small x, so "1280x960" gives "1280" and "960"; with a capital X
  // nothing is found and the value is refused.
  const std::size_t x = s.find('x');
  if (x == std::string::npos) Refuse("video-size", "'" + s + "' is not WIDTHxHEIGHT");
  const double w = NumberOption("video-size", s.substr(0, x), kMinVideoWidth, kMaxVideoWidth);
  const double h = NumberOption("video-size", s.substr(x + 1), kMinVideoHeight, kMaxVideoHeight);
  // The fraction tests run before the casts, which would otherwise drop the fraction: 640.5 would
  // pass as 640. 641x480 is refused because 641 % 2 is 1.
  if (w != std::floor(w) || h != std::floor(h) || static_cast<int>(w) % 2 || static_cast<int>(h) % 2)
    Refuse("video-size", "'" + s + "' is not two even whole numbers of pixels");
  o.width = static_cast<int>(w);
  o.height = static_cast<int>(h);
  // Set even when the size equals the defaults, so CheckVideoOptions can tell a size typed from
  // one left alone.
  o.size_given = true;
}

}  // namespace

std::span<const OptionRow<VideoOptions>> VideoOptionRows() {
  // Static because the returned span only points at the rows, which must outlive the call.
  static const OptionRow<VideoOptions> rows[] = {
      {"video", "FILE", For::kHeadless,
       VideoFile::Available() ? "write the run as a video with its sound, 60 frames a second:\n"
                                "FILE.webm (VP9 and Opus) or FILE.mp4 (H.264 and AAC)"
                              : "write the run as a video: not in this build, which was made\n"
                                "without FFmpeg's libraries",
       [](VideoOptions& o, const std::string& v) {
         if (!VideoFile::Available())
           Refuse("video", "this build makes no videos (it was made without FFmpeg's libraries)");
         if (!VideoFile::KindOf(v)) Refuse("video", "'" + v + "' is neither a .webm nor a .mp4 file");
         o.file = v;
       }},
      {"video-size", "WxH", For::kHeadless,
       "the video's size in pixels (default 1280x960; the picture 4:3 in it)", VideoSize},
  };
  return rows;
}

// Needs both options already read: VideoSize cannot check this itself, as --video may come after
// --video-size.
void CheckVideoOptions(const VideoOptions& o) {
  if (o.size_given && !o.file) throw UsageError("--video-size needs --video");
}

std::unique_ptr<VideoFile> PrepareVideo(const VideoOptions& o) {
  // Null means only that no video was asked for; each failure below throws instead.
  if (!o.file) return nullptr;
  // Found out now rather than lost when the run ends.
  if (const FileWrite w = ProbeWholeFileWrite(*o.file); !w)
    throw std::invalid_argument("cannot write " + o.file->string() + ": " + Describe(w));
  std::string error;
  std::unique_ptr<VideoFile> video = VideoFile::Open(*o.file, o.width, o.height, error);
  if (!video) throw std::invalid_argument("cannot make the video " + o.file->string() + ": " + error);
  return video;
}

// Only the last extension counts: "run.MP4" is kMp4, while "run.webm.bak" and a file named just
// ".webm" give nullopt.
std::optional<VideoFile::Kind> VideoFile::KindOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == ".webm") return Kind::kWebm;
  if (ext == ".mp4") return Kind::kMp4;
  return std::nullopt;
}

}  // namespace ostrel
