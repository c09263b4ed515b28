#pragma once
// How tagged values and property maps travel. A value is [type byte][payload]: ints and floats
// take 4 bytes, strings and byte arrays a u16 length and their bytes, arrays a u16 count and their
// elements, nested at most kMaxValueDepth deep. A property map is a u16 count of (key, value)
// pairs; keys are non-empty, within kMaxPropertyKeyBytes and never repeat. Each shape has one
// function that both writes and reads it.

#include <cstddef>

#include "platform/net/protocol/byte_buffer.h"
#include "platform/net/protocol/value.h"

namespace kestrel::net {

bool SerializeValue(ByteWriter& writer, const Value& value);
bool SerializeValue(ByteReader& reader, Value& value);
// At most max_count keys.
bool SerializeProperties(ByteWriter& writer, const Properties& properties, size_t max_count);
bool SerializeProperties(ByteReader& reader, Properties& properties, size_t max_count);

// Bytes a value takes on the wire; used for the per-room and per-player property budgets.
size_t EncodedSize(const Value& value);

}  // namespace kestrel::net
