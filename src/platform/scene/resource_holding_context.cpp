/*
 * Each successful load adds a shared pointer to the caller's list, so a path loaded twice is held
 * twice; failures add nothing.
 */
#include "platform/scene/resource_holding_context.h"

#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel {

std::shared_ptr<DataAsset> ResourceHoldingContext::LoadAsset(const std::string& path) {
  std::shared_ptr<DataAsset> asset = Resources::Load<DataAsset>(path);
  if (asset) {
    held_.push_back(asset);
  }
  return asset;
}

Object* ResourceHoldingContext::LoadTemplate(const std::string& path) {
  std::shared_ptr<TemplateFile> loaded = Resources::Load<TemplateFile>(path);
  if (!loaded || loaded->Root() == nullptr) {
    return nullptr;
  }
  // The returned root is a raw pointer that keeps nothing alive, so the file is held.
  held_.push_back(loaded);
  return loaded->Root();
}

}  // namespace kestrel
