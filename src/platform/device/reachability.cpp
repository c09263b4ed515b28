/*
 * Turns the current network answer into a stored status and calls to the registered listeners.
 * Check and SetAnswer both go through Report, which updates the status, decides whether checking
 * goes on and then notifies. Check reports once as it starts; later reports during the same check
 * come from SetAnswer.
 */
#include "platform/device/reachability.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"

namespace kestrel {

namespace {

constexpr const char* kNetworkSetting = "KESTREL_NETWORK";

}  // namespace

Reachability::Reachability() = default;

Reachability& Reachability::Current() {
  static Reachability checker;
  return checker;
}

// An override wins; otherwise the environment is read afresh on each call. The match is exact and
// case-sensitive, so "Down" or an empty value counts as reachable.
bool Reachability::Answer() const {
  if (has_answer_override_) {
    return answer_override_;
  }
  const char* setting = std::getenv(kNetworkSetting);
  if (setting == nullptr) {
    return true;
  }
  const std::string_view value(setting);
  return value != "down" && value != "offline";
}

void Reachability::Check(bool stop_on_success, bool interrupt_running) {
  if (checking_ && !interrupt_running) {
    return;
  }
  // Set before Report, which may clear it again on success and whose listeners may themselves call
  // Stop or Check.
  checking_ = true;
  stop_on_success_ = stop_on_success;
  Report(Answer() ? NetworkStatus::kReachable : NetworkStatus::kUnreachable, true);
}

void Reachability::Stop() {
  checking_ = false;
}

void Reachability::SetAnswer(bool reachable) {
  has_answer_override_ = true;
  answer_override_ = reachable;
  // With no check running the answer is only stored, and Status keeps its old value until the next
  // Check.
  if (checking_) {
    Report(reachable ? NetworkStatus::kReachable : NetworkStatus::kUnreachable, false);
  }
}

// next_id_ is not rewound, so an id kept from before the reset cannot remove a listener added
// after it.
void Reachability::Reset() {
  listeners_.clear();
  checking_ = false;
  stop_on_success_ = false;
  has_answer_override_ = false;
  answer_override_ = true;
  status_ = NetworkStatus::kUnknown;
}

void Reachability::Report(NetworkStatus status, bool even_when_unchanged) {
  const bool changed = status != status_;
  status_ = status;
  // Done before the listeners run, so one of them can start a new check from its callback without
  // asking to interrupt.
  if (status == NetworkStatus::kReachable && stop_on_success_) {
    checking_ = false;
  }
  if (!changed && !even_when_unchanged) {
    return;
  }
  Log::Info("[Reachability] network {0}",
            status == NetworkStatus::kReachable ? "reachable" : "unreachable");
  // A listener may add or remove listeners; the ones present when the report began hear it,
  // unless removed before their turn.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const Entry& entry : listeners_) {
    ids.push_back(entry.id);
  }
  // Each id is looked up again because a callback may add or remove entries, which would
  // invalidate an iterator kept across calls.
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Entry& entry) { return entry.id == id; });
    if (it == listeners_.end()) {
      continue;
    }
    // A copy: the listener may remove itself while it runs.
    const Listener listener = it->listener;
    if (listener) {
      listener(status);
    }
  }
}

int Reachability::AddStatusListener(Listener listener) {
  const int id = next_id_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Reachability::RemoveStatusListener(int id) {
  std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

}  // namespace kestrel
