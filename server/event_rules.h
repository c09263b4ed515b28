#pragma once
// Per-event-code checks the region server applies before relaying: which payload element must be
// the sender's own actor number, which codes only the master client may raise, which go to exactly
// one other member, and how many per second one sender may raise. Codes without a rule are relayed
// after the generic checks (membership, size, targets) only.

#include <array>
#include <cstdint>
#include <optional>

namespace kestrel::rooms {

struct EventRule {
  // Index of the payload element that must equal the sender's actor number; -1 for none.
  int actor_index = -1;
  bool master_only = false;
  // Target list of exactly one member who is not the sender.
  bool single_other_target = false;
  // 0 leaves the code to the session's general message rate.
  double max_per_second = 0.0;
};

class EventRules {
 public:
  // The battle protocol of the game.
  static EventRules Battle();
  static EventRules None() { return EventRules(); }

  void Set(uint8_t code, const EventRule& rule) { rules_[code] = rule; }
  const EventRule* Find(uint8_t code) const { return rules_[code] ? &*rules_[code] : nullptr; }

 private:
  std::array<std::optional<EventRule>, 256> rules_;
};

}  // namespace kestrel::rooms
