/*
 * Delivers application events to callbacks held in one process-wide list per event. Subscribe puts
 * a shared listener record both in the list and in the token it returns, and Raise calls the
 * records from a snapshot of the list. Resetting a token marks its record and takes it off the
 * list, so a delivery already under way notices the mark although its snapshot still holds the
 * record.
 */
#include "platform/device/app_events.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "platform/core/log.h"

namespace kestrel {

struct AppEventSubscription::Listener {
  AppEvent event;
  std::function<void()> callback;
  bool subscribed = true;
};

namespace {

// Has to match the number of AppEvent values, since their numeric values index the array: kQuit is
// 2, so three lists are needed.
constexpr size_t kEventCount = 3;

const char* EventName(AppEvent event) {
  switch (event) {
    case AppEvent::kBackground:
      return "background";
    case AppEvent::kForeground:
      return "foreground";
    case AppEvent::kQuit:
      return "quit";
  }
  return "?";
}

using ListenerList = std::vector<std::shared_ptr<AppEventSubscription::Listener>>;

// Never destroyed, so that a token held by a static object can still unsubscribe at exit.
std::array<ListenerList, kEventCount>& Lists() {
  static auto* lists = new std::array<ListenerList, kEventCount>();
  return *lists;
}

ListenerList& ListFor(AppEvent event) {
  return Lists()[static_cast<size_t>(event)];
}

}  // namespace

AppEventSubscription& AppEventSubscription::operator=(AppEventSubscription&& other) noexcept {
  if (this != &other) {
    // The old subscription must leave its list first. Overwriting the pointer alone would drop
    // only the token's reference; the list's own would keep the callback being called.
    Reset();
    listener_ = std::move(other.listener_);
  }
  return *this;
}

void AppEventSubscription::Reset() {
  if (!listener_) {
    return;
  }
  // Erasing from the list does not reach a snapshot held by a running Raise, but this mark does:
  // if A's callback resets B's token before B's turn, B is skipped.
  listener_->subscribed = false;
  ListenerList& list = ListFor(listener_->event);
  list.erase(std::remove(list.begin(), list.end(), listener_), list.end());
  listener_.reset();
}

bool AppEventSubscription::Active() const {
  return listener_ != nullptr;
}

AppEventSubscription AppEvents::Subscribe(AppEvent event, std::function<void()> callback) {
  if (!callback) {
    Log::Warning("[Device] Empty listener for the {0} event ignored", EventName(event));
    return AppEventSubscription();
  }
  auto listener = std::make_shared<AppEventSubscription::Listener>(
      AppEventSubscription::Listener{event, std::move(callback), true});
  ListFor(event).push_back(listener);
  return AppEventSubscription(std::move(listener));
}

void AppEvents::Raise(AppEvent event) {
  // A copy: callbacks may subscribe and unsubscribe while we go. Each copy also keeps its
  // listener's callback alive while it runs, even if that callback destroys its own token.
  const ListenerList snapshot = ListFor(event);
  for (const auto& listener : snapshot) {
    if (!listener->subscribed) {
      continue;
    }
    try {
      listener->callback();
    } catch (const std::exception& e) {
      Log::Error("[Device] A {0} event listener failed: {1}", EventName(event), e.what());
    } catch (...) {
      Log::Error("[Device] A {0} event listener failed", EventName(event));
    }
  }
}

size_t AppEvents::ListenerCount(AppEvent event) {
  return ListFor(event).size();
}

}  // namespace kestrel
