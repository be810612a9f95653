#pragma once
// A forward-only source of bytes whose total length is known: an open file or
// a buffer in memory. The archive reader reads through it.
#include <cstddef>
#include <cstdint>
#include <span>

class TByteSource {
public:
  virtual ~TByteSource() = default;
  // Copies up to size bytes; returns how many were copied (0 at the end).
  virtual size_t Read(void* buffer, size_t size) = 0;
  // The length of the whole source in bytes.
  virtual uint64_t Size() = 0;
};

class TMemorySource final : public TByteSource {
public:
  explicit TMemorySource(std::span<const uint8_t> bytes) : bytes(bytes) {}
  size_t Read(void* buffer, size_t size) override;
  uint64_t Size() override { return bytes.size(); }

private:
  std::span<const uint8_t> bytes;
  size_t position = 0;
};
