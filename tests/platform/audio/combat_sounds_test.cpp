// The generated combat sounds: each one the fights play is there, decodes, is short and sits at a
// level next to the engine and interface sounds, and has the shape that makes it read as what it
// is (a burst of reports, a decaying low boom, a steady tone, fast beeping). Every sound that the
// game's sources or content refer to by path must load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<AudioClip> LoadClip(const std::string& path) {
  RegisterAudio();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  return Resources::Load<AudioClip>(path);
}

// Mono samples scaled to -1..1.
std::vector<double> Signal(const AudioClip& clip) {
  std::vector<double> out;
  out.reserve(clip.Frames());
  for (size_t i = 0; i < clip.Samples().size(); i += static_cast<size_t>(clip.Channels())) {
    out.push_back(clip.Samples()[i] / 32768.0);
  }
  return out;
}

double Peak(const std::vector<double>& x) {
  double top = 0.0;
  for (double v : x)
    top = std::max(top, std::abs(v));
  return top;
}

double Rms(const std::vector<double>& x, size_t begin, size_t end) {
  end = std::min(end, x.size());
  if (begin >= end)
    return 0.0;
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i)
    sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// Loudness in windows of `window` seconds.
std::vector<double> WindowRms(const std::vector<double>& x, int rate, double window) {
  const size_t n = std::max<size_t>(1, static_cast<size_t>(window * rate));
  std::vector<double> out;
  for (size_t i = 0; i + n <= x.size(); i += n)
    out.push_back(Rms(x, i, i + n));
  return out;
}

// Sign changes per second over the windows of 10 ms louder than a tenth of the loudest one: twice
// the frequency of a tone, and a rough measure of how bright a noise is. Quiet gaps and the faint
// end of a tail, where coding noise dominates, are left out.
double CrossingsPerSecond(const std::vector<double>& x, int rate) {
  const size_t n = static_cast<size_t>(0.01 * rate);
  const auto rms = WindowRms(x, rate, 0.01);
  const double top = *std::max_element(rms.begin(), rms.end());
  int count = 0;
  size_t counted = 0;
  for (size_t w = 0; w < rms.size(); ++w) {
    const size_t begin = w * n;
    if (rms[w] < 0.1 * top)
      continue;
    for (size_t i = begin + 1; i < begin + n; ++i) {
      if ((x[i - 1] < 0.0) != (x[i] < 0.0))
        ++count;
    }
    counted += n;
  }
  return counted ? count * static_cast<double>(rate) / static_cast<double>(counted) : 0.0;
}

// Separate sounds within the clip: rises of the 5 ms loudness above half its top after a fall
// below a fifth of it.
int Onsets(const std::vector<double>& x, int rate) {
  auto rms = WindowRms(x, rate, 0.005);
  double top = *std::max_element(rms.begin(), rms.end());
  int count = 0;
  bool quiet = true;
  for (double r : rms) {
    if (quiet && r > 0.5 * top) {
      ++count;
      quiet = false;
    } else if (r < 0.2 * top) {
      quiet = true;
    }
  }
  return count;
}

struct Shape {
  std::string name;
  std::function<void(const std::vector<double>&, int)> check;
};

// Loudest in the first quarter, fading to a tail at most `tail` of that level.
Shape Decays(double tail) {
  return {"decays", [tail](const std::vector<double>& x, int) {
            const size_t q = x.size() / 4;
            EXPECT_LT(Rms(x, 3 * q, x.size()), tail * Rms(x, 0, q));
          }};
}

// Share of the energy below `cut` Hz (two one-pole low-passes): how much of the sound is
// rumble.
double LowShare(const std::vector<double>& x, int rate, double cut) {
  const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * cut / rate);
  double s1 = 0.0, s2 = 0.0, all = 0.0, low = 0.0;
  for (double v : x) {
    s1 += a * (v - s1);
    s2 += a * (s1 - s2);
    all += v * v;
    low += s2 * s2;
  }
  return all > 0.0 ? low / all : 0.0;
}

