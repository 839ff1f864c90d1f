// Redirects the process's standard output and error into a file for a while, so that a test
// can check that the library printed nothing.
#ifndef TESTS_SUPPORT_CAPTURED_OUTPUT_H_
#define TESTS_SUPPORT_CAPTURED_OUTPUT_H_

#include <cstdio>
#include <string>

namespace testing_support {

class CapturedOutput {
 public:
  // Starts capturing.
  CapturedOutput();
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Restores both streams and returns everything written to them meanwhile.
  std::string Finish();

 private:
  std::string path_;
  FILE* file_ = nullptr;
  int saved_out_ = -1;
  int saved_err_ = -1;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_CAPTURED_OUTPUT_H_
