/*
 * Reads a whole script into memory through POSIX descriptors: a named file or standard input goes
 * through the same ReadAll loop, which appends until read answers 0. On failure the result is
 * false with a text in reason, and bytes may already hold part of the input.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command_line.h"
#include "platform/text_1251.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

std::string SystemReason(int error) { return std::strerror(error); }

// Reads descriptor to its end.
bool ReadAll(int descriptor, std::string& bytes, std::string& reason) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      // A signal cut the wait short before data came; it is no error, so read again.
      if (errno == EINTR) continue;
      reason = SystemReason(errno);
      return false;
    }
    // Tested before appending; exactly kMaxScriptBytes is still accepted.
    if (bytes.size() + static_cast<size_t>(got) > kMaxScriptBytes) {
      reason = std::string("файл больше 64 МБ"_1251);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool ReadScriptFile(const std::string& path, std::string& bytes, std::string& reason) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = SystemReason(errno);
    return false;
  }
  const bool read = ReadAll(descriptor, bytes, reason);
  // reason is already a text by now, so a change of errno by close cannot spoil it.
  close(descriptor);
  return read;
}

bool ReadStandardInput(std::string& bytes, std::string& reason) {
  return ReadAll(STDIN_FILENO, bytes, reason);
}

}  // namespace morvanix::runner
