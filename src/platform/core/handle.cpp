/*
 * Hands out handle slots and retires them, moving a slot's generation on at release so that ids
 * given out earlier no longer match after reuse.
 */
#include "platform/core/handle.h"

namespace kestrel::handle_detail {

HandleId Table::Allocate(void* target, bool is_object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.target = target;
  slot.is_object = is_object;
  return {index, slot.generation};
}

void Table::Release(HandleId id) {
  if (id.index >= slots_.size()) {
    return;
  }
  Slot& slot = slots_[id.index];
  // Also stops a second release of the same id, which would put the index on the free list twice.
  if (slot.generation != id.generation) {
    return;
  }
  slot.target = nullptr;
  // Zero is the empty generation; skip it when the counter wraps.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  free_.push_back(id.index);
}

}  // namespace kestrel::handle_detail
