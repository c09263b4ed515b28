#pragma once
// Weak handles to objects and components. A handle names a slot and the generation the slot had
// when the target was made; once the target is destroyed the slot's generation moves on, so every
// handle to it reads as empty from then on, even after the slot is reused. Handles are plain
// values: copy them, compare them, keep them across frames; keep raw pointers no longer than the
// frame in which a handle handed them out. Main thread only.

#include <compare>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace kestrel {

class Object;
class Component;

// The identity behind a handle: slot index and generation. Zero generation means empty.
struct HandleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  // One number per identity, never reused (a routine owner id, a map key).
  std::uint64_t Packed() const { return (std::uint64_t{index} << 32) | generation; }
  static HandleId FromPacked(std::uint64_t packed) {
    return {static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed)};
  }
  friend bool operator==(HandleId, HandleId) = default;
  friend auto operator<=>(HandleId, HandleId) = default;
};

namespace handle_detail {

struct Slot {
  void* target = nullptr;
  std::uint32_t generation = 1;
  bool is_object = false;
};

// The one slot table; slots are reused through a free list, generations only grow.
class Table {
 public:
  static HandleId Allocate(void* target, bool is_object);
  // Ends the identity: every handle to it reads empty from now on.
  static void Release(HandleId id);

  static void* Lookup(HandleId id, bool is_object) {
    if (id.index >= slots_.size()) {
      return nullptr;
    }
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation && slot.is_object == is_object ? slot.target : nullptr;
  }

 private:
  static inline std::vector<Slot> slots_;
  static inline std::vector<std::uint32_t> free_;
};

}  // namespace handle_detail

// The identity of a live object or component (empty for null); defined with those types.
HandleId IdOf(const Object* object);
HandleId IdOf(const Component* component);

// T is Object or a type derived from Component.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(const T* target) : id_(target ? IdOf(target) : HandleId{}) {}
  // A handle to a derived component converts to a handle to its base.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : id_(other.Id()) {}

  // The target, or nullptr once it has been destroyed.
  T* Get() const {
    if constexpr (std::is_same_v<T, Object>) {
      return static_cast<Object*>(handle_detail::Table::Lookup(id_, true));
    } else {
      return static_cast<T*>(static_cast<Component*>(handle_detail::Table::Lookup(id_, false)));
    }
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { id_ = {}; }

  // A handle for a known identity; the caller vouches that it names a T.
  static Handle FromId(HandleId id) {
    Handle handle;
    handle.id_ = id;
    return handle;
  }
  HandleId Id() const { return id_; }
  // For the field visitor, which points copied references at the copies of their targets.
  HandleId& MutableId() { return id_; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
  friend auto operator<=>(const Handle& a, const Handle& b) { return a.id_ <=> b.id_; }

 private:
  HandleId id_;
};

using ObjectHandle = Handle<Object>;

}  // namespace kestrel

// Handles as keys of unordered containers.
template <typename T>
struct std::hash<kestrel::Handle<T>> {
  size_t operator()(const kestrel::Handle<T>& handle) const noexcept {
    return std::hash<std::uint64_t>{}(handle.Id().Packed());
  }
};
