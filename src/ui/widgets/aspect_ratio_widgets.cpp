/*
 * Applies a change at binding time when the root's screen size is close to 4:3; nothing here
 * undoes it if the shape changes later.
 */
#include "ui/widgets/aspect_ratio_widgets.h"

#include "platform/core/log.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_root.h"
#include "ui/widgets/screen_shape.h"

namespace kestrel::game {
namespace {

// A widget without a root counts as not 4:3.
bool OnFourByThree(const Widget& target) {
  const UiRoot* root = target.Root();
  return root != nullptr && IsFourByThreeLike(root->ScreenSize());
}

}  // namespace

void ScaleOnAspectRatio::OnBound(Widget& target) {
  if (OnFourByThree(target)) {
    target.SetScale(scaleFor4by3);
  }
}

void ActivateScrollViewOnAspectRatio::OnBound(Widget& target) {
  // Tested before the screen shape, so a misplaced component warns on wide screens too.
  auto* view = dynamic_cast<ScrollView*>(&target);
  if (view == nullptr) {
    Log::Warning("[ActivateScrollViewOnAspectRatio] \"{0}\" is not a scroll view", target.Name());
    return;
  }
  if (OnFourByThree(target)) {
    view->SetEnabled(true);
  }
}

}  // namespace kestrel::game
