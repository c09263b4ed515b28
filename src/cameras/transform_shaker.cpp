/*
 * Moves an object about its rest position by smooth noise. OnStart records the rest position and
 * picks the noise seeds, Shake sets the timer and zeroes the strength, and OnFrame grows and then
 * fades the strength and writes the position. OnStart has to run before the first OnFrame, which
 * writes the recorded position even when idle.
 */
#include "cameras/transform_shaker.h"

#include "platform/core/world.h"
#include "platform/math/perlin_noise.h"
#include "platform/math/random.h"

namespace kestrel::game {

namespace {

constexpr float kBuildUpShare = 0.2f;

}  // namespace

void TransformShaker::OnStart() {
  originalPosition = GetObject().GetTransform().LocalPosition();
  noiseSeedX = Random::Default().Range(0.0f, 100.0f);
  noiseSeedY = Random::Default().Range(0.0f, 100.0f);
}

void TransformShaker::Shake(float seconds) {
  shakeAmount = 0.0f;
  shakeSpeed = 0.0f;
  currShakeDuration = seconds;
  initShake_time = static_cast<float>(GetWorld().Time().Time());
  isShaking = true;
}

void TransformShaker::OnFrame() {
  Transform& transform = GetObject().GetTransform();
  if (!isShaking) {
    transform.SetLocalPosition(originalPosition);
    return;
  }
  const float now = static_cast<float>(GetWorld().Time().Time());
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  const float elapsed = now - initShake_time;
  // A NaN duration ends the shake rather than shaking for ever.
  if (!(elapsed < currShakeDuration)) {
    // The last offset stays for this one frame; the next OnFrame takes the idle branch and
    // restores the rest position.
    isShaking = false;
    return;
  }
  // For a 5 second shake the build-up lasts 1 second: the amount passes its 0.08 limit after about
  // 0.32 seconds, while the speed reaches about 0.45.
  if (elapsed < kBuildUpShare * currShakeDuration) {
    if (shakeAmount < 0.08f) {
      shakeAmount += 0.25f * dt;
    }
    if (shakeSpeed < 1.6f) {
      shakeSpeed += 0.45f * dt;
    }
  } else {
    if (shakeAmount > 0.0f) {
      shakeAmount -= 0.05f * dt;
    }
    if (shakeSpeed > 0.0f) {
      shakeSpeed -= 0.1f * dt;
    }
  }
  // Stretches noise from about 0..1 to about -1..1, so the offset swings both ways; separate seeds
  // keep x and y from moving together.
  const float x = 2.0f * PerlinNoise(noiseSeedX, now * shakeSpeed) - 1.0f;
  const float y = 2.0f * PerlinNoise(noiseSeedY, now * shakeSpeed) - 1.0f;
  transform.SetLocalPosition(originalPosition + Vector3(shakeAmount * x, shakeAmount * y, 0.0f));
}

}  // namespace kestrel::game
