// Runs external programs for tests (the qpdf command that writes encrypted fixtures and
// reports reference values) with exact argument bytes, no shell involved.
#ifndef TESTS_SUPPORT_COMMAND_H_
#define TESTS_SUPPORT_COMMAND_H_

#include <string>
#include <vector>

namespace testing_support {

// Runs `args` (args[0] found on PATH), collecting standard output into `out` when not null;
// standard error is discarded. Returns the exit status, or -1 when the program did not run
// or ended by a signal.
int RunCommand(const std::vector<std::string>& args, std::string* out = nullptr);

// The whole content of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// `pdf` encrypted by `qpdf --encrypt <encrypt_args> --`, passwords taken as raw bytes, weak
// algorithms allowed. Empty on failure.
std::string QpdfEncrypt(const std::string& pdf, const std::vector<std::string>& encrypt_args);

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_COMMAND_H_
