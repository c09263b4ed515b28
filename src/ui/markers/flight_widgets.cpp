/*
 * Moves the crosshair, horizon, compass and top bar slot by reading flight state and writing it
 * into widgets looked up by path on each use. The crosshair and horizon ease toward a target and
 * carry their state between frames, in the widget's own position and in the roll and pitch fields.
 * The compass and slot write their values directly. The horizon and compass also wait for
 * PlayState::global_go.
 */
#include "ui/markers/flight_widgets.h"

#include <algorithm>
#include <cmath>

#include "core/play_state.h"
#include "platform/core/world.h"
#include "platform/math/vector.h"
#include "platform/ui/sprite.h"
#include "ui/markers/marker_math.h"
#include "ui/markers/player_plane.h"

namespace kestrel::game {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// NaN and infinity become 0. A bad reading would otherwise persist in values that feed the next
// frame, such as pitch or the crosshair's position.
float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void CrosshairUI::OnStart() {
  if (!flightController) {
    flightController = GetWorld().FindComponent<FlightController>();
  }
}

void CrosshairUI::OnFrame() {
  Drift(static_cast<float>(GetWorld().Time().DeltaTime()));
}

void CrosshairUI::Drift(float dt) {
  if (!flightController) {
    flightController = GetWorld().FindComponent<FlightController>();
  }
  const FlightController* flight = flightController.Get();
  Widget* aim = access_.Find(*this, screen, crosshair);
  if (flight == nullptr || aim == nullptr) {
    return;
  }
  const float rate = Vector2(horizontalMoveSpeed, verticalMoveSpeed).Length();
  // The fraction covered grows with frame time, and the clamp stops a long frame from
  // overshooting. With both speeds at 1 the rate is about 1.41, so 0.02 s moves about 2.8% of the
  // way, and 1 s is cut to exactly the target.
  const float t = std::clamp(Finite(dt * rate), 0.0f, 1.0f);
  const Vector2 from = aim->LocalPosition();
  const Vector2 to{Finite(flight->GetRollInput()) * horizontalMoveAmount,
                   Finite(flight->GetPitchInput()) * verticalMoveAmount};
  aim->SetLocalPosition(from + (to - from) * t);
}

void HorizonLevel::OnFrame() {
  if (!PlayState::global_go) {
    return;
  }
  if (!planeTransform) {
    if (Object* plane = PlayerPlane(*this, main)) {
      // The handle is kept, so the lookup runs again only once it is empty.
      planeTransform = plane->Handle();
    }
  }
  if (const Object* plane = planeTransform.Get()) {
    Follow(*plane);
  }
}

void HorizonLevel::Follow(const Object& plane) {
  const Transform& pose = plane.GetTransform();
  const float roll_target = SignedAngleAbout(pose.Up(), Vector3::Up(), pose.Forward()) + rollOffset;
  roll = FilterAngle(roll, roll_target, rollFilterFactor);
  const float pitch_target =
      SignedAngleAbout(pose.Forward(), Vector3::Forward(), pose.Right()) + pitchOffset;
  // Moves a fixed share of the gap per call, regardless of frame time. With a factor of 0.125 and
  // a target of 8, pitch goes from 0 to 1, then to 1.875.
  pitch =
      Finite(pitch + (Finite(pitch_target) - pitch) * std::clamp(pitchFilterFactor, 0.0f, 1.0f));
  if (Widget* turned = access_.Find(*this, screen, horizonUI)) {
    turned->SetRotation(rollAmplitude * roll);
  }
  if (Widget* line = access_.Find(*this, screen, horizonLine)) {
    const float radians = roll * kDegreesToRadians;
    // This is the upward offset (0, pitch) turned by the roll. With an amplitude of 1 and a pitch
    // of 10, a roll of 0 gives (0, 10) and a roll of 90 gives (-10, 0).
    line->SetLocalPosition(
        {-std::sin(radians) * pitchAmplitude * pitch, std::cos(radians) * pitchAmplitude * pitch});
    // The line is not under the turned widget, so it takes the same turn itself.
    line->SetRotation(rollAmplitude * roll);
  }
}

void Compass::OnFrame() {
  if (!PlayState::global_go) {
    return;
  }
  if (const Object* plane = PlayerPlane(*this, main)) {
    Show(plane->GetTransform().EulerAngles().y);
  }
}

void Compass::Show(float heading) {
  Widget* turned = access_.Find(*this, screen, dial);
  if (turned == nullptr) {
    return;
  }
  const float angle = Finite(heading);
  turned->SetRotation(angle);
  // The letters are children of the dial and inherit its turn, so the opposite angle cancels it:
  // at heading 90 the dial has 90 and each letter -90.
  for (const std::string* letter : {&N, &S, &E, &W}) {
    if (Widget* upright = turned->FindChild(*letter)) {
      upright->SetRotation(-angle);
    }
  }
}

Widget* UIMPPlayerTop::Part(const std::string& name) const {
  Widget* holder = access_.Find(*this, screen, slot);
  return holder != nullptr ? holder->FindChild(name) : nullptr;
}

void UIMPPlayerTop::SetTexture(int planeID) {
  auto* picture = dynamic_cast<TextureWidget*>(Part(texture));
  if (picture == nullptr) {
    return;
  }
  std::optional<int> id;
  // Ids 0 to 14 name a picture; others skip the load and leave id empty.
  if (planeID >= 0 && planeID < kPlaneCount) {
    const std::string path = "TexturesPlanes/plane" + std::to_string(planeID);
    id = access_.ShowTexture(*this, screen, path, LoadInterfaceTexture(path));
  }
  picture->SetTexture(id.value_or(kUiWhiteTexture));
  // Hiding the widget keeps the white fallback texture from being drawn.
  picture->SetActive(id.has_value());
}

void UIMPPlayerTop::SetHealth(float health) {
  if (auto* fill = dynamic_cast<Sprite*>(Part(fill_health))) {
    // A health of 75 fills 0.75; a value that is not finite fills nothing.
    fill->SetFillAmount(Finite(health) * 0.01f);
  }
}

}  // namespace kestrel::game
