/*
 * Animates a player-level bar from the stored experience total to a target total and writes that
 * target back to Settings. Init fixes start and target; Step, called from OnFrame, advances the
 * run, and Show turns the interpolated total into a bar value and label texts. Crossing into a
 * higher level hands the next frames to the label pop, while the run's own clock stands still.
 * Finish is the one place here that stores a total, and both the normal end and OnDisable go
 * through it.
 */
#include "ui/flight/container_level_anim.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "aircraft/control_widget.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/time/game_time.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/ui_root.h"

namespace kestrel::game {
namespace {

// A non-finite value becomes 0, because std::clamp would pass a NaN straight through to the bar
// and the scales.
float Clamp01(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

float SafeStep(float dt) {
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// FindChild is tried with the whole path before the wider FindDescendant search. An empty path
// gives null, which leaves that part unbound.
Widget* Part(Widget& bar, const std::string& path) {
  if (path.empty()) {
    return nullptr;
  }
  if (Widget* found = bar.FindChild(path)) {
    return found;
  }
  return bar.FindDescendant(path);
}

}  // namespace

// Only the settings are copied. The run state, timers and widget references keep their defaults,
// so a copy made during a run starts idle and does not store the same award a second time.
ContainerLevelAnim::ContainerLevelAnim(const ContainerLevelAnim& other)
    : Component(other),
      screen(other.screen),
      container(other.container),
      progressLevel(other.progressLevel),
      val_currLevel(other.val_currLevel),
      val_nextLevel(other.val_nextLevel),
      val_xp_left(other.val_xp_left),
      animationDuration(other.animationDuration),
      levelPopScale(other.levelPopScale),
      levelPopDuration(other.levelPopDuration),
      autoAddXP(other.autoAddXP),
      xpAddInterval(other.xpAddInterval),
      progressAudio(other.progressAudio),
      levelUpAudio(other.levelUpAudio) {}

// Negative totals count as 0. For example 9999 / 10000 + 1 is level 1 and 10000 / 10000 + 1 is
// level 2.
int ContainerLevelAnim::CalculateLevelFromXP(int xp) {
  return std::max(xp, 0) / XP_PER_LEVEL + 1;
}

// For 12500 the level is 2, so 12500 - 10000 = 2500 is done and the result is 0.25. A total
// exactly on a boundary gives 0, not 1.
float ContainerLevelAnim::LevelProgress(int xp) {
  const int level = CalculateLevelFromXP(xp);
  const int done = std::max(xp, 0) - (level - 1) * XP_PER_LEVEL;
  return static_cast<float>(done) / static_cast<float>(XP_PER_LEVEL);
}

int ContainerLevelAnim::XpLeft(int xp) {
  return CalculateLevelFromXP(xp) * XP_PER_LEVEL - std::max(xp, 0);
}

void ContainerLevelAnim::OnStart() {
  if (!Attached()) {
    BindFromScreen();
  }
}

void ContainerLevelAnim::OnFrame() {
  if (!Attached()) {
    BindFromScreen();
  }
  // A changed language revision redraws the total on show, so the labels change wording even when
  // no run is going. Show records the new revision, which ends the redrawing.
  if (const Widget* bar = bar_.Get()) {
    const UiRoot* root = bar->Root();
    const Localization* texts = root != nullptr ? root->GetLocalization() : nullptr;
    if (texts != nullptr && texts->Revision() != language_revision_) {
      Show(shown_xp_);
    }
  }
  Step(static_cast<float>(Time::Current().DeltaTime()));
}

void ContainerLevelAnim::OnDisable() {
  if (isAnimating_) {
    Finish();
  }
}

// Called again from OnFrame until the level label is bound, so the interface may be built later
// than this component. The warning waits for a built screen and is logged once.
void ContainerLevelAnim::BindFromScreen() {
  if (container.empty()) {
    return;
  }
  if (Widget* bar = FindScreenWidget(screen, container)) {
    Attach(*bar);
  } else if (ScreenBuilt(screen) && !warned_unbound_) {
    warned_unbound_ = true;
    Log::Warning("[ContainerLevelAnim] the interface has no widget \"{0}\"", container);
  }
}

void ContainerLevelAnim::Attach(Widget& bar) {
  bar_ = bar.Ref();
  progress_ = WidgetRef(Part(bar, progressLevel));
  current_level_ = WidgetRef(Part(bar, val_currLevel));
  next_level_ = WidgetRef(Part(bar, val_nextLevel));
  xp_left_ = WidgetRef(Part(bar, val_xp_left));
  // The rest scale is read from the current-level label and later serves both labels, so it has to
  // be taken before a pop alters it.
  if (const Widget* label = current_level_.Get()) {
    originalLevelScale_ = label->Scale();
  } else {
    Log::Warning("[ContainerLevelAnim] \"{0}\" has no level label \"{1}\"", bar.Name(),
                 val_currLevel);
  }
  // During a run the stored total is still the old one, so a late binding shows the run's present
  // value instead.
  if (isAnimating_) {
    Show(shown_xp_);
  } else {
    UpdateUIInstant();
  }
}

void ContainerLevelAnim::Init(int xpEarned) {
  if (isAnimating_) {
    return;
  }
  start_xp_ = Settings::GetTotalXP();
  // The sum is made in 64 bits and clamped to 0..INT_MAX, so a large award cannot wrap around and
  // a negative one cannot go below zero.
  const std::int64_t target = static_cast<std::int64_t>(start_xp_) + xpEarned;
  target_xp_ = static_cast<int>(std::clamp<std::int64_t>(target, 0, INT_MAX));
  isAnimating_ = true;
  elapsed_ = 0.0f;
  pop_elapsed_ = -1.0f;
  pause_frame_ = false;
  if (AudioSource* sound = progressAudio.Get()) {
    sound->SetLoop(true);
    sound->Play();
  }
}

void ContainerLevelAnim::Step(float dt) {
  dt = SafeStep(dt);
  if (!isAnimating_) {
    // The timer counts only while no run is going, so xpAddInterval is the gap between the end of
    // one run and the start of the next.
    if (autoAddXP) {
      xpTimer_ += dt;
      if (xpTimer_ >= xpAddInterval) {
        xpTimer_ = 0.0f;
        Init(std::uniform_int_distribution<int>(kDemoAwardMin, kDemoAwardMax)(random_));
      }
    }
    return;
  }
  if (pop_elapsed_ >= 0.0f) {
    if (pop_elapsed_ < levelPopDuration) {
      pop_elapsed_ += dt;
      const float a = levelPopDuration > 0.0f ? Clamp01(pop_elapsed_ / levelPopDuration) : 1.0f;
      // A triangle: with a 0.3 s pop, 0.075 s gives a = 0.25 and up = 0.5, 0.15 s gives the peak
      // of 1, and 0.225 s is back at 0.5.
      ApplyPop(a < 0.5f ? 2.0f * a : 1.0f - (a - 0.5f) * 2.0f);
      return;
    }
    // The pop is over: the labels rest, the bar starts the new level empty, and the run goes on
    // from the next frame.
    pop_elapsed_ = -1.0f;
    ApplyPop(0.0f);
    if (auto* bar = progress_.As<ProgressBar>()) {
      bar->SetValue(0.0f);
    }
    return;
  }
  // Tested before advancing, so the frame that reaches the target is shown, and its pop played,
  // before Finish runs. The negated form also ends the run when the duration is not a number.
  if (!(elapsed_ < animationDuration)) {
    Finish();
    return;
  }
  elapsed_ += dt;
  // Total at a given moment of the run, with the span in double to stay exact for large totals.
  // From 9000 to 13000 over 1.5 s, 0.75 s gives t = 0.5 and 11000.
  const auto at = [this](float seconds) {
    const float t = animationDuration > 0.0f ? Clamp01(seconds / animationDuration) : 1.0f;
    const double span = static_cast<double>(target_xp_) - start_xp_;
    return static_cast<int>(start_xp_ + span * t);
  };
  const int xp = at(elapsed_);
  Show(xp);
  if (CalculateLevelFromXP(xp) > CalculateLevelFromXP(at(elapsed_ - dt))) {
    ++level_ups_;
    if (AudioSource* sound = levelUpAudio.Get()) {
      sound->Play();
    }
    pop_elapsed_ = 0.0f;
    // elapsed_ is left alone from here until the pop ends. The nested call takes the pop branch,
    // so the pop begins in the frame that crossed the level.
    Step(dt);
  }
}

void ContainerLevelAnim::ApplyPop(float up) {
  const float rest = originalLevelScale_.x;
  // With a rest scale of 1 and levelPopScale 1.3, up = 0.5 gives 1.15. At up = 0 the saved vector
  // is used as it was, which keeps a rest scale whose x and y differ.
  const float scale = rest + (levelPopScale - rest) * up;
  const Vector2 shown = up > 0.0f ? Vector2{scale, scale} : originalLevelScale_;
  for (const WidgetRef& label : {current_level_, next_level_}) {
    if (Widget* widget = label.Get()) {
      widget->SetScale(shown);
    }
  }
}

void ContainerLevelAnim::Finish() {
  // Stored first, because UpdateUIInstant below reads the total back from Settings.
  Settings::SetTotalXP(target_xp_);
  if (AudioSource* sound = progressAudio.Get()) {
    sound->Stop();
  }
  isAnimating_ = false;
  pop_elapsed_ = -1.0f;
  ApplyPop(0.0f);
  UpdateUIInstant();
}

void ContainerLevelAnim::UpdateUIInstant() {
  Show(Settings::GetTotalXP());
}

std::string ContainerLevelAnim::Format(const char* key, int value) const {
  const std::string number = std::to_string(value);
  const Widget* bar = bar_.Get();
  const UiRoot* root = bar != nullptr ? bar->Root() : nullptr;
  const Localization* texts = root != nullptr ? root->GetLocalization() : nullptr;
  std::string pattern = texts != nullptr && texts->Has(key) ? texts->Get(key) : std::string();
  // A pattern that is missing or lacks the "{0}" slot takes the built-in wording, so the number is
  // shown in either case.
  const size_t slot = pattern.find("{0}");
  if (slot == std::string::npos) {
    // No table: the English wording.
    return std::string(key) == "xp_level" ? "LVL " + number : number + " XP";
  }
  return pattern.replace(slot, 3, number);
}

void ContainerLevelAnim::Show(int xp) {
  shown_xp_ = xp;
  const Widget* bar = bar_.Get();
  const UiRoot* root = bar != nullptr ? bar->Root() : nullptr;
  if (const Localization* texts = root != nullptr ? root->GetLocalization() : nullptr) {
    language_revision_ = texts->Revision();
  }
  const int level = CalculateLevelFromXP(xp);
  if (auto* progress = progress_.As<ProgressBar>()) {
    progress->SetValue(LevelProgress(xp));
  }
  if (auto* label = current_level_.As<Label>()) {
    label->SetText(Format("xp_level", level));
  }
  if (auto* label = next_level_.As<Label>()) {
    label->SetText(Format("xp_level", level + 1));
  }
  if (auto* label = xp_left_.As<Label>()) {
    label->SetText(Format("xp_left", XpLeft(xp)));
  }
}

}  // namespace kestrel::game
