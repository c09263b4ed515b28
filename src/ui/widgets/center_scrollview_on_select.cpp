/*
 * Springs a scroll view's content panel to bring an item to the view's centre. Hovering, binding
 * and enabling all lead to OnHover, which measures a distance first and moves the panel only past
 * the threshold.
 */
#include "ui/widgets/center_scrollview_on_select.h"

#include "platform/core/log.h"
#include "platform/time/routine.h"
#include "platform/ui/scroll_view.h"

namespace kestrel::game {
namespace {

Routine CentreLater(CenterScrollviewOnSelect* item) {
  co_await WaitSeconds{CenterScrollviewOnSelect::kSettleSeconds};
  item->OnHover(false);
}

}  // namespace

void CenterScrollviewOnSelect::OnBound(Widget& /*target*/) {
  ListenHover([this](bool selected) { OnHover(selected); });
  // Enabling can come before binding, when there is no target yet; whichever comes second does the
  // first centring.
  if (IsActiveAndEnabled()) {
    CentreFirst();
  }
}

void CenterScrollviewOnSelect::OnEnable() {
  if (Bound()) {
    CentreFirst();
  }
}

void CenterScrollviewOnSelect::CentreFirst() {
  if (firstSelected) {
    CenterScroolViewCorr();
    OnHover(false);
  }
}

void CenterScrollviewOnSelect::CenterScroolViewCorr() {
  // The routine belongs to this component, so it stops when the component goes.
  StartRoutine(CentreLater(this));
}

void CenterScrollviewOnSelect::OnHover(bool /*selected*/) {
  Widget* item = Target();
  if (item == nullptr) {
    return;
  }
  ScrollView* view = item->FindInParents<ScrollView>();
  if (view == nullptr) {
    return;
  }
  Panel& panel = view->Content();
  Vector2 grid_offset;
  if (const Widget* layout = grid.empty() ? nullptr : FindOnRoot(grid)) {
    // An empty grid path takes this branch too. The flag limits the warning to one for each
    // component, however often the item is hovered.
    grid_offset = layout->LocalPosition();
  } else if (!warned_grid_) {
    warned_grid_ = true;
    Log::Warning("[CenterScrollviewOnSelect] item \"{0}\": no grid \"{1}\"; its offset counts as 0",
                 item->Name(), grid);
  }
  // With the panel at (0, 0), no grid offset and an item at (60, 0), this gives 60, under the
  // default 100, so the list stays put.
  const float d = (panel.LocalPosition() - (item->LocalPosition() + grid_offset)).Length();
  Log::Info("[CenterScrollviewOnSelect] item \"{0}\" in panel \"{1}\": {2} units away",
            item->Name(), view->Name(), d);
  // A distance equal to the threshold doesn't move the list, and neither does a NaN.
  if (!(d > distance)) {
    return;
  }
  // The item's place in the panel's own space: the panel at minus that brings it to the centre.
  const Vector2 p = panel.InterfaceToLocal(item->LocalToInterface(Vector2()));
  const Vector2 now = panel.LocalPosition();
  Vector2 target;
  // An axis the view can't scroll keeps its present value. With both axes free and p = (300,
  // -120), the target is (-300, 120), or (-300, 70) for a vertical list, as -50 + 120 = 70.
  target.x = view->can_move_x ? -p.x : now.x;
  if (!view->can_move_y) {
    target.y = now.y;
  } else {
    target.y = vertical ? kVerticalShift - p.y : -p.y;
  }
  panel.SpringTo(target, kSpringStrength);
}

}  // namespace kestrel::game
