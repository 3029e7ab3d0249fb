// A recorded journey rendered from the command line: as WebM and MP4 (their
// length, rate and size as ffprobe reads them, pictures decoded at chosen
// moments against the headless screenshots of those moments enlarged as the
// window enlarges them, and the tones found by a spectrum of windows at the
// sound log's times), and as WAV (its samples those of the speaker's sample
// maker for the tones of the sound log).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "faces/kit/picture_area.h"
#include "faces/kit/sharp_scale.h"
#include "faces/kit/speaker.h"
#include "faces/video/video_file.h"
#include "pc/tone_generator.h"
#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunOstrel;
using testing::TempDir;
using testing::WriteFile;

// The fast processor, the title, two steps of the level in the menu (two
// short beeps of 1500 Hz), a new round and its countdown (beeps of 1760 Hz
// a second apart); the window was closed at 4.5 s. Its tones are whole
// numbers of hertz, as the sound log writes them exactly.
constexpr const char* kJourney =
    "# ostrel recording: time of day 52000\n"
    "0.3 Down\n0.5 Enter\n1 x\n1.6 Enter\n1.8 Enter\n2.2 Space\n"
    "# ostrel recording: window closed at 4.5 s\n";
constexpr double kEnd = 4.5;
// Moments of pictures (multiples of 1/20 s: a picture's own moment): the
// processor screen (text), the menu, the launch pad (the game screen's tall pixels).
constexpr double kMoments[] = {0.25, 1.5, 3.0};

// What a command prints on its standard output, byte for byte.
std::string Output(const std::string& command) { return testing::RunCommand(command).out; }

bool HaveTools() {
  return std::system("ffprobe -version >/dev/null 2>&1 && ffmpeg -version >/dev/null 2>&1") == 0;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

Picture FromRgb24(const std::string& bytes, int w, int h) {
  Picture p{w, h, {}};
  if (bytes.size() != static_cast<std::size_t>(w) * h * 3) return p;
  p.rgb.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < p.rgb.size(); ++i)
    p.rgb[i] = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3 * i])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3 * i + 1])) << 8 |
               static_cast<unsigned char>(bytes[3 * i + 2]);
  return p;
}

// A headless screenshot (its size from the PNG's head) decoded by ffmpeg.
Picture ReadPng(const fs::path& png) {
  const std::string file = ReadFile(png);
  auto be32 = [&](std::size_t at) {
    return static_cast<int>(
        static_cast<unsigned char>(file[at]) << 24 | static_cast<unsigned char>(file[at + 1]) << 16 |
        static_cast<unsigned char>(file[at + 2]) << 8 | static_cast<unsigned char>(file[at + 3]));
  };
  const int w = be32(16), h = be32(20);
  return FromRgb24(Output("ffmpeg -v error -i " + png.string() + " -f rawvideo -pix_fmt rgb24 -"), w, h);
}

// Pictures n... of a video (in order), decoded by ffmpeg in one pass.
std::vector<Picture> Frames(const fs::path& video, const std::vector<int>& ns, int w, int h) {
  std::string which;
  for (int n : ns) which += (which.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
  const std::string raw = Output(
      "ffmpeg -v error -i " + video.string() + " -vf 'select=" + which +
      "' -vsync passthrough -sws_flags accurate_rnd+full_chroma_int+bitexact -f rawvideo -pix_fmt rgb24 -");
  const std::size_t size = static_cast<std::size_t>(w) * h * 3;
  std::vector<Picture> out;
  for (std::size_t i = 0; i < ns.size(); ++i)
    out.push_back(FromRgb24(raw.size() >= (i + 1) * size ? raw.substr(i * size, size) : "", w, h));
  return out;
}

// The screenshot as the window shows it at w x h: 4:3, fitted, black around it.
Picture AsTheWindowShowsIt(const Picture& shot, int w, int h) {
  const PictureArea a = FitArea(w, h);
  SharpScale scale;
  scale.Configure(shot.w, shot.h, a.w, a.h);
  Picture out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0)};
  scale.Scale(shot.rgb.data(), 0, a.h, 0, a.w, out.rgb.data() + a.y * w + a.x, w);
  return out;
}