// Dark: most of the energy is rumble under 500 Hz.
Shape Low(double min_share) {
  return {"low", [min_share](const std::vector<double>& x, int rate) {
            EXPECT_GT(LowShare(x, rate, 500.0), min_share);
          }};
}

Shape Bright(double min_crossings) {
  return {"bright", [min_crossings](const std::vector<double>& x, int rate) {
            EXPECT_GT(CrossingsPerSecond(x, rate), min_crossings);
          }};
}

Shape Bursts(int min_count, int max_count) {
  return {"bursts", [min_count, max_count](const std::vector<double>& x, int rate) {
            int n = Onsets(x, rate);
            EXPECT_GE(n, min_count);
            EXPECT_LE(n, max_count);
          }};
}

// The same level throughout in windows of `window` seconds, within `tolerance` of the loudest,
// as a held tone or a steady roar is.
Shape Steady(double window, double tolerance) {
  return {"steady", [window, tolerance](const std::vector<double>& x, int rate) {
            auto rms = WindowRms(x, rate, window);
            ASSERT_GE(rms.size(), 3u);
            // The first and last windows hold the click-free ramps.
            auto [lo, hi] = std::minmax_element(rms.begin() + 1, rms.end() - 1);
            EXPECT_LT(*hi - *lo, tolerance * *hi);
          }};
}

// A sound played once starts and ends near silence, else it clicks in or out.
Shape CleanEnds() {
  return {"clean ends", [](const std::vector<double>& x, int) {
            const double peak = Peak(x);
            EXPECT_LT(std::abs(x.front()), 0.15 * peak);
            EXPECT_LT(std::abs(x.back()), 0.15 * peak);
          }};
}

// A looped sound wraps from its end to its start by no more than the steps it takes anyway.
Shape LoopsCleanly() {
  return {"loops cleanly", [](const std::vector<double>& x, int) {
            std::vector<double> steps;
            for (size_t i = 1; i < x.size(); ++i)
              steps.push_back(std::abs(x[i] - x[i - 1]));
            std::sort(steps.begin(), steps.end());
            EXPECT_LT(std::abs(x.front() - x.back()), steps[steps.size() * 99 / 100]);
          }};
}

struct CombatSound {
  const char* name;  // under sounds/sfx
  double min_length;
  double max_length;
  double min_peak;
  double max_peak;
  std::vector<Shape> shapes;
};

std::vector<CombatSound> CombatSounds() {
  // The gun repeats while the trigger is held and the missile's flight sound loops for as long
  // as it flies; the rest play once.
  // clang-format off
  return {
      // name                 length s    peak        shape
      {"gun",                 0.25, 0.8,  0.6,  0.95, {Bursts(5, 8), Bright(2500),
                                                       CleanEnds(), LoopsCleanly()}},
      {"missile_launch",      0.6,  2.0,  0.6,  0.95, {Decays(0.5), CleanEnds()}},
      {"missile_flight",      0.5,  2.0,  0.6,  0.95, {Steady(0.1, 0.3), LoopsCleanly()}},
      {"lock_search",         0.2,  1.0,  0.3,  0.8,  {Bursts(2, 2), Bright(1500), CleanEnds()}},
      {"lock_tone",           0.2,  1.0,  0.3,  0.8,  {Steady(0.02, 0.1), Bright(2000),
                                                       CleanEnds()}},
      {"missile_warning",     0.4,  1.2,  0.2,  0.7,  {Bursts(3, 6), Bright(2000), CleanEnds()}},
      {"explosion_large",     1.5,  3.5,  0.6,  0.95, {Decays(0.2), Low(0.5), CleanEnds()}},
      {"explosion_small",     0.8,  2.0,  0.6,  0.95, {Decays(0.2), Low(0.5), CleanEnds()}},
      {"explosion_far",       1.0,  3.0,  0.3,  0.7,  {Decays(0.4), Low(0.75), CleanEnds()}},
      {"flare",               0.5,  1.5,  0.4,  0.85, {Decays(0.3), Bright(3000), CleanEnds()}},
      {"bullet_hit",          0.05, 0.4,  0.4,  0.85, {Decays(0.2), Bright(3000), CleanEnds()}},
      {"plane_hit",           0.3,  1.0,  0.6,  0.95, {Decays(0.2), Low(0.5), CleanEnds()}},
      {"water_impact",        0.6,  2.0,  0.5,  0.95, {Decays(0.3), CleanEnds()}},
      {"water_impact_bullet", 0.1,  0.6,  0.3,  0.7,  {Decays(0.2), CleanEnds()}},
  };
  // clang-format on
}

