#pragma once
// Named pools of reusable objects ("Weapons", "Explosions", "Arrows"), owned by a World. A pool
// copies a template the first time it is asked for one and hands the copy out again after it was
// despawned, with its field values as they were left. Despawning deactivates the object (so
// OnDisable runs and its routines die) and parks it under the pool's root. Despawn is idempotent
// and an object is never handed out twice. Each template's copies are capped; at the cap Spawn
// gives nullptr and logs once until a copy comes back.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

class World;

class Pool {
 public:
  static constexpr size_t kDefaultCap = 64;

  Pool(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // Where despawned objects wait; nullptr leaves them at the top of their scene.
  Object* Root() const { return root_.Get(); }
  // Switching the root moves the waiting objects under the new one.
  void SetRoot(Object* root);
  // Copies of `template_root` in this pool, spawned or waiting, are limited to `cap`.
  void SetCap(const Object& template_root, size_t cap);

  // A copy of `template_root` at the pose, active; nullptr (with a log line) when the template
  // is missing or its cap is reached.
  Object* Spawn(const Object* template_root, Vector3 position, const Quaternion& rotation);
  // By the name of a template spawned here before or registered with AddTemplate.
  Object* Spawn(std::string_view template_name, Vector3 position, const Quaternion& rotation);
  void AddTemplate(const Object& template_root);

  // False (and nothing happens) when the object is not currently spawned from this pool.
  bool Despawn(Object* object);
  // Every object this pool has out comes back, as by Despawn.
  void DespawnAll();
  bool IsSpawned(const Object* object) const;
  size_t SpawnedCount() const;
  size_t WaitingCount() const;

 private:
  struct Entry {
    Handle<Object> source;
    std::string name;
    size_t cap = kDefaultCap;
    std::vector<Handle<Object>> waiting;
    std::vector<Handle<Object>> spawned;
    bool cap_logged = false;
  };

  Entry& EntryFor(const Object& template_root);
  void Prune(Entry& entry) const;

  World* world_;
  std::string name_;
  Handle<Object> root_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

class Pools {
 public:
  explicit Pools(World& world) : world_(&world) {}

  // The pool of that name, made (empty, with no root) on first use.
  Pool& Get(std::string_view name);
  bool Exists(std::string_view name) const;

 private:
  World* world_;
  std::map<std::string, std::unique_ptr<Pool>, std::less<>> pools_;
};

}  // namespace kestrel
