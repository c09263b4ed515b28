#include "platform/core/data_asset.h"

#include <map>

namespace kestrel {
namespace {

std::map<std::string, DataAssetKinds::Factory, std::less<>>& Factories() {
  static std::map<std::string, DataAssetKinds::Factory, std::less<>> factories;
  return factories;
}

}  // namespace

void DataAssetKinds::Register(std::string_view kind, Factory factory) {
  // Registering again replaces the factory, so a module's Register function may run twice.
  Factories()[std::string(kind)] = std::move(factory);
}

std::unique_ptr<DataAsset> DataAssetKinds::Create(std::string_view kind) {
  auto it = Factories().find(kind);
  if (it == Factories().end() || !it->second) {
    return nullptr;
  }
  return it->second();
}

bool DataAssetKinds::Has(std::string_view kind) {
  return Factories().find(kind) != Factories().end();
}

}  // namespace kestrel
