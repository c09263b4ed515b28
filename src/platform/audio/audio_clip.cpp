/*
 * Turns the bytes of a sound file into interleaved 16-bit samples. Decode() reads the whole file
 * into memory and picks a decoder by its leading bytes; both decoders finish in FromPcm(), which
 * checks the channel count and rate and fills in the clip. A failure at any of these stages is
 * logged and gives nullptr, so callers never receive a partly filled clip.
 */
#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace kestrel {
namespace {

// Assembles the little-endian value byte by byte, whatever the host's byte order. The top byte is
// widened to unsigned first, because shifting 128 or more by 24 would not fit an int. The caller
// must make sure that four bytes exist at `at`.
std::uint32_t ReadU32(const std::vector<unsigned char>& data, size_t at) {
  return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
         (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::uint16_t ReadU16(const std::vector<unsigned char>& data, size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::shared_ptr<AudioClip> DecodeWav(const std::vector<unsigned char>& data,
                                     std::string_view label) {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  bool have_format = false;
  // The first chunk follows the 12-byte RIFF/WAVE header that Decode() has already matched.
  size_t at = 12;
  while (at + 8 <= data.size()) {
    const std::uint32_t size = ReadU32(data, at + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within the data, so the subtraction cannot wrap, and comparing
    // this way avoids adding an untested size to an offset.
    if (size > data.size() - body) {
      Log::Error("[Audio] {0}: chunk runs past the end of the file", label);
      return nullptr;
    }
    // The 16-byte minimum covers the last field read below, at offset 14. A shorter format chunk
    // is passed over like an unknown one, so a following data chunk is reported as coming too
    // early.
    if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16) {
      const int format = ReadU16(data, body);
      channels = ReadU16(data, body + 2);
      rate = static_cast<int>(ReadU32(data, body + 4));
      bits = ReadU16(data, body + 14);
      // 0xFFFE (extensible) carries plain PCM for the layouts accepted here.
      if (format != 1 && format != 0xFFFE) {
        Log::Error("[Audio] {0}: only PCM WAV files are supported (format {1})", label, format);
        return nullptr;
      }
      have_format = true;
    } else if (std::memcmp(&data[at], "data", 4) == 0) {
      if (!have_format) {
        Log::Error("[Audio] {0}: data before the format chunk", label);
        return nullptr;
      }
      if (bits != 8 && bits != 16) {
        Log::Error("[Audio] {0}: {1}-bit samples are not supported", label, bits);
        return nullptr;
      }
      std::vector<std::int16_t> samples;
      if (bits == 16) {
        // Integer division drops an odd last byte, which is half a sample.
        samples.resize(size / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
          samples[i] = static_cast<std::int16_t>(ReadU16(data, body + 2 * i));
        }
      } else {
        samples.resize(size);
        for (size_t i = 0; i < samples.size(); ++i) {
          // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768
          // and 255 becomes 32512.
          samples[i] = static_cast<std::int16_t>((data[body + i] - 128) * 256);
        }
      }
      // Guards the remainder against division by zero; FromPcm() then rejects a channel count of
      // 0.
      if (channels > 0) {
        samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
      }
      return AudioClip::FromPcm(std::string(label), std::move(samples), channels, rate);
    }
    // Chunks are padded to an even size: a body at 20 with 5 bytes puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  Log::Error("[Audio] {0}: no sample data", label);
  return nullptr;
}

// Read position over bytes that DecodeOgg()'s caller owns. `at` never passes the end of the data,
// which ReadMemory() relies on when it subtracts.
struct MemoryStream {
  const std::vector<unsigned char>* data;
  size_t at = 0;
};

// Follows the fread contract: copies what is left, up to the amount asked for, and returns whole
// items, so 0 marks the end.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  const size_t wanted = size * count;
  const size_t left = stream->data->size() - stream->at;
  const size_t n = wanted < left ? wanted : left;
  std::memcpy(out, stream->data->data() + stream->at, n);
  stream->at += n;
  return size == 0 ? 0 : n / size;
}

std::shared_ptr<AudioClip> DecodeOgg(const std::vector<unsigned char>& data,
                                     std::string_view label) {
  MemoryStream stream{&data};
  OggVorbis_File file;
  // Without a seek callback the library treats the data as a forward-only stream; without a close
  // callback the bytes stay with their owner.
  const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
    Log::Error("[Audio] {0}: not a readable Ogg Vorbis stream", label);
    return nullptr;
  }
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info != nullptr ? info->channels : 0;
  const int rate = info != nullptr ? static_cast<int>(info->rate) : 0;
  std::vector<std::int16_t> samples;
  char buffer[8192];
  int section = 0;
  bool failed = false;
  while (true) {
    // Asks for little-endian, 2-byte, signed samples. The result is a byte count, 0 at the end and
    // negative on an error.
    const long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      failed = true;
      break;
    }
    const size_t old = samples.size();
    samples.resize(old + static_cast<size_t>(got) / 2);
    std::memcpy(samples.data() + old, buffer, static_cast<size_t>(got) / 2 * 2);
  }
  // Runs for both outcomes, so a damaged stream releases its decoder state too; channels and rate
  // were copied out earlier because info belongs to the file.
  ov_clear(&file);
  if (failed) {
    Log::Error("[Audio] {0}: the Ogg Vorbis stream is damaged", label);
    return nullptr;
  }
  return AudioClip::FromPcm(std::string(label), std::move(samples), channels, rate);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<std::int16_t> samples,
                                              int channels, int sample_rate) {
  if (channels != 1 && channels != 2) {
    Log::Error("[Audio] {0}: {1} channels (only mono and stereo are played)", name, channels);
    return nullptr;
  }
  if (sample_rate <= 0) {
    Log::Error("[Audio] {0}: sample rate {1} is not positive", name, sample_rate);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  // Drops an incomplete last frame: 7 stereo samples become 6. The channel check above also rules
  // out a zero divisor here.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  clip->samples_ = std::move(samples);
  clip->channels_ = channels;
  clip->sample_rate_ = sample_rate;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::filesystem::path& file,
                                             std::string_view label) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("[Audio] {0}: cannot be opened", label);
    return nullptr;
  }
  // Stream buffer iterators take the bytes raw, without skipping whitespace. The extra parentheses
  // stop the line from being parsed as a function declaration.
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
      std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    return DecodeWav(data, label);
  }
  if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) {
    return DecodeOgg(data, label);
  }
  Log::Error("[Audio] {0}: neither a WAV nor an Ogg Vorbis file", label);
  return nullptr;
}

bool AudioClip::Load(const nlohmann::json& /*json*/, DataAssetContext& context) {
  context.Error("kind", "audio clips are read from .ogg or .wav files");
  return false;
}

}  // namespace kestrel
