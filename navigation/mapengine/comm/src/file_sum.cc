/*
 * Verifies a file whose first four bytes hold, in little-endian order, the sum of all the bytes
 * after them.
 */
#include "comm/file_sum.h"

#include <memory>
#include <vector>

#include "bytes/bytes.h"
#include "comm/owned_file.h"

namespace {
constexpr long kSumBytes = 4;

}  // namespace

void COMM_CalcByteSum(const uint8_t* buffer, size_t length, uint32_t start, uint32_t* sum) {
  if (sum == nullptr) return;
  uint32_t total = start;
  // The sum wraps modulo 2^32; a null buffer adds nothing and gives back start.
  for (size_t i = 0; buffer != nullptr && i < length; ++i) total += buffer[i];
  *sum = total;
}

int COMM_SumFileBytes(FILE* file, uint32_t* sum) {
  if (sum == nullptr) return 0;
  *sum = 0;
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(file);
  // A file of four bytes or fewer has no data behind the stored sum and counts as a failure.
  if (size <= kSumBytes || std::fseek(file, kSumBytes, SEEK_SET) != 0) return 0;
  uint32_t total = 0;
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) COMM_CalcByteSum(chunk, n, total, &total);
  *sum = total;
  return 1;
}

int COMM_CheckFileSum(const char* path) {
  if (path == nullptr) return 0;
  comm::OwnedFile file(std::fopen(path, "rb"));
  if (!file) return 0;
  uint8_t head[kSumBytes];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return 0;
  uint32_t stored = 0;
  bytes::Reader(head, sizeof head).u32le(&stored);
  uint32_t actual = 0;
  // The summing routine seeks to byte 4 by itself, so it does not depend on where reading head
  // left the position.
  return COMM_SumFileBytes(file.get(), &actual) == 1 && actual == stored ? 1 : 0;
}
