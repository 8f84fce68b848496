#include "service/protocol/ByteReader.h"

#include "service/protocol/Limits.h"
#include "service/protocol/Utf8.h"

#include <bit>
#include <cmath>

namespace fw::service {

// Checks that n bytes are left but does not consume them; the caller advances pos_.
bool ByteReader::take(std::size_t n) {
  if (failed_ || remaining() < n) {
    failed_ = true;
    return false;
  }
  return true;
}

void ByteReader::u8(std::uint8_t& v) {
  if (!take(1)) return;
  v = in_[pos_++];
}

void ByteReader::u16(std::uint16_t& v) {
  if (!take(2)) return;
  // Low byte first: the bytes 34 12 (hex) give 0x1234.
  v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
}

void ByteReader::u32(std::uint32_t& v) {
  if (!take(4)) return;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 4;
}

void ByteReader::i16(std::int16_t& v) {
  std::uint16_t raw = 0;
  u16(raw);
  v = static_cast<std::int16_t>(raw);
}

void ByteReader::i32(std::int32_t& v) {
  std::uint32_t raw = 0;
  u32(raw);
  v = static_cast<std::int32_t>(raw);
}

void ByteReader::f32(float& v) {
  std::uint32_t raw = 0;
  u32(raw);
  if (failed_) return;
  v = std::bit_cast<float>(raw);
  // NaN or infinity would poison positions and physics on the receiver.
  if (!std::isfinite(v)) failed_ = true;
}

void ByteReader::boolean(bool& v) {
  std::uint8_t raw = 0;
  u8(raw);
  if (raw > 1) failed_ = true;
  v = raw == 1;
}

void ByteReader::str(std::string& s, std::size_t maxBytes) {
  std::uint16_t length = 0;
  u16(length);
  if (failed_) return;
  // The length is held against both the cap and the bytes left before anything is copied, so a
  // false length neither reads past the end nor allocates beyond maxBytes.
  if (length > maxBytes || !take(length)) {
    failed_ = true;
    return;
  }
  s.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
  pos_ += length;
  if (!isCleanUtf8(s)) failed_ = true;
}

void ByteReader::vec3(glm::vec3& v) {
  f32(v.x);
  f32(v.y);
  f32(v.z);
}

void ByteReader::quat(glm::quat& q) {
  f32(q.x);
  f32(q.y);
  f32(q.z);
  f32(q.w);
  if (failed_) return;
  // Rotations are sent normalised; anything far off would scale or shear.
  const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // The bounds apply to the squared length, so lengths from about 0.895 to 1.095 pass, and the
  // value is kept as sent, not renormalised.
  if (lengthSquared < 0.8f || lengthSquared > 1.2f) failed_ = true;
}

void ByteReader::value(Value& v) {
  std::uint8_t tag = 0;
  u8(tag);
  if (failed_) return;
  switch (tag) {
    case 0: {
      bool x = false;
      boolean(x);
      v = x;
      break;
    }
    case 1: {
      std::int32_t x = 0;
      i32(x);
      v = x;
      break;
    }
    case 2: {
      float x = 0;
      f32(x);
      v = x;
      break;
    }
    case 3: {
      std::string x;
      str(x, limits::kMaxStringArg);
      v = std::move(x);
      break;
    }
    case 4: {
      glm::vec3 x{};
      vec3(x);
      v = x;
      break;
    }
    case 5: {
      glm::quat x{};
      quat(x);
      v = x;
      break;
    }
    case 6: {
      PlayerRef x;
      i32(x.actorNumber);
      v = x;
      break;
    }
    default: failed_ = true;
  }
}

void ByteReader::values(ValueList& list, std::size_t maxCount) {
  std::uint8_t count = 0;
  u8(count);
  // Every value takes at least two bytes (tag and payload).
  if (failed_ || count > maxCount || count * 2u > remaining()) {
    // With 10 bytes left, a count of 6 fails here, before the list is resized.
    failed_ = true;
    return;
  }
  list.clear();
  list.resize(count);
  for (Value& v : list) {
    value(v);
    // The list already has its full size, so entries after the failed one stay
    // default-constructed.
    if (failed_) return;
  }
}

bool isCleanUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decodeUtf8(s, i, cp);
    if (n == 0 || cp < 0x20 || cp == 0x7f) return false;
    i += n;
  }
  return true;
}

}  // namespace fw::service
