/*
 * Turns a click into an address and passes it to the URL opener. The address is worked out afresh
 * on each click, and every failure on the way comes back as an empty string, which ends in a
 * warning instead of an open.
 */
#include "ui/widgets/button_social.h"

#include "platform/core/log.h"
#include "platform/device/url_opener.h"
#include "platform/scene/json_file.h"
#include "platform/scene/resources.h"

namespace kestrel::game {

void ButtonSocial::OnBound(Widget& /*target*/) {
  ListenClick([this] { OnClick(); });
}

std::string ButtonSocial::LinkAddress(std::string_view name) {
  const std::string file_name = std::string(kLinksFile) + ".json";
  const auto file = Resources::Resolve(kLinksFile, ".json");
  if (!file) {
    return {};
  }
  const JsonFileResult read = ReadJsonFile(*file);
  if (!read.Ok()) {
    Log::Warning("[ButtonSocial] {0}: {1}", file_name, read.error);
    return {};
  }
  // The key is checked first because operator[] on a const JSON value must not be given a missing
  // key.
  const nlohmann::json* links =
      read.value.is_object() && read.value.contains("links") ? &read.value["links"] : nullptr;
  if (links == nullptr || !links->is_object()) {
    Log::Warning("[ButtonSocial] {0}: \"links\" is missing or not an object", file_name);
    return {};
  }
  const auto found = links->find(std::string(name));
  // The end test comes first, since the end iterator can't be dereferenced. A number or null under
  // the name counts as missing.
  if (found == links->end() || !found->is_string()) {
    Log::Warning("[ButtonSocial] {0}: links.{1} is missing or not a text", file_name, name);
    return {};
  }
  return found->get<std::string>();
}

std::string ButtonSocial::Address() const {
  // A set url wins, and the links file is then not read at all.
  if (!url.empty()) {
    return url;
  }
  return link.empty() ? std::string() : LinkAddress(link);
}

void ButtonSocial::OnClick() {
  const std::string address = Address();
  if (address.empty()) {
    Log::Warning("[ButtonSocial] No URL set on ButtonSocial.");
    return;
  }
  OpenUrl(address);
}

}  // namespace kestrel::game
