#pragma once
// The game's own weapon and effect templates in a world of the test's: the kinds registered, the
// resources read from the shipped asset folder, and every template the test loads kept alive
// until it ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/plane_kinds.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::testing {

class ShippedTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlaneKinds();
    game::RegisterWeaponKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world_.MakeCurrent();
  }
  void TearDown() override { Resources::Clear(); }

  // The root of the shipped template at `path` ("Weapons/missile0"), or null when it is missing.
  const Object* Shipped(const std::string& path) {
    if (!Resources::Exists<TemplateFile>(path)) {
      return nullptr;
    }
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    held_.push_back(file);
    return file != nullptr ? file->Root() : nullptr;
  }

  World world_;

 private:
  std::vector<std::shared_ptr<TemplateFile>> held_;
};

}  // namespace kestrel::testing
