/*
 * Opens a graphics device and draws a generated scene in a loop until the frame count is reached
 * or the user quits. Each pass pumps the input first, which moves the orbit; the orbit's distance
 * then sets the engine's pitch, and its view is what the renderer draws. Input is a local
 * published as the current one for the length of the loop, so it must be withdrawn before the
 * function returns.
 */
#include "app/demo_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "graphics/showcase_scene.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input_source.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/scene/resources.h"

namespace kestrel::app {
namespace {

// The camera circles the focus: yaw about y, pitch down positive, at a distance.
struct Orbit {
  float yaw = -35.0f;
  float pitch = 10.0f;
  float distance = 30.0f;

  void Update(const Input& input, float dt) {
    // Mouse movement and the touch with id 0 add up in one drag; other fingers have no effect.
    Vector2 drag;
    if (input.GetMouseButton(MouseButton::kLeft)) {
      drag += input.MouseDelta();
    }
    for (const Touch& touch : input.Touches()) {
      if (touch.id == 0) {
        drag += touch.delta;
      }
    }
    // A drag turns by 0.3 degrees a pixel, so 100 pixels give 30 degrees. It is not scaled by dt
    // because the movement already belongs to this frame, unlike the held keys below, which turn
    // 90 degrees a second.
    yaw += drag.x * 0.3f;
    pitch -= drag.y * 0.3f;
    const float turn = 90.0f * dt;
    yaw += (input.GetKey(Key::kD) || input.GetKey(Key::kRight) ? turn : 0.0f) -
           (input.GetKey(Key::kA) || input.GetKey(Key::kLeft) ? turn : 0.0f);
    pitch += (input.GetKey(Key::kW) || input.GetKey(Key::kUp) ? turn : 0.0f) -
             (input.GetKey(Key::kS) || input.GetKey(Key::kDown) ? turn : 0.0f);
    const float zoom =
        (input.GetKey(Key::kE) ? 1.0f : 0.0f) - (input.GetKey(Key::kQ) ? 1.0f : 0.0f);
    // Zoom multiplies the distance: holding E for a second halves it, holding Q doubles it, and a
    // scroll of 1 scales it by about 0.93. As the exponents of successive frames add up, the
    // result does not depend on the frame rate.
    distance *= std::pow(0.5f, zoom * dt + input.MouseScrollDelta().y * 0.1f);
    // Stopping short of 90 degrees keeps the view from tipping over the top.
    pitch = std::clamp(pitch, -80.0f, 80.0f);
    distance = std::clamp(distance, 12.0f, 400.0f);
  }

  CameraView View(Vector3 focus) const {
    CameraView view;
    view.rotation = Quaternion::Euler(pitch, yaw, 0.0f);
    // Backs away from the focus along the view direction, which keeps the focus in the centre at
    // any angle.
    view.position = focus - view.rotation * Vector3(0.0f, 0.0f, distance);
    view.field_of_view = 55.0f;
    view.near_clip = 0.5f;
    view.far_clip = 2600.0f;
    return view;
  }
};

// The jet's engine loop, its pitch rising as the camera closes in; G fires a gun burst and M a
// missile. Sounds that are missing from the content are simply not played.
class ShowcaseSound {
 public:
  ShowcaseSound() : device_(AudioDevice::Current()) {
    engine_ = device_.CreateVoice();
    device_.SetClip(engine_, Resources::Load<AudioClip>("sounds/sfx/engine_player"));
    device_.SetLoop(engine_, true);
    device_.SetGain(engine_, 0.6f);
    device_.Play(engine_);
    gun_ = Resources::Load<AudioClip>("sounds/sfx/gun");
    missile_ = Resources::Load<AudioClip>("sounds/sfx/missile_launch");
  }
  // The voice is owned by this object, which is why copying is deleted: a second copy would
  // destroy the same voice again.
  ~ShowcaseSound() { device_.DestroyVoice(engine_); }
  ShowcaseSound(const ShowcaseSound&) = delete;
  ShowcaseSound& operator=(const ShowcaseSound&) = delete;

