// AES-256-CBC throughput of AES_cbc_crypto beside OpenSSL's EVP (which uses
// AES-NI where the CPU has it); bytes/s are reported as MB/s by the counters.
// Both sides key a context and run the same buffer from input to output.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "benchratio/benchratio.h"
#include "aes/aes.h"

namespace {

// A fixed pattern, so both libraries work on identical bytes in each run. The product is cut to
// its low byte: index 9 gives 279, stored as 23.
std::vector<uint8_t> Buffer(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31);
  return v;
}

// 32 bytes, matching the 256 key bits both sides ask for.
const std::vector<uint8_t> kKey = Buffer(32);

void BM_Cbc256Encrypt_Ours(benchmark::State& state) {
  std::vector<uint8_t> data = Buffer(state.range(0));
  // No room for padding is needed, as the sizes registered below are multiples of 16.
  std::vector<uint8_t> out(data.size());
  std::vector<uint8_t> iv = Buffer(16);
  for (auto _ : state) {
    // The key setup inside the call is timed along with the data; OpenSslCbc keys its context
    // inside the loop to match.
    AES_cbc_crypto(data.data(), out.data(), data.size(), kKey.data(), 256, iv.data(), 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Cbc256Decrypt_Ours(benchmark::State& state) {
  std::vector<uint8_t> data = Buffer(state.range(0));
  std::vector<uint8_t> out(data.size());
  std::vector<uint8_t> iv = Buffer(16);
  for (auto _ : state) {
    // The input is the plain pattern and not real ciphertext, which CBC without a padding check
    // decrypts all the same. With separate buffers `iv` stays unchanged, so each iteration does
    // the same work.
    AES_cbc_crypto(data.data(), out.data(), data.size(), kKey.data(), 256, iv.data(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void OpenSslCbc(benchmark::State& state, int encrypt) {
  std::vector<uint8_t> data = Buffer(state.range(0));
  // One spare block, the margin EVP may ask for beyond the input size.
  std::vector<uint8_t> out(data.size() + 16);
  std::vector<uint8_t> iv = Buffer(16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int n = 0, tail = 0;
    // The key and IV are given again each time, because the previous iteration moved the chaining
    // state on.
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), iv.data(), encrypt);
    // With padding left on, encryption would append a block and decryption would check the
    // pattern's last bytes as padding.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Cbc256Encrypt_OpenSslEvp(benchmark::State& state) { OpenSslCbc(state, 1); }
void BM_Cbc256Decrypt_OpenSslEvp(benchmark::State& state) { OpenSslCbc(state, 0); }

// A merge payload is a front photo of a few hundred kilobytes.
BENCHMARK(BM_Cbc256Encrypt_Ours)->Arg(4096)->Arg(512 * 1024);
BENCHMARK(BM_Cbc256Encrypt_OpenSslEvp)->Arg(4096)->Arg(512 * 1024);
BENCHMARK(BM_Cbc256Decrypt_Ours)->Arg(4096)->Arg(512 * 1024);
BENCHMARK(BM_Cbc256Decrypt_OpenSslEvp)->Arg(4096)->Arg(512 * 1024);

}  // namespace

int main(int argc, char** argv) {
  // These strings must follow the function names above, from which the benchmarks take their
  // names.
  return benchratio::Main(argc, argv,
                          {{"BM_Cbc256Encrypt_Ours", "BM_Cbc256Encrypt_OpenSslEvp"},
                           {"BM_Cbc256Decrypt_Ours", "BM_Cbc256Decrypt_OpenSslEvp"}});
}
