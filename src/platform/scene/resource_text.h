#pragma once
// A text file loaded through Resources (<path>.txt), kept as its raw UTF-8 bytes.

#include <string>

namespace kestrel {

struct TextResource {
  std::string text;
};

}  // namespace kestrel
