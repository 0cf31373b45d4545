#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace morvanix {

// The one plain error of the component: it carries only a message text in Windows-1251. Handlers
// throw it; the interface methods catch it and show the text in the host's message window.
class EError : public std::exception {
 public:
  explicit EError(std::string message) : Text(std::move(message)) {}
  explicit EError(std::string_view message) : Text(message) {}
  explicit EError(const char* message) : Text(message) {}

  // The message text, Windows-1251.
  const std::string& Message() const noexcept { return Text; }
  const char* what() const noexcept override { return Text.c_str(); }

 private:
  std::string Text;
};

}  // namespace morvanix
