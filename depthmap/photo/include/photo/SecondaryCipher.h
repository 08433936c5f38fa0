// The AES-256-CBC cipher of the dual camera's secondary image.
//
// Key and IV are picked from the 96-byte table of the key file named by the
// property kDepthKeyProperty (default kDepthKeyDefaultPath, under the root):
//   key: 32 bytes from table index 0 forward, the index stepping 1, 1, 2, 1, 1, 2, ...
//   IV:  16 bytes from table index 95 backward, the index stepping 3, 1, 2, 3, 1, 2, ...
// The walks never meet (the key uses indices 0..41, the IV 65..95). The camera
// that encrypts the secondary images builds the same pair from the same file.
// Key and IV live only in the caller's stack while the cipher runs and are
// wiped afterwards; they are never logged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace depthmap {

inline constexpr const char* kDepthKeyProperty = "persist.camera.depth.keyfile";
inline constexpr const char* kDepthKeyDefaultPath = "/data/misc/camera/depth_key.bin";
inline constexpr size_t kDepthKeyTableSize = 96;
inline constexpr size_t kDepthKeyBytes = 32;
inline constexpr size_t kDepthIvBytes = 16;

void BuildDepthKey(const uint8_t table[kDepthKeyTableSize], uint8_t key[kDepthKeyBytes], uint8_t iv[kDepthIvBytes]);

// Decrypts the whole 16-byte blocks of `size` bytes in place; the trailing
// size mod 16 bytes stay as they are. False, with the buffer unchanged, when
// there is no usable key file or libcrypto refuses (logged).
bool DecryptSecondary(uint8_t* buffer, size_t size);

}  // namespace depthmap

extern "C" {
// The exported form: the same decryption without a result.
__attribute__((visibility("default"))) void d(unsigned char* buffer, int size);
}
