/*
 * Hands out copies of templates and takes them back for reuse. Each template has an entry with two
 * lists of weak handles, waiting and spawned: Spawn takes the last waiting copy or has the World
 * make one, and Despawn deactivates a copy, parks it under the root and lists it as waiting.
 * Handles can go dead between calls, so both lists are pruned before a waiting handle is used.
 */
#include "platform/core/pools.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

Pool& Pools::Get(std::string_view name) {
  auto it = pools_.find(name);
  if (it == pools_.end()) {
    it =
        pools_.emplace(std::string(name), std::make_unique<Pool>(*world_, std::string(name))).first;
  }
  return *it->second;
}

bool Pools::Exists(std::string_view name) const {
  return pools_.find(name) != pools_.end();
}

void Pool::Prune(Entry& entry) const {
  auto gone = [](const Handle<Object>& handle) {
    const Object* object = handle.Get();
    return object == nullptr || object->IsDestroying();
  };
  std::erase_if(entry.waiting, gone);
  std::erase_if(entry.spawned, gone);
}

Pool::Entry& Pool::EntryFor(const Object& template_root) {
  const Handle<Object> source = template_root.Handle();
  for (auto& entry : entries_) {
    if (entry->source == source) {
      return *entry;
    }
  }
  auto entry = std::make_unique<Entry>();
  entry->source = source;
  entry->name = template_root.Name();
  entries_.push_back(std::move(entry));
  // Entries are held by pointer, so a reference to one stays valid when entries_ grows.
  return *entries_.back();
}

void Pool::AddTemplate(const Object& template_root) {
  EntryFor(template_root);
}

void Pool::SetCap(const Object& template_root, size_t cap) {
  EntryFor(template_root).cap = cap;
}

void Pool::SetRoot(Object* root) {
  root_ = Handle<Object>(root);
  for (auto& entry : entries_) {
    // Drops dead handles first, because the loop below uses Get() without a null check.
    Prune(*entry);
    for (const auto& handle : entry->waiting) {
      handle.Get()->SetParent(root, true);
    }
  }
}

Object* Pool::Spawn(std::string_view template_name, Vector3 position, const Quaternion& rotation) {
  for (auto& entry : entries_) {
    if (entry->name == template_name) {
      // An entry whose template is gone is passed over, so a later one with the same name can
      // still serve.
      if (const Object* source = entry->source.Get()) {
        return Spawn(source, position, rotation);
      }
    }
  }
  Log::Error("[Pool] {0}: no template named \"{1}\"", name_, template_name);
  return nullptr;
}

Object* Pool::Spawn(const Object* template_root, Vector3 position, const Quaternion& rotation) {
  if (template_root == nullptr) {
    Log::Error("[Pool] {0}: spawn without a template", name_);
    return nullptr;
  }
  Entry& entry = EntryFor(*template_root);
  Prune(entry);
  Object* object = nullptr;
  if (!entry.waiting.empty()) {
    object = entry.waiting.back().Get();
    // Taken off the list before activation, so a Spawn made from OnEnable cannot get the same
    // object. The pose is set first, so OnEnable already sees the new place.
    entry.waiting.pop_back();
    object->GetTransform().SetPose(position, rotation);
    object->SetActive(true);
  } else {
    // No copies are waiting here, so the spawned list alone is measured against the cap: with a
    // cap of 2 and two out, the next request gives nullptr.
    if (entry.spawned.size() >= entry.cap) {
      if (!entry.cap_logged) {
        entry.cap_logged = true;
        Log::Warning("[Pool] {0}: cap of {1} reached for \"{2}\"", name_, entry.cap, entry.name);
      }
      return nullptr;
    }
    object = world_->Instantiate(template_root, position, rotation, root_.Get());
    if (object == nullptr) {
      return nullptr;
    }
    object->SetActive(true);
  }
  entry.spawned.push_back(object->Handle());
  return object;
}

bool Pool::Despawn(Object* object) {
  if (object == nullptr) {
    return false;
  }
  const Handle<Object> handle = object->Handle();
  for (auto& entry : entries_) {
    auto it = std::find(entry->spawned.begin(), entry->spawned.end(), handle);
    if (it == entry->spawned.end()) {
      continue;
    }
    // Removed before OnDisable can run, so a nested Despawn of this object finds nothing and
    // returns false.
    entry->spawned.erase(it);
    if (object->IsDestroying()) {
      return true;
    }
    object->SetActive(false);
    object->SetParent(root_.Get(), true);
    // Listed only once it is inactive and parked, so a Spawn made from OnDisable cannot hand it
    // out halfway.
    entry->waiting.push_back(handle);
    entry->cap_logged = false;
    return true;
  }
  return false;
}

void Pool::DespawnAll() {
  for (auto& entry : entries_) {
    // Despawning may run OnDisable code that spawns or despawns again, so take the list first.
    const std::vector<Handle<Object>> out = entry->spawned;
    for (const Handle<Object>& object : out) {
      if (Object* live = object.Get()) {
        // Returns false and changes nothing for an object that an earlier callback has already
        // despawned.
        Despawn(live);
      }
    }
    Prune(*entry);
  }
}

bool Pool::IsSpawned(const Object* object) const {
  if (object == nullptr) {
    return false;
  }
  const Handle<Object> handle = object->Handle();
  for (const auto& entry : entries_) {
    if (std::find(entry->spawned.begin(), entry->spawned.end(), handle) != entry->spawned.end()) {
      return true;
    }
  }
  return false;
}

size_t Pool::SpawnedCount() const {
  size_t count = 0;
  for (const auto& entry : entries_) {
    for (const auto& handle : entry->spawned) {
      // Nothing is pruned here, so dead handles are left out of the count, but an object being
      // destroyed counts while its handle still resolves.
      count += handle.Get() != nullptr ? 1 : 0;
    }
  }
  return count;
}

size_t Pool::WaitingCount() const {
  size_t count = 0;
  for (const auto& entry : entries_) {
    for (const auto& handle : entry->waiting) {
      count += handle.Get() != nullptr ? 1 : 0;
    }
  }
  return count;
}

}  // namespace kestrel
