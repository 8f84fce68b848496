/*
 * Builds the short text that names a player by number and nick name.
 */
#include "service/client/PlayerRecord.h"

#include <cstdio>

namespace fw::service {

std::string PlayerRecord::toString() const {
  // Enough for "#", a sign and ten digits.
  char number[16];
  std::snprintf(number, sizeof number, "#%02d", static_cast<int>(actorNumber_));
  return std::string(number) + " '" + nickName_ + "'";
}

}  // namespace fw::service
