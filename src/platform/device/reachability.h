#pragma once
// Whether the internet can be reached, as the process's one reachability checker sees it. A check
// is started on request; every change of the answer is reported to the status listeners, in the
// order they were added, on the main thread. A check that does not stop on success goes on
// watching, so a later change (the network dropping, or coming back) is reported too.
//
// The desktop has no system reachability service: its checker's answer is the environment
// setting KESTREL_NETWORK ("down" or "offline" reads unreachable, anything else reachable), which
// a test or a developer can replace with SetAnswer. Listeners may add or remove listeners,
// themselves included, from inside a report. Main thread only.

#include <functional>
#include <vector>

namespace kestrel {

enum class NetworkStatus { kUnknown, kReachable, kUnreachable };

class Reachability {
 public:
  using Listener = std::function<void(NetworkStatus)>;

  // The process's checker.
  static Reachability& Current();

  // Starts a check. With `stop_on_success` the checker stops watching once the network is
  // reached; with `interrupt_running` a running check is dropped and this one starts afresh
  // (its first answer is reported even when it matches the last one).
  void Check(bool stop_on_success, bool interrupt_running);
  // Stops watching; the last answer stays readable.
  void Stop();
  bool Checking() const { return checking_; }
  NetworkStatus Status() const { return status_; }

  // The desktop checker's answer from now on; reported at once while a check runs.
  void SetAnswer(bool reachable);
  // Back to the environment setting, no check running, no answer yet, no listeners: a fresh
  // process (for tests).
  void Reset();

  // A listener id for RemoveStatusListener; ids are never reused.
  int AddStatusListener(Listener listener);
  // Harmless for an id that is gone or was never given.
  void RemoveStatusListener(int id);
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  Reachability();
  // The answer the desktop checker gives now.
  bool Answer() const;
  void Report(NetworkStatus status, bool even_when_unchanged);

  struct Entry {
    int id = 0;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
  bool checking_ = false;
  bool stop_on_success_ = false;
  bool has_answer_override_ = false;
  bool answer_override_ = true;
  NetworkStatus status_ = NetworkStatus::kUnknown;
};

}  // namespace kestrel
