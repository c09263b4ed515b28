/*
 * Builds WAV files byte by byte, decodes them from disk and checks the samples, or the one log
 * message a bad file must cause. Generated sounds are then loaded through the resource cache, and
 * a sine tone is mixed by the OpenAL loopback device to check loudness, cursor and pause. The
 * loopback test closes the shared device on both its exits, so later tests do not inherit it.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

std::filesystem::path OutputDir() {
  std::filesystem::path dir = std::filesystem::path(KESTREL_TEST_OUTPUT) / "audio";
  std::filesystem::create_directories(dir);
  return dir;
}

// WAV numbers are little-endian, so the low byte goes first whatever the host's order: 1000
// (0x03E8) becomes E8 03 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

std::string Wav(int channels, int rate, int bits, const std::string& data, int format = 1) {
  std::string fmt;
  Put16(fmt, static_cast<std::uint16_t>(format));
  Put16(fmt, static_cast<std::uint16_t>(channels));
  Put32(fmt, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 8000 Hz stereo at 16 bits gives 32000 and 4.
  Put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(fmt, static_cast<std::uint16_t>(bits));
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  // An odd-sized chunk before the data, as some tools write, must be skipped with its pad byte.
  body += "LIST";
  // The size says 3 although 4 bytes follow, because a RIFF chunk size leaves out the pad byte.
  Put32(body, 3);
  body += std::string("abc") + '\0';
  body += "data";
  Put32(body, static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  Put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

std::filesystem::path Write(const std::string& name, const std::string& bytes) {
  const auto path = OutputDir() / name;
  // Binary mode keeps bytes equal to a newline from being translated on some platforms. The
  // temporary stream closes at the end of this statement, so the file is complete before it is
  // decoded.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(AudioClipTest, DecodesPcmWav) {
  std::string stereo;
  // 800 interleaved samples make 400 stereo frames, or 0.05 s at 8000 Hz. Sample 3 is the right
  // channel of the second frame.
  for (int i = 0; i < 800; ++i)
    Put16(stereo, static_cast<std::uint16_t>(i));
  auto clip = AudioClip::Decode(Write("stereo.wav", Wav(2, 8000, 16, stereo)), "stereo.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frames(), 400u);
  EXPECT_DOUBLE_EQ(clip->Length(), 0.05);
  EXPECT_EQ(clip->Samples()[3], 3);

  // 8-bit WAV samples are unsigned with silence at 0x80, so that byte must decode to 0.
  auto bytes = AudioClip::Decode(Write("u8.wav", Wav(1, 1000, 8, std::string(500, '\x80'))), "u8");
  ASSERT_TRUE(bytes);
  EXPECT_DOUBLE_EQ(bytes->Length(), 0.5);
  EXPECT_EQ(bytes->Samples()[0], 0);
}

TEST(AudioClipTest, BadFilesGiveNoClipAndNameTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string truncated = Wav(1, 1000, 16, std::string(100, '\0'));
  // The data chunk comes last, so the cut removes only samples and the header still promises 100
  // bytes where 50 remain.
  truncated.resize(truncated.size() - 50);
  const Case cases[] = {
      {"float.wav", Wav(1, 1000, 32, std::string(64, '\0'), 3), "only PCM"},
      {"six.wav", Wav(6, 1000, 16, std::string(120, '\0')), "6 channels"},
      {"zero_rate.wav", Wav(1, 0, 16, std::string(10, '\0')), "sample rate 0"},
      {"short.wav", truncated, "past the end"},
      {"text.wav", "hello, not a sound", "neither a WAV nor"},
      {"broken.ogg", std::string("OggS") + std::string(60, 'x'), "not a readable Ogg"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the counts apart: one bad file must log its name and its
    // reason once.
    LogCapture capture;
    EXPECT_FALSE(AudioClip::Decode(Write(c.name, c.bytes), c.name)) << c.name;
    EXPECT_EQ(capture.Count(c.name), 1u) << c.name;
    EXPECT_EQ(capture.Count(c.message), 1u) << c.name;
  }
  LogCapture capture;
  EXPECT_FALSE(AudioClip::Decode(OutputDir() / "missing.wav", "missing.wav"));
  EXPECT_EQ(capture.Count("missing.wav: cannot be opened"), 1u);
}

TEST(AudioClipTest, GeneratedSoundsLoadThroughTheResourceCache) {
  RegisterAudio();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  auto gun = Resources::Load<AudioClip>("sounds/sfx/gun");
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->Channels(), 1);
  EXPECT_EQ(gun->SampleRate(), 22050);
  EXPECT_NEAR(gun->Length(), 0.42, 0.01);
  // A second load returns the same clip object, not another decoded copy.
  EXPECT_EQ(Resources::Load<AudioClip>("sounds/sfx/gun"), gun);
  auto line = Resources::Load<AudioClip>("sounds/radio/tower_object_destroyed");
  ASSERT_TRUE(line);
  EXPECT_GT(line->Length(), 0.5);
}

// The real mixer, rendered into memory: a playing clip is heard and its cursor moves with the
// frames mixed.
TEST(AudioLoopbackTest, MixesPlayingVoicesIntoMemory) {
  AudioDevice& device = AudioDevice::Open(AudioOutput::kLoopback);
  if (device.IsSilent()) {
    AudioDevice::Close();
    GTEST_SKIP() << "OpenAL loopback is not available here";
  }
  std::vector<std::int16_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) {
    // A step of 0.1 radians per sample at 22050 Hz is a tone of about 351 Hz, with a peak of 8000.
    tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
  }
  auto clip = AudioClip::FromPcm("tone", std::move(tone), 1, 22050);
  const VoiceId voice = device.CreateVoice();
  device.SetClip(voice, clip);
  auto loudest = [](const std::vector<std::int16_t>& mixed) {
    int peak = 0;
    for (std::int16_t sample : mixed)
      peak = std::max(peak, std::abs(int{sample}));
    return peak;
  };
  // Rendering before Play gives the quiet level that the playing tone is compared with.
  EXPECT_LT(loudest(device.Render(512)), 100);
  device.Play(voice);
  EXPECT_GT(loudest(device.Render(AudioDevice::kLoopbackRate / 4)), 1000);
  EXPECT_NEAR(device.PlaybackTime(voice), 0.25, 0.03);
  // A device-wide pause freezes the cursor but leaves the voice's own state at playing, so
  // rendering another quarter second must not move it.
  device.SetPaused(true);
  device.Render(AudioDevice::kLoopbackRate / 4);
  EXPECT_EQ(device.State(voice), VoiceState::kPlaying);
  EXPECT_NEAR(device.PlaybackTime(voice), 0.25, 0.03);
  device.SetPaused(false);
  // About 0.75 s of the one-second tone is left, so a full second of mixing is sure to run past
  // its end.
  device.Render(AudioDevice::kLoopbackRate);
  EXPECT_EQ(device.State(voice), VoiceState::kStopped);
  AudioDevice::Close();
}

}  // namespace
}  // namespace kestrel
