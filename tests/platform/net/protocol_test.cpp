/*
 * Checks the wire format from both sides: Encode turns a Message into a version byte, a type byte
 * and the fields, and Decode gives back the message or nothing. EveryMessage feeds the round trip,
 * type number and truncation tests, so a new message type needs a sample there and an entry in the
 * type byte table. Hex strings pin exact frames, while small helpers build frames by hand to reach
 * the checks of the reader. The last tests cover Value getters, cookie datagrams and nickname
 * cleaning, which need no message frame.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "platform/net/protocol/byte_buffer.h"
#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/nickname.h"
#include "platform/net/protocol/value_wire.h"

namespace kestrel::net {
namespace {

// Holds a value of each type in the pinned ValueType list, with the null inside a nested array, so
// one payload exercises all the tags and the recursion.
Value Sample() {
  return Value(Value::Array{Value(int32_t{-7}), Value(2.5f), Value("de"), Value(true),
                            Value(Value::Bytes{1, 2, 3}),
                            Value(Value::Array{Value(), Value(int32_t{1})})});
}

// The order matters: WireNumbersArePinned pairs these samples by position with its list of type
// bytes. The first twelve have types 1 to 12, the other twelve 64 to 75.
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
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value()) << "alternative " << message.index();
    EXPECT_EQ(*decoded, message) << "alternative " << message.index();
  }
}

// Reads two digits per byte. An odd digit at the end is dropped, and std::stoi throws if a pair
// does not start with a number.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Frames as peers of this protocol version put them on the wire; a change here breaks every
// deployed client and server.
TEST(ProtocolTest, FramesKeepTheirBytes) {
  // The keys are listed here in the reverse of their wire order: the frames carry C3 before
  // spawnPointId. Properties therefore go out in key order, and equal maps give equal bytes.
  const Properties props = {{"spawnPointId", Value(int32_t{4})}, {"C3", Value("")}};
  struct Case {
    const char* name;
    Message message;
    std::string_view hex;
  };
  // Numbers are little-endian: Ping{0x01020304} becomes 01 02 for version and type, then 04 03 02
  // 01. Strings carry a 16-bit length first, so "app" is 03 00 61 70 70. An error code takes two
  // bytes, signed: 32760 is f8 7f and -2 is fe ff.
  const std::vector<Case> cases = {
      {"hello", Hello{"app", "1.0", "Pilot"}, "010103006170700300312e30050050696c6f74"},
      {"ping", Ping{0x01020304}, "010204030201"},
      {"create room",
       CreateRoom{"Room_1234", "myLobby", RoomOptions{8, true, false, props, {"C3"}}},
       "01050900526f6f6d5f3132333407006d794c6f6262790801000200020043330300000c00737061776e506f696e"
       "74496401040000000102004333"},
      {"set room properties", SetRoomProperties{props, true, false, true, true},
       "010a0200020043330300000c00737061776e506f696e744964010400000001000101"},
      {"raise event", RaiseEvent{140, ReceiverGroup::kTargets, {2, 5}, false, Sample()},
       "010b8c020202000000050000000006060001f9ffffff020000204003020064650401050300010203060200000"
       "101000000"},
      {"welcome", Welcome{"", {{"eu", "10.0.0.1:5056"}}},
       "0140000001020065750d0031302e302e302e313a35303536"},
      {"operation failed", OperationFailed{Operation::kJoinRandomRoom, 32760, "no"},
       "014304f87f02006e6f"},
      {"operation failed, negative code", OperationFailed{Operation::kRaiseEvent, -2, ""},
       "014306feff0000"},
      {"joined room",
       JoinedRoom{true,
                  "R",
                  8,
                  true,
                  false,
                  {{"C0", Value(int32_t{2})}},
                  2,
                  1,
                  {{1, "a", {{"k", Value(1.0f)}}}, {2, "b", {}}}},
       "01440101005208010001000200433001020000000200000001000000020100000001006101000100"
       "6b020000803f020000000100620000"},
      {"event", Event{1, 3, Value(Value::Array{Value(int32_t{3}), Value(0.5f)})},
       "014b01030000000602000103000000020000003f"},
      {"left room", LeftRoom{}, "0145"},
  };
  // Both directions are needed: a matching change in writer and reader would pass a round trip but
  // not a comparison with fixed bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.message), FromHex(c.hex)) << c.name;
    EXPECT_EQ(Decode(FromHex(c.hex)), c.message) << c.name;
  }
}

// The type byte of every message, and the numbers of every enumeration that travels.
TEST(ProtocolTest, WireNumbersArePinned) {
  const std::vector<uint8_t> type_bytes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                           64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75};
  const std::vector<Message> messages = EveryMessage();
  // Equal sizes are required before the loop, which indexes both lists with the same position.
  ASSERT_EQ(messages.size(), type_bytes.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    // Byte 0 is the version and byte 1 the type. Using at() makes an empty frame, the result of a
    // refused encoding, throw instead of reading past the end.
    EXPECT_EQ(Encode(messages[i]).at(1), type_bytes[i]) << "alternative " << i;
  }
  // A failure reports only the position in this list, counted from zero. Renumbering an enumerator
  // breaks peers even if both sides of the local code still agree.
  const std::vector<std::pair<int, int>> numbers = {
      {static_cast<int>(ValueType::kNull), 0},
      {static_cast<int>(ValueType::kInt), 1},
      {static_cast<int>(ValueType::kFloat), 2},
      {static_cast<int>(ValueType::kString), 3},
      {static_cast<int>(ValueType::kBool), 4},
      {static_cast<int>(ValueType::kBytes), 5},
      {static_cast<int>(ValueType::kArray), 6},
      {static_cast<int>(ReceiverGroup::kOthers), 0},
      {static_cast<int>(ReceiverGroup::kAll), 1},
      {static_cast<int>(ReceiverGroup::kTargets), 2},
      {static_cast<int>(Operation::kHello), 1},
      {static_cast<int>(Operation::kCreateRoom), 2},
      {static_cast<int>(Operation::kJoinRoom), 3},
      {static_cast<int>(Operation::kJoinRandomRoom), 4},
      {static_cast<int>(Operation::kSetProperties), 5},
      {static_cast<int>(Operation::kRaiseEvent), 6},
      {static_cast<int>(ErrorCode::kInvalidOperation), -2},
      {static_cast<int>(ErrorCode::kInternalError), -1},
      {static_cast<int>(ErrorCode::kGameFull), 32765},
      {static_cast<int>(ErrorCode::kGameClosed), 32764},
      {static_cast<int>(ErrorCode::kGameDoesNotExist), 32758},
      {static_cast<int>(ErrorCode::kGameIdAlreadyExists), 32766},
      {static_cast<int>(ErrorCode::kNoRandomMatchFound), 32760},
      {static_cast<int>(ErrorCode::kNotAllowed), 32761},
      {static_cast<int>(ErrorCode::kInvalidArguments), 32762},
      {static_cast<int>(DisconnectCause::kNone), 0},
      {static_cast<int>(DisconnectCause::kClientDisconnect), 1},
      {static_cast<int>(DisconnectCause::kTimeout), 2},
      {static_cast<int>(DisconnectCause::kJoinTimeout), 3},
      {static_cast<int>(DisconnectCause::kInvalidApplication), 4},
      {static_cast<int>(DisconnectCause::kRateLimited), 5},
      {static_cast<int>(DisconnectCause::kProtocolError), 6},
      {static_cast<int>(DisconnectCause::kConnectFailed), 7},
      {static_cast<int>(DisconnectCause::kServerShutdown), 8},
      {static_cast<int>(DisconnectCause::kNameServerDone), 9},
  };
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i].first, numbers[i].second) << "entry " << i;
  }
}

TEST(ProtocolTest, TruncatedExtendedOrForeignFramesAreRefused) {
  for (const Message& message : EveryMessage()) {
    const std::vector<uint8_t> frame = Encode(message);
    // Covers every proper prefix, from an empty frame to one that lacks just its last byte. No
    // message may have an optional tail, since a frame cut before it would then decode.
    for (size_t length = 0; length < frame.size(); ++length) {
      EXPECT_FALSE(Decode(std::span(frame.data(), length)))
          << message.index() << " cut to " << length;
    }
    std::vector<uint8_t> longer = frame;
    // The reader must consume the frame exactly; bytes left after the last field are an error, not
    // ignored.
    longer.push_back(0);
    EXPECT_FALSE(Decode(longer)) << "trailing byte after " << message.index();
    std::vector<uint8_t> other_version = frame;
    other_version[0] = kProtocolVersion + 1;
    EXPECT_FALSE(Decode(other_version));
  }
  EXPECT_FALSE(Decode(std::vector<uint8_t>{kProtocolVersion, 0xEE}));
  EXPECT_FALSE(Decode(std::vector<uint8_t>(kMaxServerMessageBytes + 1, 0)));
}

// The writer holds messages to the reader's limits, so a peer is never sent a frame it must
// refuse; the same message within the limits encodes.
TEST(ProtocolTest, MessagesOverTheLimitsAreNotEncoded) {
  // Wraps an integer in the given number of arrays, one more on each pass.
  auto nested = [](size_t depth) {
    Value value(int32_t{1});
    for (size_t i = 0; i < depth; ++i) {
      value = Value(Value::Array{value});
    }
    return value;
  };
  Properties too_many;
  // The <= is deliberate: keys k0 up to k with the limit itself make one entry more than allowed.
  for (size_t i = 0; i <= kMaxPropertiesPerPlayer; ++i) {
    too_many["k" + std::to_string(i)] = Value(int32_t{1});
  }
  // Each pair holds a refused message and a close valid one, which shows that the refusal comes
  // from the limit and not from the kind of message.
  struct Case {
    const char* name;
    Message over;
    Message within;
  };
  // The depth limit counts the innermost value too: kMaxValueDepth arrays around an integer are
  // too many, one array fewer fits. Group 3 and operation 0 lie just outside the pinned ranges,
  // which are 0 to 2 and 1 to 6.
  const std::vector<Case> cases = {
      {"long nickname", Hello{"a", "1", std::string(kMaxNameBytes + 1, 'n')},
       Hello{"a", "1", std::string(kMaxNameBytes, 'n')}},
      {"NaN in a payload", Event{1, 1, Value(std::numeric_limits<float>::quiet_NaN())},
       Event{1, 1, Value(1.0f)}},
      {"arrays nested too deep", Event{1, 1, nested(kMaxValueDepth)},
       Event{1, 1, nested(kMaxValueDepth - 1)}},
      {"too many properties", SetPlayerProperties{1, too_many}, SetPlayerProperties{1, {}}},
      {"an empty key", SetPlayerProperties{1, {{"", Value(int32_t{1})}}},
       SetPlayerProperties{1, {{"k", Value(int32_t{1})}}}},
      {"too many targets",
       RaiseEvent{1, ReceiverGroup::kTargets, std::vector<int32_t>(kMaxTargets + 1, 2), true, {}},
       RaiseEvent{1, ReceiverGroup::kTargets, std::vector<int32_t>(kMaxTargets, 2), true, {}}},
      {"an unknown receiver group", RaiseEvent{1, static_cast<ReceiverGroup>(3), {}, true, {}},
       RaiseEvent{1, ReceiverGroup::kAll, {}, true, {}}},
      {"an unknown operation", OperationFailed{static_cast<Operation>(0), 1, ""},
       OperationFailed{Operation::kHello, 1, ""}},
      {"a long listed key",
       CreateRoom{"r", "l",
                  RoomOptions{8, true, true, {}, {std::string(kMaxPropertyKeyBytes + 1, 'k')}}},
       CreateRoom{"r", "l",
                  RoomOptions{8, true, true, {}, {std::string(kMaxPropertyKeyBytes, 'k')}}}},
  };
  for (const Case& c : cases) {
    // Encode signals refusal with an empty frame, so senders have to check for it before they put
    // anything on the wire.
    EXPECT_TRUE(Encode(c.over).empty()) << c.name;
    EXPECT_EQ(Decode(Encode(c.within)), c.within) << c.name;
  }
}

// A RaiseEvent frame around a hand-written payload.
std::vector<uint8_t> EventFrame(const std::vector<uint8_t>& payload) {
  // After version and type come event code 1, receiver group 0, a target count of 0 and a true
  // flag. The payload is the last field, so its bytes can simply be appended.
  std::vector<uint8_t> frame = {
      kProtocolVersion, static_cast<uint8_t>(MessageType::kRaiseEvent), 1, 0, 0, 1};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

std::vector<uint8_t> FloatBytes(float f) {
  ByteWriter writer;
  // Raw bits: the writer itself refuses to put NaN or infinity on the wire.
  writer.U8(static_cast<uint8_t>(ValueType::kFloat));
  // bit_cast keeps the exact bit pattern, NaN included, which a numeric conversion to an integer
  // could not do.
  writer.U32(std::bit_cast<uint32_t>(f));
  return writer.Take();
}

// Each level is an array tag and a 16-bit count of 1, and a null closes the innermost one. Depth 2
// gives 06 01 00 06 01 00 00.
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
  // Lengths and counts are read low byte first. The string announces 257 bytes, the byte block
  // announces 16 but supplies 2, and the array announces 255 elements. A bool of 2 is refused
  // rather than read as true, so that a value has one encoding.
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
    // The frame around the payload is valid in all cases, so the outcome depends on the payload
    // alone.
    EXPECT_EQ(Decode(EventFrame(c.payload)).has_value(), c.valid) << c.name;
  }
}

TEST(ProtocolTest, PropertyMapsRefuseEmptyRepeatedAndTooManyKeys) {
  // Takes a list of pairs because a Properties map cannot hold the same key twice, and writes the
  // fields directly because Encode would refuse an empty or overlong key.
  auto frame_with = [](const std::vector<std::pair<std::string, int32_t>>& entries) {
    ByteWriter writer;
    writer.U8(kProtocolVersion);
    writer.U8(static_cast<uint8_t>(MessageType::kSetPlayerProperties));
    writer.I32(1);
    // The count matches the entries that follow, so a refusal cannot come from a truncated or
    // overlong frame.
    writer.U16(static_cast<uint16_t>(entries.size()));
    for (const auto& [key, value] : entries) {
      // Keys go out as they are, so the reader's checks meet them.
      writer.String(key, kMaxStringBytes);
      SerializeValue(writer, Value(value));
    }
    return writer.Take();
  };
  EXPECT_TRUE(Decode(frame_with({{"a", 1}, {"b", 2}})));
  EXPECT_FALSE(Decode(frame_with({{"a", 1}, {"a", 2}})));
  EXPECT_FALSE(Decode(frame_with({{"", 1}})));
  EXPECT_FALSE(Decode(frame_with({{std::string(kMaxPropertyKeyBytes + 1, 'k'), 1}})));
  std::vector<std::pair<std::string, int32_t>> many;
  // Makes one entry more than the limit, with distinct keys so that the repeated key check is not
  // what refuses the frame.
  for (size_t i = 0; i <= kMaxPropertiesPerPlayer; ++i) {
    many.push_back({"k" + std::to_string(i), 0});
  }
  EXPECT_FALSE(Decode(frame_with(many)));
}

TEST(ProtocolTest, TypedGettersFallBackOnOtherShapes) {
  // Getters do not convert text: "5" is a string, so the number getters return the fallback passed
  // by the caller.
  const Value text("5");
  EXPECT_EQ(text.AsInt(-1), -1);
  EXPECT_EQ(text.AsFloat(0.5f), 0.5f);
  EXPECT_TRUE(Value(int32_t{5}).AsString().empty());
  // At gives a null value both for something that is not an array and for an index past the end,
  // so lookups can be chained without checks in between.
  EXPECT_TRUE(Value(int32_t{5}).At(0).IsNull());
  EXPECT_TRUE(Sample().At(99).IsNull());
  EXPECT_EQ(Sample().At(1).AsFloat(), 2.5f);
  EXPECT_EQ(Value(std::string(100, 'x')).ToText().size(), 32u + 5u)
      << "long strings are cut in logs";
}

TEST(ProtocolTest, CookieDatagramsHaveOneShapeAndOneSize) {
  EXPECT_TRUE(IsCookieRequest(EncodeCookieRequest()));
  // Equal sizes mean that answering a request never sends more bytes than were received.
  EXPECT_EQ(EncodeCookieRequest().size(), EncodeCookieReply(1).size());
  EXPECT_EQ(DecodeCookieReply(EncodeCookieReply(0xDEADBEEF)), 0xDEADBEEFu);
  // The two kinds must stay distinct despite their equal size, so each check has to look at the
  // content and not just the length.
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
  // Control characters, including newline and 0x7f, are dropped, as are invalid or unfinished
  // UTF-8 sequences, while a complete two-byte character survives. The first literal is split
  // because a hex escape takes in all hex digits that follow: joined, \x01 and b would become the
  // single character \x1b.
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
  // Each character takes 3 bytes, so the input has 30 characters in 90 bytes. A cut by bytes would
  // keep fewer characters and could split one in the middle.
  std::string euros;
  for (int i = 0; i < 30; ++i) {
    euros += "\xE2\x82\xAC";
  }
  EXPECT_EQ(SanitizeNickname(euros).size(), kMaxNicknameChars * 3)
      << "cut by characters, not bytes";
}

}  // namespace
}  // namespace kestrel::net
