#pragma once
// A place in a scene where a template's copy belongs: the mission scenes that start on the
// aircraft carrier hold one naming "Carrier/AircraftCarrier". When the slot is created the
// template is loaded and copied as the slot's only child at the slot's own pose, so it leaves
// with the slot's scene and references to the slot object reach the copy's parts through it.
// A template that cannot be loaded is named in one error line and the slot stays empty; whoever
// needs the copy finds nothing and says so.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel {
class TemplateFile;
}

namespace kestrel::game {

class TemplateSlot : public Component {
 public:
  std::string template_path;

  void OnCreate() override;
  // The copy made at creation; empty before, after a failure, or once it has been destroyed.
  Object* Copy() const { return copy_.Get(); }

 private:
  // Kept so that trimming the resource cache cannot drop the template while its copy lives.
  std::shared_ptr<TemplateFile> template_;
  ObjectHandle copy_;
};

}  // namespace kestrel::game
