#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/protocol/byte_buffer.h"
#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/nickname.h"

namespace kestrel::net {
namespace {

Value Sample() {
  return Value(Value::Array{Value(int32_t{-7}), Value(2.5f), Value("de"), Value(true),
                            Value(Value::Bytes{1, 2, 3}),
                            Value(Value::Array{Value(), Value(int32_t{1})})});
}

std::vector<Message> EveryMessage() {
  const Properties props = {{"spawnPointId", Value(int32_t{4})}, {"C3", Value("")}};
  return {
      Hello{"app", "1.0", "Pilot"},
      Ping{42},
      JoinLobby{"myLobby"},
      LeaveLobby{},
      CreateRoom{"Room_1234", "myLobby", RoomOptions{8, true, false, props, {"C3"}}},
      JoinRoom{"Room_Temp"},
      JoinRandomRoom{"myLobby", {{"C0", Value(int32_t{0})}}},
      LeaveRoom{},
      SetPlayerProperties{3, props},
      SetRoomProperties{props, true, false, true, true},
      RaiseEvent{140, ReceiverGroup::kTargets, {2, 5}, false, Sample()},
      SetNickname{"Ace"},
      Welcome{"", {{"eu", "10.0.0.1:5056"}, {"us", "10.0.0.2:5056"}}},
      Pong{42},
      LobbyChanged{"myLobby"},
      OperationFailed{Operation::kJoinRandomRoom, 32760, "no match found"},
      JoinedRoom{true, "Room_1", 8, true, true, props, 2, 1, {{1, "a", props}, {2, "b", {}}}},
      LeftRoom{},
      PlayerEntered{{5, "e", props}},
      PlayerLeft{5},
      MasterChanged{2},
      RoomPropertiesChanged{props, false, true},
      PlayerPropertiesChanged{2, props},
      Event{1, 3, Sample()},
  };
}

TEST(ProtocolTest, EveryMessageSurvivesARoundTrip) {
  for (const Message& message : EveryMessage()) {
    const std::vector<uint8_t> frame = Encode(message);
    const std::optional<Message> decoded = Decode(frame);
    ASSERT_TRUE(decoded.has_value()) << "alternative " << message.index();
    EXPECT_EQ(*decoded, message) << "alternative " << message.index();
  }
}

TEST(ProtocolTest, TruncatedExtendedOrForeignFramesAreRefused) {
  for (const Message& message : EveryMessage()) {
    const std::vector<uint8_t> frame = Encode(message);
    for (size_t length = 0; length < frame.size(); ++length) {
      EXPECT_FALSE(Decode(std::span(frame.data(), length)))
          << message.index() << " cut to " << length;
    }
    std::vector<uint8_t> longer = frame;
    longer.push_back(0);
    EXPECT_FALSE(Decode(longer)) << "trailing byte after " << message.index();
    std::vector<uint8_t> other_version = frame;
    other_version[0] = kProtocolVersion + 1;
    EXPECT_FALSE(Decode(other_version));
  }
  EXPECT_FALSE(Decode(std::vector<uint8_t>{kProtocolVersion, 0xEE}));
  EXPECT_FALSE(Decode(std::vector<uint8_t>(kMaxServerMessageBytes + 1, 0)));
}

// A RaiseEvent frame around a hand-written payload.
std::vector<uint8_t> EventFrame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame = {
      kProtocolVersion, static_cast<uint8_t>(MessageType::kRaiseEvent), 1, 0, 0, 1};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

std::vector<uint8_t> FloatBytes(float f) {
  ByteWriter writer;
  writer.U8(static_cast<uint8_t>(ValueType::kFloat));
  writer.F32(f);
  return writer.Take();
}

std::vector<uint8_t> NestedArrays(size_t depth) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < depth; ++i) {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(ValueType::kArray), 1, 0});
  }
  bytes.push_back(static_cast<uint8_t>(ValueType::kNull));
  return bytes;
}