// How far a decoded picture is from the one meant, as a video keeps it: the
// brightness of every pixel (the edges stay sharp) and the colour of every
// block of 2 x 2 pixels (a video keeps one colour for each). The mean
// difference, and the share of pixels or blocks off by more than a tenth.
struct Difference {
  double mean = 1e9;
  double far_share = 1;
};
Difference Compare(const Picture& got, const Picture& want) {
  if (got.rgb.size() != want.rgb.size() || got.rgb.empty() || got.w % 2 || got.h % 2) return {};
  auto channel = [](std::uint32_t p, int shift) { return static_cast<double>(p >> shift & 0xFF); };
  auto luma = [&](std::uint32_t p) {
    return 0.2126 * channel(p, 16) + 0.7152 * channel(p, 8) + 0.0722 * channel(p, 0);
  };
  double sum = 0;
  std::size_t far = 0, count = 0;
  auto add = [&](double d) {
    sum += d;
    far += d > 25.5;
    ++count;
  };
  for (std::size_t i = 0; i < got.rgb.size(); ++i) add(std::abs(luma(got.rgb[i]) - luma(want.rgb[i])));
  for (int y = 0; y < got.h; y += 2)
    for (int x = 0; x < got.w; x += 2)
      for (int shift : {16, 8, 0}) {
        double d = 0;
        for (int k : {0, 1, got.w, got.w + 1}) {
          const std::size_t i = static_cast<std::size_t>(y) * got.w + x + k;
          d += channel(got.rgb[i], shift) - channel(want.rgb[i], shift);
        }
        add(std::abs(d) / 4);
      }
  return {sum / count, static_cast<double>(far) / count};
}

// What ffprobe says of a file: "key=value" lines of its streams and format.
std::string Probe(const fs::path& file) {
  return Output(
      "ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate"
      " -show_entries format=duration -of default=nw=1 " +
      file.string());
}

std::string Field(const std::string& probe, const std::string& key) {
  std::istringstream in(probe);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

struct LoggedTone {
  double start = 0, end = 0, freq = 0;  // freq 0: silence
};
std::vector<LoggedTone> ReadSoundLog(const std::string& log) {
  std::vector<LoggedTone> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    LoggedTone t;
    char what[32] = {};
    if (std::sscanf(line.c_str(), "%lf %lf %31s", &t.start, &t.end, what) != 3) continue;
    t.freq = std::strcmp(what, "pause") == 0 ? 0 : std::atof(what);
    out.push_back(t);
  }
  return out;
}

// The loudest frequency (10 Hz steps up to 6 kHz) of samples [from, to), through a Hann window.
double Loudest(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double best = 0, best_power = -1;
  const double n = static_cast<double>(to - from);
  for (double f = 50; f <= 6000; f += 10) {
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; ++i) {
      const double k = static_cast<double>(i - from);
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * k / n);
      const double phase = 2 * M_PI * f * static_cast<double>(i) / SpeakerSamples::kRate;
      re += w * s[i] * std::cos(phase);
      im += w * s[i] * std::sin(phase);
    }
    if (re * re + im * im > best_power) {
      best_power = re * re + im * im;
      best = f;
    }
  }
  return best;
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)));
}

