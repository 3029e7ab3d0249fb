// The video made with FFmpeg's libraries: the window's picture turned into
// the encoders' colours (Y'CbCr of BT.709, the colours kept for blocks of
// 2 x 2 pixels), the speaker's samples as they are, both encoded and put
// together in memory, and the whole file written at the end.
#include "faces/video/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "faces/kit/capture.h"
#include "faces/kit/screenshot.h"

namespace ostrel {
namespace {

// FFmpeg's libraries are loaded when the first video is made, not when the
// program starts: they bring a hundred more libraries with them, which would
// cost every start of the game, the window's included, some 40 ms.
enum Library { kUtil, kCodec, kFormat };
#define OSTREL_FFMPEG_FUNCTIONS(F)           \
  F(kUtil, av_strerror)                      \
  F(kUtil, av_malloc)                        \
  F(kUtil, av_free)                          \
  F(kUtil, av_freep)                         \
  F(kUtil, av_log_set_level)                 \
  F(kUtil, av_dict_set)                      \
  F(kUtil, av_dict_free)                     \
  F(kUtil, av_channel_layout_default)        \
  F(kUtil, av_frame_alloc)                   \
  F(kUtil, av_frame_free)                    \
  F(kUtil, av_frame_get_buffer)              \
  F(kUtil, av_frame_make_writable)           \
  F(kCodec, avcodec_find_encoder_by_name)    \
  F(kCodec, avcodec_alloc_context3)          \
  F(kCodec, avcodec_open2)                   \
  F(kCodec, avcodec_free_context)            \
  F(kCodec, avcodec_parameters_from_context) \
  F(kCodec, avcodec_send_frame)              \
  F(kCodec, avcodec_receive_packet)          \
  F(kCodec, av_packet_alloc)                 \
  F(kCodec, av_packet_free)                  \
  F(kCodec, av_packet_rescale_ts)            \
  F(kFormat, avformat_alloc_output_context2) \
  F(kFormat, avformat_free_context)          \
  F(kFormat, avformat_new_stream)            \
  F(kFormat, avformat_write_header)          \
  F(kFormat, av_interleaved_write_frame)     \
  F(kFormat, av_write_trailer)               \
  F(kFormat, avio_alloc_context)             \
  F(kFormat, avio_context_free)              \
  F(kFormat, avio_flush)

struct Ffmpeg {
#define OSTREL_POINTER(library, name) decltype(&::name) name = nullptr;
  OSTREL_FFMPEG_FUNCTIONS(OSTREL_POINTER)
#undef OSTREL_POINTER
};
const Ffmpeg* ffmpeg = nullptr;  // once loaded

// Loads the libraries of the versions this program was built with; false,
// with `error` set, when they are not there.
bool LoadFfmpeg(std::string& error) {
  static Ffmpeg loaded;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string names[] = {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
                                 "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                                 "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
    void* handles[3] = {};
    for (int i = 0; i < 3 && failure.empty(); ++i)
      if (!(handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL)))
        failure = "FFmpeg's libraries cannot be loaded: " + std::string(dlerror());
#define OSTREL_LOOKUP(library, name)                                                        \
  if (failure.empty() &&                                                                    \
      !(loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name)))) \
    failure = names[library] + " has no " #name;
    OSTREL_FFMPEG_FUNCTIONS(OSTREL_LOOKUP)
#undef OSTREL_LOOKUP
    if (failure.empty()) ffmpeg = &loaded;
  }
  error = failure;
  return ffmpeg != nullptr;
}

// A key picture every two seconds, so that a player can go to any moment.
constexpr int kKeyPictureEvery = 2 * kFramesPerSecond;
constexpr int kIoBuffer = 1 << 16;

std::string AvError(int e) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ffmpeg->av_strerror(e, text, sizeof text);
  return text;
}