TEST(ProtocolTest, BadValuesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"finite float", FloatBytes(1.0f), true},
      {"NaN", FloatBytes(std::numeric_limits<float>::quiet_NaN()), false},
      {"infinity", FloatBytes(std::numeric_limits<float>::infinity()), false},
      {"bool 1", {static_cast<uint8_t>(ValueType::kBool), 1}, true},
      {"bool 2", {static_cast<uint8_t>(ValueType::kBool), 2}, false},
      {"unknown tag", {0x33}, false},
      {"string over its limit", {static_cast<uint8_t>(ValueType::kString), 0x01, 0x01}, false},
      {"bytes longer than the frame",
       {static_cast<uint8_t>(ValueType::kBytes), 0x10, 0x00, 1, 2},
       false},
      {"array over its count", {static_cast<uint8_t>(ValueType::kArray), 0xFF, 0x00}, false},
      {"arrays nested to the limit", NestedArrays(kMaxValueDepth - 1), true},
      {"arrays nested too deep", NestedArrays(kMaxValueDepth), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(EventFrame(c.payload)).has_value(), c.valid) << c.name;
  }
}

TEST(ProtocolTest, PropertyMapsRefuseEmptyRepeatedAndTooManyKeys) {
  auto frame_with = [](const std::vector<std::pair<std::string, int32_t>>& entries) {
    ByteWriter writer;
    writer.U8(kProtocolVersion);
    writer.U8(static_cast<uint8_t>(MessageType::kSetPlayerProperties));
    writer.I32(1);
    writer.U16(static_cast<uint16_t>(entries.size()));
    for (const auto& [key, value] : entries) {
      writer.String(key);
      writer.WriteValue(Value(value));
    }
    return writer.Take();
  };
  EXPECT_TRUE(Decode(frame_with({{"a", 1}, {"b", 2}})));
  EXPECT_FALSE(Decode(frame_with({{"a", 1}, {"a", 2}})));
  EXPECT_FALSE(Decode(frame_with({{"", 1}})));
  EXPECT_FALSE(Decode(frame_with({{std::string(kMaxPropertyKeyBytes + 1, 'k'), 1}})));
  std::vector<std::pair<std::string, int32_t>> many;
  for (size_t i = 0; i <= kMaxPropertiesPerPlayer; ++i) {
    many.push_back({"k" + std::to_string(i), 0});
  }
  EXPECT_FALSE(Decode(frame_with(many)));
}

TEST(ProtocolTest, TypedGettersFallBackOnOtherShapes) {
  const Value text("5");
  EXPECT_EQ(text.AsInt(-1), -1);
  EXPECT_EQ(text.AsFloat(0.5f), 0.5f);
  EXPECT_TRUE(Value(int32_t{5}).AsString().empty());
  EXPECT_TRUE(Value(int32_t{5}).At(0).IsNull());
  EXPECT_TRUE(Sample().At(99).IsNull());
  EXPECT_EQ(Sample().At(1).AsFloat(), 2.5f);
  EXPECT_EQ(Value(std::string(100, 'x')).ToText().size(), 32u + 5u)
      << "long strings are cut in logs";
}

TEST(ProtocolTest, CookieDatagramsHaveOneShapeAndOneSize) {
  EXPECT_TRUE(IsCookieRequest(EncodeCookieRequest()));
  EXPECT_EQ(EncodeCookieRequest().size(), EncodeCookieReply(1).size());
  EXPECT_EQ(DecodeCookieReply(EncodeCookieReply(0xDEADBEEF)), 0xDEADBEEFu);
  EXPECT_FALSE(DecodeCookieReply(EncodeCookieRequest()));
  EXPECT_FALSE(IsCookieRequest(EncodeCookieReply(1)));
  std::vector<uint8_t> short_reply = EncodeCookieReply(1);
  short_reply.pop_back();
  EXPECT_FALSE(DecodeCookieReply(short_reply));
}

TEST(ProtocolTest, NicknamesAreCleanedAndCut) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"Ace", "Ace"},
      {"a\x01"
       "b\nc\x7f"
       "d\x1b",
       "abcd"},
      {std::string(500, 'x'), std::string(kMaxNicknameChars, 'x')},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"bad\xC3", "bad"},
      {"\xFF\xFEok", "ok"},
      {std::string(30, 'a') + "\xE2\x82\xAC", std::string(kMaxNicknameChars, 'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SanitizeNickname(c.in), c.out);
  }
  std::string euros;
  for (int i = 0; i < 30; ++i) {
    euros += "\xE2\x82\xAC";
  }
  EXPECT_EQ(SanitizeNickname(euros).size(), kMaxNicknameChars * 3)
      << "cut by characters, not bytes";
}

}  // namespace
}  // namespace kestrel::net