// The journey run in a folder of its own, with its sound log, its
// screenshots at the moments and the outputs `more` asks for (FILE names in
// the folder: "--video {}run.webm"); what it printed and how long it took.
struct Rendered {
  TempDir dir;
  testing::ProgramRun run;
  double seconds = 0;
  fs::path Path(const std::string& name) const { return dir.path() / name; }
  fs::path Shot(double t) const { return Path("shot-" + std::to_string(t) + ".png"); }
};
std::unique_ptr<Rendered> Render(std::string more, bool on_a_terminal = false) {
  auto r = std::make_unique<Rendered>();
  for (std::size_t at; (at = more.find("{}")) != std::string::npos;)
    more.replace(at, 2, r->Path("").string());
  WriteFile(r->Path("run.keys"), kJourney);
  std::string args = "--headless --dir " + r->Path("game").string() + " --keys " +
                     r->Path("run.keys").string() + " --sound-log " + r->Path("run.log").string() + " " +
                     more;
  for (double t : kMoments) args += " --screenshot " + std::to_string(t) + ":" + r->Shot(t).string();
  const auto start = std::chrono::steady_clock::now();
  // On a terminal: `script` gives the program one and passes on what it writes there.
  r->run =
      on_a_terminal
          ? testing::RunCommand("script -qefc '" + std::string(OSTREL_BINARY) + " " + args + "' /dev/null")
          : RunOstrel(args);
  r->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

TEST(RenderedRun, AVideoIsTheRunAsTheWindowShowsAndPlaysIt) {
  if (!VideoFile::Available()) GTEST_SKIP() << "this build makes no videos";
  ASSERT_TRUE(HaveTools()) << "ffmpeg and ffprobe are needed: bash scripts/install-deps.sh";
  const struct {
    const char* file;
    const char* video_codec;
    const char* audio_codec;
    int w, h;
    bool on_a_terminal;
  } formats[] = {{"run.webm", "vp9", "opus", 1280, 960, true},
                 {"run.mp4", "h264", "aac", 960, 540, false}};  // wider than 4:3: black at the sides
  for (const auto& f : formats) {
    SCOPED_TRACE(f.file);
    const std::string options =
        "--video {}" + std::string(f.file) + (f.w == kDefaultVideoWidth ? "" : " --video-size 960x540");
    const auto r = Render(options, f.on_a_terminal);
    ASSERT_NE(r->run.out.find("run ended at 4.500000 s with status 0"), std::string::npos) << r->run.out;
    const fs::path video = r->Path(f.file);
    if (!f.on_a_terminal) {
      // The same run again gives the same file, byte for byte.
      EXPECT_TRUE(ReadFile(Render(options)->Path(f.file)) == ReadFile(video))
          << "the second rendering differs";
    }

    // A line tells how far a long rendering has got, on a terminal only.
    const bool progress = r->run.out.find("ostrel: rendering: ") != std::string::npos;
    std::printf("figure: %s rendered in %.2f s\n", f.file, r->seconds);
    if (!f.on_a_terminal || r->seconds < 0.8) {
      EXPECT_FALSE(progress) << r->run.out;
    }
    if (f.on_a_terminal && r->seconds > 1.5) {
      EXPECT_TRUE(progress) << "a rendering of " << r->seconds << " s: " << r->run.out;
      EXPECT_NE(r->run.out.find("rendering: 4.5 s of 4.5 s of machine time"), std::string::npos)
          << r->run.out;
    }

    const std::string probe = Probe(video);
    EXPECT_NE(probe.find("codec_name=" + std::string(f.video_codec)), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=" + std::string(f.audio_codec)), std::string::npos) << probe;
    EXPECT_EQ(Field(probe, "width"), std::to_string(f.w));
    EXPECT_EQ(Field(probe, "height"), std::to_string(f.h));
    EXPECT_EQ(Field(probe, "r_frame_rate"), "60/1");
    EXPECT_EQ(Field(probe, "sample_rate"), "48000");
    EXPECT_NEAR(std::atof(Field(probe, "duration").c_str()), kEnd, 1.0 / 60) << probe;

    std::vector<int> ns;
    for (double t : kMoments) ns.push_back(static_cast<int>(std::lround(t * kFramesPerSecond)));
    const std::vector<Picture> frames = Frames(video, ns, f.w, f.h);
    std::vector<Picture> shots;
    for (double t : kMoments) shots.push_back(AsTheWindowShowsIt(ReadPng(r->Shot(t)), f.w, f.h));
    for (std::size_t i = 0; i < shots.size(); ++i) {
      SCOPED_TRACE("the picture at " + std::to_string(kMoments[i]) + " s");
      const Difference d = Compare(frames[i], shots[i]);
      std::printf("figure: %s at %.2f s: mean difference %.2f of 255, %.3f%% of the pixels far off\n", f.file,
                  kMoments[i], d.mean, 100 * d.far_share);
      EXPECT_LT(d.mean, 1.5);
      EXPECT_LT(d.far_share, 0.003);
    }
    // The measure tells two screens apart.
    EXPECT_GT(Compare(frames[0], shots[1]).mean, 10.0);

    const std::string pcm =
        Output("ffmpeg -v error -i " + video.string() + " -map 0:a -f f32le -ac 1 -ar 48000 -");
    std::vector<float> s(pcm.size() / sizeof(float));
    std::memcpy(s.data(), pcm.data(), s.size() * sizeof(float));
    ASSERT_NEAR(static_cast<double>(s.size()) / SpeakerSamples::kRate, kEnd, 0.05);
    auto at = [](double t) { return static_cast<std::size_t>(std::lround(t * SpeakerSamples::kRate)); };
    int tones = 0, silences = 0;
    double last_end = 0;
    for (const LoggedTone& tone : ReadSoundLog(ReadFile(r->Path("run.log")))) {
      if (tone.freq == 0) continue;
      // Between this tone and the last: silence, where there is room for a window.
      if (tone.start - last_end > 0.2) {
        EXPECT_LT(Rms(s, at(last_end + 0.05), at(tone.start - 0.05)), 0.003)
            << "before " << tone.start << " s";
        ++silences;
      }
      last_end = tone.end;
      if (tone.end > kEnd) continue;
      // The middle of the tone holds its frequency; it starts when the log says.
      const double quarter = (tone.end - tone.start) / 4;
      EXPECT_NEAR(Loudest(s, at(tone.start + quarter), at(tone.end - quarter)), tone.freq, tone.freq * 0.03)
          << "the tone at " << tone.start << " s";
      const double loud = Rms(s, at(tone.start + quarter), at(tone.end - quarter));
      std::size_t onset = at(tone.start - 0.01);
      while (onset < s.size() && std::abs(s[onset]) < loud / 2) ++onset;
      EXPECT_NEAR(static_cast<double>(onset) / SpeakerSamples::kRate, tone.start, 0.002)
          << "the tone at " << tone.start << " s";
      ++tones;
    }
    EXPECT_EQ(tones, 5);  // two beeps in the menu, three of the countdown
    EXPECT_GE(silences, 3);
  }
}

TEST(RenderedRun, TheWavFileHoldsTheSampleMakersSoundOfTheLoggedTones) {
  const auto r = Render("--wav {}run.wav");
  ASSERT_NE(r->run.out.find("run ended at 4.500000 s with status 0"), std::string::npos) << r->run.out;
  const std::string wav = ReadFile(r->Path("run.wav"));
  const std::int64_t samples = static_cast<std::int64_t>(std::ceil(kEnd * SpeakerSamples::kRate));
  ASSERT_EQ(wav.substr(0, 44), WavHeader(samples, SpeakerSamples::kRate));
  ASSERT_EQ(wav.size(), 44 + 2 * static_cast<std::size_t>(samples));
  SpeakerSamples maker;
  for (const LoggedTone& tone : ReadSoundLog(ReadFile(r->Path("run.log")))) {
    ToneItem item;
    item.start_tick = std::llround(tone.start * ToneGenerator::kShortTicksPerSecond);
    item.end_tick = std::llround(tone.end * ToneGenerator::kShortTicksPerSecond);
    item.freq_hz = tone.freq;
    item.kind = tone.freq > 0 ? ToneKind::kTone : ToneKind::kPause;
    maker.Append(item);
  }
  maker.StartAt(0);
  std::vector<float> made(static_cast<std::size_t>(samples));
  maker.Render(made.data(), static_cast<int>(samples));
  std::string want;
  for (float v : made) {
    const auto u = static_cast<std::uint16_t>(Pcm16(v));
    want += static_cast<char>(u & 0xFF);
    want += static_cast<char>(u >> 8);
  }
  EXPECT_TRUE(wav.compare(44, std::string::npos, want) == 0)
      << "the WAV's samples differ from the sample maker's";
  EXPECT_GT(maker.sounding_samples(), 0.15 * SpeakerSamples::kRate);  // the five beeps were made
}

TEST(RenderedRun, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun) {
  const std::string video = VideoFile::Available() ? "--video" : "--wav";
  const struct {
    std::string option, file;
    bool as_nobody;  // root writes anywhere
    const char* says;
  } cases[] = {{"--wav", "missing/run.wav", false, "missing/run.wav: No such file or directory"},
               {video, "locked/run.webm", true, "locked/run.webm: Permission denied"},
               {"--wav", "locked", false, "locked: Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option + " " + c.file);
    if (c.as_nobody && !testing::CanRunAsNobody()) continue;
    TempDir dir;
    fs::create_directory(dir.path() / "locked");
    // Nobody runs the program in a folder open to all but the locked one.
    ::chmod(dir.path().c_str(), 0777);
    ::chmod((dir.path() / "locked").c_str(), 0555);
    WriteFile(dir.path() / "run.keys", kJourney);
    ::chmod((dir.path() / "run.keys").c_str(), 0644);
    const testing::ProgramRun r = RunOstrel("--headless --dir " + (dir.path() / "game").string() +
                                                " --keys " + (dir.path() / "run.keys").string() + " " +
                                                c.option + " " + (dir.path() / c.file).string(),
                                            c.as_nobody ? testing::kAsNobody : "");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("run ended"), std::string::npos) << "the run did not start: " << r.out;
    EXPECT_TRUE(fs::is_empty(dir.path() / "locked"));
  }
}

TEST(RenderedRun, AnOutputThatFailsAtTheEndIsSaidAndTheStatusIsTwo) {
  std::vector<std::string> options = {"--wav"};
  if (VideoFile::Available()) options.push_back("--video");
  for (const std::string& option : options) {
    SCOPED_TRACE(option);
    TempDir dir;
    // Nobody reads the FIFO: written in place at the end of the run, it fails then.
    const fs::path fifo = dir.path() / (option == "--wav" ? "run.wav" : "run.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dir.path() / "run.keys", "0.5 Esc\n");
    const testing::ProgramRun r =
        RunOstrel("--headless --dir " + (dir.path() / "game").string() + " --keys " +
                  (dir.path() / "run.keys").string() + " " + option + " " + fifo.string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(fifo.filename().string() + ": a FIFO that nobody reads"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("with status 2"), std::string::npos) << r.out;
  }
}

TEST(RenderedRun, TheVideoOptionsAreRefusedWithTheirReason) {
  const bool videos = VideoFile::Available();
  const struct {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{"--headless", "--video", "run.avi"},
       videos ? "--video: 'run.avi' is neither a .webm nor a .mp4 file"
              : "--video: this build makes no videos"},
      {{"--headless", "--video", "run.WebM", "--video-size", "1281x960"},
       videos ? "not two even whole numbers" : "this build makes no videos"},
      {{"--headless", "--video-size", "1280x960"}, "--video-size needs --video"},
      {{"--headless", "--video-size", "100x100"}, "--video-size: '100' is outside 160 to 3840"},
      {{"--headless", "--video-size", "1280*960"}, "is not WIDTHxHEIGHT"},
      {{"--video", "run.webm"}, videos ? "--video needs --headless" : "this build makes no videos"},
      {{"--wav", "run.wav"}, "--wav needs --headless"},
      {{"--headless", "--wav="}, "--wav: the file's name is empty"},
  };
  for (const auto& c : cases) {
    std::string args;
    for (const std::string& w : c.words) args += " " + w;
    const testing::ProgramRun r = RunOstrel(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << args << ": " << r.out;
  }
  // --help says whether this build makes videos.
  const std::string help = RunOstrel("--help").out;
  EXPECT_EQ(
      help.find("--video FILE           write the run as a video: not in this build") != std::string::npos,
      !videos)
      << help;
}

}  // namespace
}  // namespace ostrel