// The file as the muxer writes it, held in memory: where a reader or the
// writer stands in it.
struct Cursor {
  std::string* bytes;
  std::int64_t pos = 0;
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const std::uint8_t*;
#else
using WriteBuffer = std::uint8_t*;
#endif

int WriteAt(void* opaque, WriteBuffer buf, int n) {
  Cursor& c = *static_cast<Cursor*>(opaque);
  const std::size_t at = static_cast<std::size_t>(c.pos);
  try {
    if (c.bytes->size() < at + static_cast<std::size_t>(n)) c.bytes->resize(at + static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return AVERROR(ENOMEM);  // nothing may be thrown through FFmpeg's own code
  }
  std::memcpy(c.bytes->data() + at, buf, static_cast<std::size_t>(n));
  c.pos += n;
  return n;
}

int ReadAt(void* opaque, std::uint8_t* buf, int n) {
  Cursor& c = *static_cast<Cursor*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(c.bytes->size()) - c.pos;
  if (left <= 0) return AVERROR_EOF;
  const int got = static_cast<int>(std::min<std::int64_t>(left, n));
  std::memcpy(buf, c.bytes->data() + c.pos, static_cast<std::size_t>(got));
  c.pos += got;
  return got;
}

std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence) {
  Cursor& c = *static_cast<Cursor*>(opaque);
  const auto size = static_cast<std::int64_t>(c.bytes->size());
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += c.pos;
      break;
    case SEEK_END:
      offset += size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  c.pos = offset;
  return offset;
}

AVIOContext* OpenCursor(std::string* bytes, bool write) {
  auto* buffer = static_cast<unsigned char*>(ffmpeg->av_malloc(kIoBuffer));
  if (!buffer) return nullptr;
  auto* cursor = new Cursor{bytes};
  AVIOContext* pb = ffmpeg->avio_alloc_context(buffer, kIoBuffer, write ? 1 : 0, cursor, ReadAt,
                                               write ? WriteAt : nullptr, SeekTo);
  if (!pb) {
    delete cursor;
    ffmpeg->av_free(buffer);
  }
  return pb;
}

void CloseCursor(AVIOContext* pb) {
  if (!pb) return;
  delete static_cast<Cursor*>(pb->opaque);
  ffmpeg->av_freep(&pb->buffer);
  ffmpeg->avio_context_free(&pb);
}

// The MP4 muxer reads its own file back to put the index in front (so that
// a player can start before it has the whole file): here it reads the memory.
int OpenAgain(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  *pb = OpenCursor(static_cast<std::string*>(s->opaque), false);
  return *pb ? 0 : AVERROR(ENOMEM);
}

int CloseAgain(AVFormatContext*, AVIOContext* pb) {
  CloseCursor(pb);
  return 0;
}

// BT.709 at studio range, in 16.16 fixed point: Y' from 16 to 235, Cb and
// Cr from 16 to 240.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int kVr = 28785, kVg = -26145, kVb = -2640;

// A sum of `1 << (shift - 16)` pixels' worth, rounded, around `offset`.
std::uint8_t Fixed(int v, int shift, int offset) {
  return static_cast<std::uint8_t>(std::clamp((v + (1 << (shift - 1))) >> shift, -offset, 255 - offset) +
                                   offset);
}

// Rows y0..y1-1 and columns x0..x1-1 (even) of the 0xRRGGBB picture into the frame's planes.
void ToYuv(const std::uint32_t* rgb, int w, int y0, int y1, int x0, int x1, AVFrame* f) {
  for (int y = y0; y < y1; y += 2) {
    const std::uint32_t* row[2] = {rgb + static_cast<std::size_t>(y) * w,
                                   rgb + static_cast<std::size_t>(y + 1) * w};
    std::uint8_t* luma[2] = {f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0],
                             f->data[0] + static_cast<std::ptrdiff_t>(y + 1) * f->linesize[0]};
    std::uint8_t* cb = f->data[1] + static_cast<std::ptrdiff_t>(y / 2) * f->linesize[1];
    std::uint8_t* cr = f->data[2] + static_cast<std::ptrdiff_t>(y / 2) * f->linesize[2];
    for (int x = x0; x < x1; x += 2) {
      int r4 = 0, g4 = 0, b4 = 0;
      for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i) {
          const std::uint32_t p = row[k][x + i];
          const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                    b = static_cast<int>(p & 0xFF);
          luma[k][x + i] = Fixed(kYr * r + kYg * g + kYb * b, 16, 16);
          r4 += r;
          g4 += g;
          b4 += b;
        }
      cb[x / 2] = Fixed(kUr * r4 + kUg * g4 + kUb * b4, 18, 128);
      cr[x / 2] = Fixed(kVr * r4 + kVg * g4 + kVb * b4, 18, 128);
    }
  }
}

}  // namespace

