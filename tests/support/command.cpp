// External programs for tests.
#include "tests/support/command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/pdf_builder.h"

namespace testing_support {

// Returns the child's exit status, 127 if exec fails, and -1 for empty args, a pipe or fork
// failure, or an abnormal exit; stdout is collected and stderr discarded.
int RunCommand(const std::vector<std::string>& args, std::string* out) {
  if (args.empty()) return -1;
  // Everything the child needs is prepared before the fork: it may not allocate.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2];
  // O_CLOEXEC keeps the pipe ends out of the exec'd program, while the dup2 onto stdout makes a
  // descriptor without that flag that stays open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return -1;
  }
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its write end so read sees end of file once the child exits.
  close(pipe_fds[1]);
  std::string collected;
  char chunk[4096];
  ssize_t count;
  while ((count = read(pipe_fds[0], chunk, sizeof chunk)) > 0) collected.append(chunk, count);
  close(pipe_fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  // `out` is written only after a normal exit.
  if (out) *out = collected;
  return WEXITSTATUS(status);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

std::string QpdfEncrypt(const std::string& pdf, const std::vector<std::string>& encrypt_args) {
  const std::string in = WriteTempFile(pdf);
  const std::string out = in + ".encrypted.pdf";
  std::vector<std::string> args = {"qpdf", "--allow-weak-crypto", "--password-mode=bytes",
                                   "--encrypt"};
  args.insert(args.end(), encrypt_args.begin(), encrypt_args.end());
  args.insert(args.end(), {"--", in, out});
  const int status = RunCommand(args);
  // Exit 3 is qpdf's status for warnings, and the output file is still read; any other failure
  // yields "".
  std::string encrypted = status == 0 || status == 3 ? ReadFile(out) : "";
  unlink(in.c_str());
  unlink(out.c_str());
  return encrypted;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes past the inserted text, so a `to` containing `from` is not rescanned: "a"
  // to "aa" turns "aa" into "aaaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace testing_support
