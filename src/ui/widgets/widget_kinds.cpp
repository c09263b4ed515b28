#include "ui/widgets/widget_kinds.h"

#include "platform/core/component_kind.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/widgets/thumb_stick.h"
#include "ui/widgets/widget_joystick.h"

namespace kestrel::game {

void RegisterWidgetKinds() {
  RegisterUiComponents();
  ComponentKinds::Register<ThumbStick>("ThumbStick");
  ComponentKinds::Register<WidgetJoystick>("WidgetJoystick")
      .Field("screen", &WidgetJoystick::screen)
      .Field("container", &WidgetJoystick::container)
      .Field("thumb", &WidgetJoystick::thumb)
      .Method("Reset", &WidgetJoystick::Reset);
}

}  // namespace kestrel::game