struct VideoFile::Impl {
  ~Impl() {
    ffmpeg->avcodec_free_context(&video);
    ffmpeg->avcodec_free_context(&audio);
    ffmpeg->av_frame_free(&picture);
    ffmpeg->av_frame_free(&sound);
    ffmpeg->av_packet_free(&packet);
    if (format) {
      CloseCursor(format->pb);
      format->pb = nullptr;
      ffmpeg->avformat_free_context(format);
    }
  }

  // Notes the first failure; nothing more is encoded after it.
  void Fail(const std::string& what, int e) {
    if (error.empty()) error = what + (e < 0 ? ": " + AvError(e) : "");
  }

  using Settings = std::function<void(AVCodecContext*, const AVCodec*)>;
  AVCodecContext* OpenEncoder(const char* name, AVStream*& stream, AVDictionary* options,
                              const Settings& set);
  // Encodes a frame (null: the end) and hands the muxer what comes out.
  void Send(AVCodecContext* c, AVStream* s, const AVFrame* f);
  void SendSound(const float* samples, int n);
  // Brings the picture up to the screen as the window shows it.
  void Draw(const Machine& m);

  std::filesystem::path path;
  std::string bytes;  // the file
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  std::unique_ptr<WindowPicture> window;
  std::vector<float> pending;  // samples not yet a whole frame of the sound's encoder
  std::int64_t sound_pts = 0;
  std::string error;
};

AVCodecContext* VideoFile::Impl::OpenEncoder(const char* name, AVStream*& stream, AVDictionary* options,
                                             const Settings& set) {
  const AVCodec* codec = ffmpeg->avcodec_find_encoder_by_name(name);
  if (!codec) {
    ffmpeg->av_dict_free(&options);
    Fail(std::string("FFmpeg's libraries here have no ") + name + " encoder", 0);
    return nullptr;
  }
  AVCodecContext* c = ffmpeg->avcodec_alloc_context3(codec);
  if (!c) {
    ffmpeg->av_dict_free(&options);
    Fail("out of memory", 0);
    return nullptr;
  }
  set(c, codec);
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int r = ffmpeg->avcodec_open2(c, codec, &options);
  ffmpeg->av_dict_free(&options);
  if (r < 0) {
    Fail(std::string("the ") + name + " encoder does not start", r);
    ffmpeg->avcodec_free_context(&c);
    return nullptr;
  }
  stream = ffmpeg->avformat_new_stream(format, nullptr);
  if (!stream || ffmpeg->avcodec_parameters_from_context(stream->codecpar, c) < 0) {
    Fail("out of memory", 0);
    ffmpeg->avcodec_free_context(&c);
    return nullptr;
  }
  stream->time_base = c->time_base;
  return c;
}

void VideoFile::Impl::Send(AVCodecContext* c, AVStream* s, const AVFrame* f) {
  if (!error.empty()) return;
  int r = ffmpeg->avcodec_send_frame(c, f);
  if (r < 0) return Fail("the encoder failed", r);
  for (;;) {
    r = ffmpeg->avcodec_receive_packet(c, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) return Fail("the encoder failed", r);
    ffmpeg->av_packet_rescale_ts(packet, c->time_base, s->time_base);
    packet->stream_index = s->index;
    r = ffmpeg->av_interleaved_write_frame(format, packet);
    if (r < 0) return Fail("the file could not be put together", r);
  }
}

