// libFuzzer target for everything a peer's bytes reach before any game code: the message codec,
// the cookie datagrams and the nickname cleaner. A frame that decodes must re-encode to a frame
// that decodes to the same message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/nickname.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrel::net;
  const std::span<const uint8_t> input(data, size);
  if (const std::optional<Message> message = Decode(input)) {
    const std::optional<Message> again = Decode(Encode(*message));
    if (!again || !(*again == *message)) {
      __builtin_trap();
    }
  }
  IsCookieRequest(input);
  DecodeCookieReply(input);
  const std::string clean =
      SanitizeNickname(std::string_view(reinterpret_cast<const char*>(data), size));
  if (clean.size() > kMaxNicknameChars * 4) {
    __builtin_trap();
  }
  for (char c : clean) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      __builtin_trap();
    }
  }
  return 0;
}
