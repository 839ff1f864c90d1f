// A running hash of everything a probe reads through the host interface, so that two runs
// that read the same values compare equal as one number.
#ifndef TESTS_HOST_PROBE_HASH_H_
#define TESTS_HOST_PROBE_HASH_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace testing_support {

// FNV-1a over the bytes of the values added.
class ProbeHash {
 public:
  void Bytes(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
  }
  template <typename T>
  void Value(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "plain numbers only");
    Bytes(&value, sizeof value);
  }
  uint64_t get() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace testing_support

#endif  // TESTS_HOST_PROBE_HASH_H_