void VideoFile::Impl::Draw(const Machine& m) {
  const std::vector<WindowPicture::Part>& parts = window->Update(m);
  if (parts.empty()) return;
  const int w = window->width(), h = window->height();
  // A new screen (most of the picture drawn anew) starts with a key picture:
  // nothing of the last screen lingers where the encoder saw no change.
  std::int64_t drawn = 0;
  for (const WindowPicture::Part& p : parts) drawn += std::int64_t{p.y1 - p.y0} * (p.x1 - p.x0);
  if (2 * drawn > std::int64_t{w} * h) picture->pict_type = AV_PICTURE_TYPE_I;
  // The encoder may still hold the last picture: a fresh copy is drawn on then.
  if (const int r = ffmpeg->av_frame_make_writable(picture); r < 0) return Fail("out of memory", r);
  for (const WindowPicture::Part& p : parts)
    ToYuv(window->pixels(), w, p.y0 & ~1, std::min((p.y1 + 1) & ~1, h), p.x0 & ~1,
          std::min((p.x1 + 1) & ~1, w), picture);
}

void VideoFile::Impl::SendSound(const float* samples, int n) {
  if (!error.empty()) return;
  const int r = ffmpeg->av_frame_make_writable(sound);
  if (r < 0) return Fail("out of memory", r);
  sound->nb_samples = n;
  std::memcpy(sound->data[0], samples, static_cast<std::size_t>(n) * sizeof(float));
  sound->pts = sound_pts;
  sound_pts += n;
  Send(audio, audio_stream, sound);
}

bool VideoFile::Available() { return true; }

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Open(const std::filesystem::path& file, int width, int height,
                                           std::string& error) {
  if (!LoadFfmpeg(error)) return nullptr;
  ffmpeg->av_log_set_level(AV_LOG_ERROR);
  auto d = std::make_unique<Impl>();
  d->path = file;
  const bool webm = KindOf(file) == Kind::kWebm;
  if (ffmpeg->avformat_alloc_output_context2(&d->format, nullptr, webm ? "webm" : "mp4", nullptr) < 0 ||
      !d->format) {
    error = std::string("FFmpeg's libraries here cannot write ") + (webm ? "WebM" : "MP4");
    return nullptr;
  }
  d->format->opaque = &d->bytes;
  d->format->io_open = OpenAgain;
  d->format->io_close2 = CloseAgain;

  // Both encoders at their fastest and at a constant quality that keeps the
  // pixels sharp: a run renders several times faster than it plays.
  AVDictionary* vo = nullptr;
  if (webm) {
    ffmpeg->av_dict_set(&vo, "deadline", "realtime", 0);
    ffmpeg->av_dict_set(&vo, "cpu-used", "8", 0);
    ffmpeg->av_dict_set(&vo, "row-mt", "1", 0);
    ffmpeg->av_dict_set(&vo, "crf", "20", 0);
  } else {
    ffmpeg->av_dict_set(&vo, "preset", "ultrafast", 0);
    ffmpeg->av_dict_set(&vo, "crf", "18", 0);
  }
  d->video = d->OpenEncoder(webm ? "libvpx-vp9" : "libx264", d->video_stream, vo,
                            [&](AVCodecContext* c, const AVCodec*) {
                              c->width = width;
                              c->height = height;
                              c->pix_fmt = AV_PIX_FMT_YUV420P;
                              c->time_base = AVRational{1, kFramesPerSecond};
                              c->framerate = AVRational{kFramesPerSecond, 1};
                              c->gop_size = kKeyPictureEvery;
                              c->thread_count = 4;
                              c->bit_rate = 0;
                              c->color_range = AVCOL_RANGE_MPEG;
                              c->colorspace = AVCOL_SPC_BT709;
                              c->color_primaries = AVCOL_PRI_BT709;
                              c->color_trc = AVCOL_TRC_IEC61966_2_1;  // the screen's colours are sRGB's
                            });
  if (!d->video) {
    error = d->error;
    return nullptr;
  }
  AVDictionary* ao = nullptr;
  d->audio = d->OpenEncoder(
      webm ? "libopus" : "aac", d->audio_stream, ao, [](AVCodecContext* c, const AVCodec* codec) {
        c->sample_rate = SpeakerSamples::kRate;
        c->time_base = AVRational{1, SpeakerSamples::kRate};
        ffmpeg->av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 96000;
        // One channel: packed and planar floats are the same samples.
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
          if (*f == AV_SAMPLE_FMT_FLT) c->sample_fmt = AV_SAMPLE_FMT_FLT;
      });
  if (!d->audio) {
    error = d->error;
    return nullptr;
  }

  d->picture = ffmpeg->av_frame_alloc();
  d->sound = ffmpeg->av_frame_alloc();
  d->packet = ffmpeg->av_packet_alloc();
  if (!d->picture || !d->sound || !d->packet) {
    error = "out of memory";
    return nullptr;
  }
  d->picture->format = AV_PIX_FMT_YUV420P;
  d->picture->width = width;
  d->picture->height = height;
  d->picture->color_range = AVCOL_RANGE_MPEG;
  d->picture->colorspace = AVCOL_SPC_BT709;
  d->sound->format = d->audio->sample_fmt;
  d->sound->sample_rate = SpeakerSamples::kRate;
  ffmpeg->av_channel_layout_default(&d->sound->ch_layout, 1);
  d->sound->nb_samples = d->audio->frame_size > 0 ? d->audio->frame_size : 1024;
  if (ffmpeg->av_frame_get_buffer(d->picture, 0) < 0 || ffmpeg->av_frame_get_buffer(d->sound, 0) < 0) {
    error = "out of memory";
    return nullptr;
  }
  d->window = std::make_unique<WindowPicture>(width, height);
  // Black until the screen is first shown whole.
  ToYuv(d->window->pixels(), width, 0, height, 0, width, d->picture);

  d->format->pb = OpenCursor(&d->bytes, true);
  if (!d->format->pb) {
    error = "out of memory";
    return nullptr;
  }
  d->format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  AVDictionary* fo = nullptr;
  if (!webm) ffmpeg->av_dict_set(&fo, "movflags", "+faststart", 0);
  const int r = ffmpeg->avformat_write_header(d->format, &fo);
  ffmpeg->av_dict_free(&fo);
  if (r < 0) {
    error = "the video's head could not be written: " + AvError(r);
    return nullptr;
  }
  return std::unique_ptr<VideoFile>(new VideoFile(std::move(d)));
}

