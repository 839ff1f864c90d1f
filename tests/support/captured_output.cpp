// Standard stream capture by descriptor redirection.
#include "tests/support/captured_output.h"

#include <unistd.h>

#include "tests/support/command.h"
#include "tests/support/pdf_builder.h"

namespace testing_support {

// Flushing first sends earlier buffered output to the real streams, not the file. If the file
// cannot be opened nothing is redirected and Finish returns "".
CapturedOutput::CapturedOutput() {
  fflush(stdout);
  fflush(stderr);
  path_ = WriteTempFile("", ".out");
  file_ = fopen(path_.c_str(), "w");
  if (!file_) return;
  saved_out_ = dup(STDOUT_FILENO);
  saved_err_ = dup(STDERR_FILENO);
  dup2(fileno(file_), STDOUT_FILENO);
  dup2(fileno(file_), STDERR_FILENO);
}

CapturedOutput::~CapturedOutput() { Finish(); }

std::string CapturedOutput::Finish() {
  if (!file_) return "";
  // Flushing again moves anything still buffered from the capture into the file before the
  // descriptors are restored.
  fflush(stdout);
  fflush(stderr);
  dup2(saved_out_, STDOUT_FILENO);
  dup2(saved_err_, STDERR_FILENO);
  close(saved_out_);
  close(saved_err_);
  fclose(file_);
  // Clearing file_ makes the destructor's call to Finish return "" after an explicit one.
  file_ = nullptr;
  std::string written = ReadFile(path_);
  unlink(path_.c_str());
  return written;
}

}  // namespace testing_support