TEST(CombatSoundsTest, EachIsShortLevelledAndShapedLikeWhatItIs) {
  for (const auto& sound : CombatSounds()) {
    const std::string path = std::string("sounds/sfx/") + sound.name;
    SCOPED_TRACE(path);
    auto clip = LoadClip(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_GE(clip->Length(), sound.min_length);
    EXPECT_LE(clip->Length(), sound.max_length);
    const auto x = Signal(*clip);
    const double peak = Peak(x);
    EXPECT_GE(peak, sound.min_peak);
    EXPECT_LE(peak, sound.max_peak);
    for (const auto& shape : sound.shapes) {
      SCOPED_TRACE(shape.name);
      shape.check(x, clip->SampleRate());
    }
  }
}

// Small on disk: phones download the whole game.
TEST(CombatSoundsTest, FilesStaySmall) {
  for (const auto& sound : CombatSounds()) {
    const fs::path file =
        fs::path(KESTREL_ASSET_DIR) / "sounds/sfx" / (std::string(sound.name) + ".ogg");
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LT(fs::file_size(file), 32u * 1024u) << file;
  }
}

void CollectAssetSounds(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_object()) {
    auto it = node.find("asset");
    if (it != node.end() && it->is_string() && it->get<std::string>().rfind("sounds/", 0) == 0) {
      out.insert(it->get<std::string>());
    }
    for (const auto& [key, value] : node.items())
      CollectAssetSounds(value, out);
  } else if (node.is_array()) {
    for (const auto& value : node)
      CollectAssetSounds(value, out);
  }
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// String literals in code that name a sound: "sounds/...", with or without its file extension.
void SoundLiterals(const std::string& text, std::set<std::string>& out) {
  const std::string start = "\"sounds/";
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '_' || text[end] == '/' || text[end] == '.')) {
      ++end;
    }
    if (end == text.size() || text[end] != '"')
      continue;
    std::string path = text.substr(at + 1, end - at - 1);
    for (const char* ext : {".ogg", ".wav"}) {
      if (path.size() > 4 && path.ends_with(ext))
        path.resize(path.size() - 4);
    }
    out.insert(path);
  }
}

// Every sound path named in templates, scenes and code, so that content written later is held to
// the same rule.
std::set<std::string> ReferencedSounds() {
  std::set<std::string> out;
  const fs::path assets = KESTREL_ASSET_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json")
      continue;
    auto json = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << entry.path();
    if (!json.is_discarded())
      CollectAssetSounds(json, out);
  }
  const fs::path sources = assets.parent_path() / "src";
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
      continue;
    SoundLiterals(ReadText(entry.path()), out);
  }
  return out;
}

TEST(CombatSoundsTest, EverySoundTheGameNamesLoads) {
  const auto referenced = ReferencedSounds();
  // The engine, alarm and gun are referenced today; an empty set means the scan broke.
  EXPECT_TRUE(referenced.count("sounds/sfx/engine_player"));
  EXPECT_TRUE(referenced.count("sounds/sfx/gun"));
  for (const auto& path : referenced) {
    auto clip = LoadClip(path);
    ASSERT_TRUE(clip) << path << " is named but does not load";
    EXPECT_GT(clip->Length(), 0.03) << path;
    EXPECT_GT(Peak(Signal(*clip)), 0.05) << path << " is silent";
  }
}

}  // namespace
}  // namespace kestrel
