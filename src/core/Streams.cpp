// Streams.cpp - the in-memory TMemoryStream (part of the runtime library).
#include "core/Streams.h"

#include <algorithm>
#include <cstring>

namespace ostrevin {

// At or past the end nothing is read; otherwise at most the bytes left are copied.
std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  if (FPosition >= FBytes.size()) return 0;
  const std::size_t n = std::min(count, FBytes.size() - FPosition);
  std::memcpy(buffer, FBytes.data() + FPosition, n);
  FPosition += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  // A position past the end leaves a zero-filled gap: size 4, position 10, count 2 gives size 12.
  if (FPosition + count > FBytes.size()) FBytes.resize(FPosition + count);
  std::memcpy(FBytes.data() + FPosition, buffer, count);
  FPosition += count;
}

}  // namespace ostrevin
