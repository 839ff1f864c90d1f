// The guarded forward shared by every locking entry point: hold lockObj for one engine
// call, stop every exception at the boundary with the entry point's failure value.
#ifndef PDFIUM_GUARDED_H_
#define PDFIUM_GUARDED_H_

#include <mutex>

extern std::mutex lockObj;

namespace pdfium {

// Runs `call` under lockObj and returns its result, or `failure` when anything throws
// (taking the lock included). The lock is released on every path.
template <typename Result, typename Call>
Result Guarded(Result failure, Call&& call) noexcept {
  try {
    std::lock_guard<std::mutex> guard(lockObj);
    return call();
  } catch (...) {
    return failure;
  }
}

// The same for entry points without a result.
template <typename Call>
void Guarded(Call&& call) noexcept {
  try {
    std::lock_guard<std::mutex> guard(lockObj);
    call();
  } catch (...) {
  }
}

// Writes a load error code to the host's out-parameter; a null pointer is not written.
inline void StoreError(unsigned long* error, unsigned long code) {
  if (error) *error = code;
}

}  // namespace pdfium

#endif  // PDFIUM_GUARDED_H_
