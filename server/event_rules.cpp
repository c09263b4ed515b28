#include "server/event_rules.h"

namespace kestrel::rooms {

EventRules EventRules::Battle() {
  EventRules rules;
  // Transforms at 10 Hz, with room for jitter.
  rules.Set(1, {.actor_index = 0, .max_per_second = 30});
  rules.Set(2, {.single_other_target = true, .max_per_second = 30});
  rules.Set(100, {.actor_index = 0, .max_per_second = 5});
  rules.Set(101, {.master_only = true, .max_per_second = 250});
  rules.Set(110, {.actor_index = 0, .max_per_second = 10});
  rules.Set(120, {.master_only = true, .max_per_second = 20});
  rules.Set(130, {.max_per_second = 10});
  rules.Set(140, {.actor_index = 0, .max_per_second = 10});
  // Receivers keep one round per sender and 0.1 s; more than that is only load.
  rules.Set(150, {.actor_index = 0, .max_per_second = 20});
  rules.Set(160, {.master_only = true, .max_per_second = 10});
  return rules;
}

}  // namespace kestrel::rooms
