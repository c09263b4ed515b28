#pragma once
// Nicknames travel to every member of a room and into their logs, so both the client (before
// sending) and the server (on receipt) clean them the same way: control characters removed,
// invalid UTF-8 bytes dropped, and the result cut to kMaxNicknameChars code points.

#include <string>
#include <string_view>

namespace kestrel::net {

std::string SanitizeNickname(std::string_view text);

}  // namespace kestrel::net
