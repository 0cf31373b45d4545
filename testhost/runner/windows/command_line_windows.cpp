/*
 * Gets the program's arguments and the bytes of a script through the Windows API. Arguments and
 * paths are UTF-8 on the caller's side and are converted to and from UTF-16 here. ReadScriptFile
 * and ReadStandardInput each obtain a handle and leave the reading to ReadAll; a failure comes
 * back as false with its reason as text.
 */
#include <windows.h>
#include <shellapi.h>

#include "command_line.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

std::string Utf8OfWide(const wchar_t* text) {
  // The length -1 makes the count include the terminating NUL, so 1 means an empty text and 0 a
  // failed conversion.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.pop_back();  // the terminating NUL
  return bytes;
}

std::wstring WideOfUtf8(const std::string& bytes) {
  // The size is passed explicitly, so no NUL is counted and none has to be removed.
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

// The system's text for error, without the line end it comes with.
std::string SystemReason(DWORD error) {
  // With ALLOCATE_BUFFER the system stores the address of its own buffer here, hence the cast
  // below and the LocalFree.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text != nullptr) reason = platform::WideToText(text, length);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = std::string("системная ошибка "_1251) + std::to_string(error);
  return reason;
}

bool ReadAll(HANDLE handle, std::string& bytes, std::string& reason) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    // One read may return less than the buffer holds, so only a count of 0 or a closed pipe ends
    // the input.
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return true;  // the writing end closed: the end of the input
      reason = SystemReason(error);
      return false;
    }
    if (got == 0) return true;
    // Bytes already in the string count towards the limit, and those read before a failure stay in
    // it.
    if (bytes.size() + got > kMaxScriptBytes) {
      reason = std::string("файл больше 64 МБ"_1251);
      return false;
    }
    bytes.append(buffer, got);
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  // The wide command line keeps characters that argv, in the ANSI code page, may have lost.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8OfWide(wide[i]));
  // The array and its strings are one block, freed only after the copying.
  LocalFree(wide);
  return arguments;
}

bool ReadScriptFile(const std::string& path, std::string& bytes, std::string& reason) {
  // Sharing for writing lets a script be read while another program has it open for writing.
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = SystemReason(GetLastError());
    return false;
  }
  const bool read = ReadAll(file, bytes, reason);
  CloseHandle(file);
  return read;
}

bool ReadStandardInput(std::string& bytes, std::string& reason) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // A process without a standard input gets an empty script, not an error.
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return true;
  return ReadAll(input, bytes, reason);
}

}  // namespace morvanix::runner
