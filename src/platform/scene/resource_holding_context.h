#pragma once
// A field context that loads the data assets and templates that fields name through the
// resource cache and keeps each loaded one alive in a list the caller owns, so that what a field
// points at outlives the build. Scene building and developer-run overrides derive from it and add
// how references to objects and components are resolved.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/field.h"

namespace kestrel {

class ResourceHoldingContext : public FieldContext {
 public:
  explicit ResourceHoldingContext(std::vector<std::shared_ptr<void>>& held) : held_(held) {}

  // Null when the asset does not load.
  std::shared_ptr<DataAsset> LoadAsset(const std::string& path) override;
  // Null when the template does not load or has no root.
  Object* LoadTemplate(const std::string& path) override;

 private:
  std::vector<std::shared_ptr<void>>& held_;
};

}  // namespace kestrel
