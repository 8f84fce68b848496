// Template part of MessageCodec.h.
#pragma once

#include "service/protocol/ByteWriter.h"

namespace fw::service {

template <class M>
bool encodeOne(const M& message, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  ByteWriter writer(out);
  writer.u8(static_cast<std::uint8_t>(M::kType));
  M::fields(writer, message);
  if (writer.failed() || out.size() - start > limits::kMaxMessageBytes) {
    out.resize(start);
    return false;
  }
  return true;
}

}  // namespace fw::service
