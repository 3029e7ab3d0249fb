// A build made without FFmpeg's libraries: it makes no videos, and says so.
#include "faces/video/video_file.h"

namespace ostrel {

struct VideoFile::Impl {};

bool VideoFile::Available() { return false; }

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Open(const std::filesystem::path&, int, int, std::string& error) {
  error = "this build makes no videos: it was made without FFmpeg's libraries";
  return nullptr;
}

void VideoFile::Frame(const Machine&, std::int64_t, bool) {}
void VideoFile::Sound(const float*, int) {}
bool VideoFile::Finish() { return false; }

}  // namespace ostrel
