#pragma once
// A decoded sound: 16-bit PCM samples (mono or interleaved stereo) at one sample rate, read once
// from a WAV or Ogg Vorbis file and shared by every source that plays it. Clips are data assets,
// so content refers to them as {"asset": "sounds/sfx/gun"} and the resource cache finds
// "sounds/sfx/gun.ogg" or ".wav"; a file that cannot be decoded gives no clip and one log line
// naming it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"

namespace kestrel {

class AudioClip : public DataAsset {
 public:
  // Samples are interleaved per frame; channels must be 1 or 2 and the rate positive, else
  // nullptr with a log line.
  static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<std::int16_t> samples,
                                            int channels, int sample_rate);
  // Decodes by content (RIFF/WAVE or Ogg Vorbis), whatever the extension; `label` names the
  // file in log lines.
  static std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file,
                                           std::string_view label);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sample_rate_; }
  size_t Frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Length in seconds at pitch 1.
  double Length() const { return static_cast<double>(Frames()) / sample_rate_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }

  // Clips come from sound files, never from a JSON asset file.
  bool Load(const nlohmann::json& json, DataAssetContext& context) override;

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int channels_ = 1;
  int sample_rate_ = 44100;
};

}  // namespace kestrel
