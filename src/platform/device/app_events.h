#pragma once
// The application's life events: going to the background, coming back, and quitting. The window
// or platform layer raises them; any part of the game may listen. A listener lives as long as
// the subscription token Subscribe returns: destroying (or Reset-ing) the token unsubscribes,
// at any time, also from inside a callback of the event being delivered. Listeners run in the
// order they subscribed; one subscribed during a delivery first hears the next event. A listener
// that throws is reported and the others still run. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>

namespace kestrel {

enum class AppEvent { kBackground, kForeground, kQuit };

class AppEventSubscription {
 public:
  AppEventSubscription() = default;
  ~AppEventSubscription() { Reset(); }
  AppEventSubscription(AppEventSubscription&& other) noexcept = default;
  AppEventSubscription& operator=(AppEventSubscription&& other) noexcept;
  AppEventSubscription(const AppEventSubscription&) = delete;
  AppEventSubscription& operator=(const AppEventSubscription&) = delete;

  // Unsubscribes now; harmless on an empty or already reset token.
  void Reset();
  bool Active() const;

  struct Listener;

 private:
  friend class AppEvents;
  explicit AppEventSubscription(std::shared_ptr<Listener> listener)
      : listener_(std::move(listener)) {}

  std::shared_ptr<Listener> listener_;
};

class AppEvents {
 public:
  [[nodiscard]] static AppEventSubscription Subscribe(AppEvent event,
                                                      std::function<void()> callback);
  static void Raise(AppEvent event);
  static void RaiseBackground() { Raise(AppEvent::kBackground); }
  static void RaiseForeground() { Raise(AppEvent::kForeground); }
  static void RaiseQuit() { Raise(AppEvent::kQuit); }

  static size_t ListenerCount(AppEvent event);
};

}  // namespace kestrel