  void Update(const Input& input, float distance) {
    // The pitch runs from 0.8 at a distance of 400 up towards 1.3. At 100, for example, it is 0.8
    // + 0.5 * 0.75 = 1.175.
    device_.SetPitch(engine_, 0.8f + 0.5f * (1.0f - std::clamp(distance / 400.0f, 0.0f, 1.0f)));
    if (input.GetKeyDown(Key::kG)) {
      OneShot(gun_);
    }
    if (input.GetKeyDown(Key::kM)) {
      OneShot(missile_);
    }
  }

 private:
  void OneShot(const std::shared_ptr<AudioClip>& clip) {
    if (clip) {
      // A new voice for each shot lets a second press sound over the first.
      VoiceId voice = device_.CreateTransientVoice();
      device_.SetClip(voice, clip);
      device_.Play(voice);
    }
  }

  AudioDevice& device_;
  VoiceId engine_;
  std::shared_ptr<AudioClip> gun_;
  std::shared_ptr<AudioClip> missile_;
};

}  // namespace

int RunDemoView(const DemoViewOptions& options) {
  GraphicsDeviceOptions device_options;
  device_options.backend =
      options.offscreen ? GraphicsBackend::kOffscreen : GraphicsBackend::kWindow;
  device_options.width = options.width;
  device_options.height = options.height;
  device_options.title = "Kestrel";
  std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(device_options);
  if (!device) {
    return 1;
  }
  GlRenderer renderer(*device);
  game::ShowcaseScene scene;
  Input input;
  SdlInputSource source;
  Input::SetCurrent(&input);
  Orbit orbit;
  ShowcaseSound sound;
  // A negative count means no limit, the default in a window. A count of 0 skips the loop, so no
  // picture is written and the result is 0.
  const long frames = options.frames.value_or(options.offscreen ? 1 : -1);
  const Vector3 focus = scene.Focus();
  // The roll is applied to this starting rotation in every frame; applying it to the current one
  // would add the rolls up.
  const Quaternion base_rotation = scene.Jets().empty() ? Quaternion() : scene.Jets()[0].rotation;
  auto last = std::chrono::steady_clock::now();
  double elapsed = 0.0;
  int result = 0;
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    const auto now = std::chrono::steady_clock::now();
    // Offscreen frames are evenly spaced so that a run always produces the same picture.
    const float dt = options.offscreen
                         ? 1.0f / 60.0f
                         : std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    elapsed += dt;
    input.BeginFrame();
    input.SetScreenSize(device->Width(), device->Height());
    source.Pump(input);
    if (input.QuitRequested() || input.GetKeyDown(Key::kEscape)) {
      break;
    }
    orbit.Update(input, dt);
    sound.Update(input, orbit.distance);
    if (!scene.Jets().empty()) {
      // A slow rock of the wings so that the window view is alive.
      const float roll = 6.0f * static_cast<float>(std::sin(elapsed * 0.7));
      scene.Jets()[0].rotation = base_rotation * Quaternion::Euler(0.0f, 0.0f, roll);
    }
    const std::vector<DrawItem> items = scene.Items();
    const CameraView view = orbit.View(focus);
    renderer.RenderCamera(view, items, scene.Settings());
    // True only for a bounded run, so a run without a count, or one that is quit early, writes no
    // screenshot.
    const bool last_frame = frames >= 0 && frame == frames - 1;
    if (last_frame && !options.screenshot.empty()) {
      // Read before Present, since the content of the back buffer is not defined after a swap.
      std::optional<Image> image = renderer.ReadPixels(nullptr);
      if (!image || !WritePng(options.screenshot, *image)) {
        Log::Error("[Demo] Screenshot {0} was not written", options.screenshot);
        result = 1;
      } else {
        Log::Info("[Demo] Wrote {0} ({1}x{2})", options.screenshot, image->width, image->height);
      }
    }
    device->Present();
  }
  // `input` is about to go out of scope, so the global pointer to it must not remain.
  Input::SetCurrent(nullptr);
  return result;
}

}  // namespace kestrel::app
