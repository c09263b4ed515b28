#pragma once
// ContainerLevelAnim: the player-level bar of a result panel. It shows the level of the profile's
// experience total ("LVL n" and "LVL n+1"), the progress inside the level and the experience
// still needed. Init(xp) runs the bar up from the stored total to the total plus `xp` over
// `animationDuration` seconds of game time, popping both level labels at every frame that crosses
// into a higher level (the run waits while a pop plays), and stores the new total once at the
// end. An award that is cut short (the bar disabled or its scene left) stores its target at
// once, so earned experience is never lost and never counted twice. A second Init while a run
// is going is ignored.
//
// The widgets are named below `container` on the screen's interface (as the flight controls
// name theirs), or bound directly with Attach.

#include <random>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/widget.h"

namespace kestrel {
class UiScreenComponent;
class Label;
class ProgressBar;
}  // namespace kestrel

namespace kestrel::game {

class ContainerLevelAnim : public Component {
 public:
  static constexpr int XP_PER_LEVEL = 10000;
  static constexpr int kDemoAwardMin = 3500;
  static constexpr int kDemoAwardMax = 4500;

  ContainerLevelAnim() = default;
  // A copy names the same widgets and binds to them at its own start.
  ContainerLevelAnim(const ContainerLevelAnim& other);
  ContainerLevelAnim& operator=(const ContainerLevelAnim&) = delete;

  Handle<UiScreenComponent> screen;
  // The bar's container ("Panel_JobComplete/containerLevelAnim") and its parts below it.
  std::string container;
  std::string progressLevel = "progressLevel";
  std::string val_currLevel = "val_currLevel";
  std::string val_nextLevel = "val_nextLevel";
  std::string val_xp_left = "val_xp_left";
  float animationDuration = 1.5f;
  float levelPopScale = 1.3f;
  float levelPopDuration = 0.3f;
  bool autoAddXP = false;
  float xpAddInterval = 2.0f;
  Handle<AudioSource> progressAudio;
  Handle<AudioSource> levelUpAudio;

  // The level of a total (1 for 0..9999), the part of the level done (0..1) and what is left.
  static int CalculateLevelFromXP(int xp);
  static float LevelProgress(int xp);
  static int XpLeft(int xp);

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  // Binds the parts found below `bar` and shows the stored total.
  void Attach(Widget& bar);
  bool Attached() const { return static_cast<bool>(current_level_); }

  void Init(int xpEarned);
  // One frame of `dt` game seconds (OnFrame passes the world's step).
  void Step(float dt);
  // Shows the stored total at once.
  void UpdateUIInstant();

  bool IsAnimating() const { return isAnimating_; }
  // The total the bar shows now.
  int ShownXp() const { return shown_xp_; }
  int LevelUps() const { return level_ups_; }

 private:
  void BindFromScreen();
  void Show(int xp);
  void ApplyPop(float scale);
  void Finish();
  std::string Format(const char* key, int value) const;

  WidgetRef bar_;
  WidgetRef progress_;
  WidgetRef current_level_;
  WidgetRef next_level_;
  WidgetRef xp_left_;
  bool warned_unbound_ = false;
  Vector2 originalLevelScale_ = Vector2::One();
  bool isAnimating_ = false;
  int start_xp_ = 0;
  int target_xp_ = 0;
  float elapsed_ = 0.0f;
  // Seconds into the running label pop; negative while none plays.
  float pop_elapsed_ = -1.0f;
  // The frame after a pop passes before the run goes on.
  bool pause_frame_ = false;
  float xpTimer_ = 0.0f;
  int shown_xp_ = 0;
  int level_ups_ = 0;
  std::uint64_t language_revision_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace kestrel::game
