/*
 * Works on lists owned by the MainGameplay component of the same object and keeps no state itself.
 * The controller is looked up at each call, and without it calls do nothing or return an empty
 * span.
 */
#include "gameplay/gameplay_missiles.h"

#include <algorithm>

#include "gameplay/main_gameplay.h"

namespace kestrel::game {

namespace {

void DropGone(std::vector<Handle<TrackedMissile>>& list) {
  std::erase_if(list, [](const Handle<TrackedMissile>& entry) { return !entry; });
}

}  // namespace

void GameplayMissiles::AddEnemyMissile(Handle<TrackedMissile> missile) {
  MainGameplay* main = GetObject().GetComponent<MainGameplay>();
  if (main == nullptr || !missile) {
    return;
  }
  DropGone(main->enemy_missiles);
  // Compares the live objects behind the handles, so adding the same missile twice leaves one
  // entry.
  const bool listed = std::any_of(
      main->enemy_missiles.begin(), main->enemy_missiles.end(),
      [&](const Handle<TrackedMissile>& entry) { return entry.Get() == missile.Get(); });
  if (!listed) {
    main->enemy_missiles.push_back(missile);
  }
}

void GameplayMissiles::RemoveEnemyMissile(const TrackedMissile& missile) {
  MainGameplay* main = GetObject().GetComponent<MainGameplay>();
  if (main == nullptr) {
    return;
  }
  std::erase_if(main->enemy_missiles, [&](const Handle<TrackedMissile>& entry) {
    return !entry || entry.Get() == &missile;
  });
}

std::span<const ObjectHandle> GameplayMissiles::WaveEnemies() const {
  const MainGameplay* main = GetObject().GetComponent<MainGameplay>();
  const Level* wave = main != nullptr ? main->level.Get() : nullptr;
  // The span views the wave's own vector: do not keep it past a change to that list or the end of
  // the Level.
  return wave != nullptr ? std::span<const ObjectHandle>(wave->enemies)
                         : std::span<const ObjectHandle>();
}

void GameplayMissiles::PlayTargetLocked() {
  const MainGameplay* main = GetObject().GetComponent<MainGameplay>();
  if (AudioSource* tone = main != nullptr ? main->audio_target_locked.Get() : nullptr) {
    tone->PlayOneShot(tone->clip);
  }
}

}  // namespace kestrel::game