void VideoFile::Frame(const Machine& m, std::int64_t n, bool whole) {
  Impl& d = *impl_;
  if (!d.error.empty()) return;
  d.picture->pict_type = AV_PICTURE_TYPE_NONE;
  if (whole) d.Draw(m);
  d.picture->pts = n;
  d.Send(d.video, d.video_stream, d.picture);
}

void VideoFile::Sound(const float* samples, int n) {
  Impl& d = *impl_;
  const int frame = d.sound->nb_samples;
  d.pending.insert(d.pending.end(), samples, samples + n);
  std::size_t at = 0;
  for (; d.pending.size() - at >= static_cast<std::size_t>(frame); at += static_cast<std::size_t>(frame))
    d.SendSound(d.pending.data() + at, frame);
  d.pending.erase(d.pending.begin(), d.pending.begin() + static_cast<std::ptrdiff_t>(at));
}

bool VideoFile::Finish() {
  Impl& d = *impl_;
  const std::filesystem::path& path = d.path;
  if (!d.pending.empty()) {
    // The last samples: a shorter frame where the encoder takes one, else
    // filled out with silence.
    if (!(d.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
      d.pending.resize(static_cast<std::size_t>(d.sound->nb_samples), 0.0f);
    d.SendSound(d.pending.data(), static_cast<int>(d.pending.size()));
    d.pending.clear();
  }
  d.Send(d.video, d.video_stream, nullptr);
  d.Send(d.audio, d.audio_stream, nullptr);
  if (d.error.empty())
    if (const int r = ffmpeg->av_write_trailer(d.format); r < 0)
      d.Fail("the video's end could not be written", r);
  if (d.error.empty()) ffmpeg->avio_flush(d.format->pb);
  if (!d.error.empty()) {
    std::fprintf(stderr, "ostrel: cannot make the video %s: %s\n", path.string().c_str(), d.error.c_str());
    return false;
  }
  return WriteRunOutput(path, d.bytes);
}

}  // namespace ostrel
