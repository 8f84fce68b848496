/*
 * Ties the name limits the game sees to the protocol's at compile time, and checks names with the
 * same UTF-8 test ByteReader::str applies.
 */
#include "service/engine/ServiceTypes.h"

#include "service/protocol/ByteReader.h"
#include "service/protocol/Limits.h"

namespace fw {

static_assert(kMaxRoomNameBytes == service::limits::kMaxRoomName);
static_assert(kMaxNickNameBytes == service::limits::kMaxNickName);

bool isValidRoomName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxRoomNameBytes && service::isCleanUtf8(name);
}

bool isCleanText(std::string_view text) { return service::isCleanUtf8(text); }

}  // namespace fw
