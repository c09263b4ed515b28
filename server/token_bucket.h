#pragma once
// A rate limit of `rate` units per second with bursts up to `burst`, on the caller's clock.

#include <algorithm>

namespace kestrel::rooms {

class TokenBucket {
 public:
  TokenBucket() = default;
  TokenBucket(double rate, double burst, double now)
      : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

  // Takes `cost` units when available; false leaves the bucket unchanged.
  bool Take(double cost, double now) {
    tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    last_ = now;
    if (tokens_ < cost) {
      return false;
    }
    tokens_ -= cost;
    return true;
  }

 private:
  double rate_ = 0.0;
  double burst_ = 0.0;
  double tokens_ = 0.0;
  double last_ = 0.0;
};

}  // namespace kestrel::rooms
