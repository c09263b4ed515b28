#pragma once
// A list of callbacks a widget fires (click, press, hover, drag, value changed...). Listeners may
// add or remove listeners, or destroy widgets, while it fires: it calls a snapshot.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kestrel {

using UiListenerId = std::uint64_t;

template <typename... Args>
class UiEvent {
 public:
  UiListenerId Add(std::function<void(Args...)> listener) {
    const UiListenerId id = next_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void Remove(UiListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    if (listeners_.empty()) {
      return;
    }
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
      if (entry.second) {
        entry.second(args...);
      }
    }
  }

 private:
  std::vector<std::pair<UiListenerId, std::function<void(Args...)>>> listeners_;
  UiListenerId next_id_ = 1;
};

}  // namespace kestrel
