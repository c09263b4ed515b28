/*
 * Turns and fades one arrow from the positions of two objects it does not own. Attach should come
 * before Init, whose first Point call has no effect without an arrow.
 */
#include "ui/markers/ui_missile.h"

#include "ui/markers/marker_math.h"

namespace kestrel::game {

void UIMissile::Attach(Widget& arrow, Widget* icon) {
  arrow_ = arrow.Ref();
  icon_ = icon != nullptr ? icon->Ref() : WidgetRef();
}

void UIMissile::Init(Object& mPlayer, Object& mMissile) {
  player = mPlayer.Handle();
  missile = mMissile.Handle();
  Point();
}

void UIMissile::OnFrame() {
  Point();
}

void UIMissile::OnDestroy() {
  // Either reference may be empty, the icon by design.
  for (const WidgetRef& ref : {arrow_, icon_}) {
    if (Widget* widget = ref.Get()) {
      widget->Destroy();
    }
  }
}

void UIMissile::Point() {
  const Object* plane = player.Get();
  const Object* flying = missile.Get();
  Widget* arrow = arrow_.Get();
  if (plane == nullptr || flying == nullptr || arrow == nullptr) {
    return;
  }
  // Subtracting first gives the offset from the plane; turning it into the plane's axes makes x
  // right and z ahead, as ArrowAngle expects.
  const Vector3 local = plane->GetTransform().InverseTransformDirection(
      flying->GetTransform().Position() - plane->GetTransform().Position());
  arrow->SetRotation(ArrowAngle(local));
  arrow->SetAlpha(ArrowAlpha(
      Vector3::Distance(plane->GetTransform().Position(), flying->GetTransform().Position())));
}

}  // namespace kestrel::game
