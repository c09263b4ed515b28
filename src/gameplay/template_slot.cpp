/*
 * Fills the slot once, at creation: it loads the named template, copies it under the slot's object
 * and keeps a handle to the copy.
 */
#include "gameplay/template_slot.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {

void TemplateSlot::OnCreate() {
  if (template_path.empty()) {
    Log::Error("[TemplateSlot] {0} names no template", GetObject().Name());
    return;
  }
  template_ = Resources::Load<TemplateFile>(template_path);
  if (!template_ || template_->Root() == nullptr) {
    Log::Error("[TemplateSlot] {0}: the template {1} could not be loaded", GetObject().Name(),
               template_path);
    // A file that loaded but has no root is released too, so a failed slot holds nothing.
    template_.reset();
    return;
  }
  const Transform& slot = GetObject().GetTransform();
  if (Object* copy = template_->Instantiate(slot.Position(), slot.Rotation(), &GetObject())) {
    copy_ = copy->Handle();
  }
}

}  // namespace kestrel::game
