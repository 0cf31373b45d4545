// A short script session against the component, played through the substitute host:
//
//   Таблица = СоздатьОбъект("AddIn.Morvanix");
//   Сообщить("Версия компоненты: " + Таблица.Версия());
//
// It prints what the component answers and then the host's message window. Texts inside are
// Windows-1251; they are printed as UTF-8.

#include <cstdio>
#include <string>
#include <string_view>

#include "component_object.h"
#include "host_session.h"
#include "platform/text_1251.h"

namespace {

using namespace morvanix::literals;
using morvanix::testhost::THostObject;
using morvanix::testhost::THostSession;

// The UTF-8 form of a 1251 text, for the terminal.
std::string Utf8(std::string_view text) {
  std::basic_string<OLECHAR> wide = morvanix::platform::TextToWide(text);
  std::string out;
  for (char32_t c : wide) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

int main() {
  THostSession host;
  const morvanix::testhost::TComponentInfo& component = morvanix::testhost::LoadComponent();
  if (component.Code != S_OK) {
    std::printf("The component did not load (0x%08X).\n", static_cast<unsigned>(component.Code));
    return 1;
  }
  std::printf("Extension name: %s\n", Utf8(component.ExtensionName).c_str());

  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  if (!table) {
    std::printf("CreateObject(\"AddIn.Morvanix\") failed.\n");
    return 1;
  }
  auto version = table.Call("Версия"_1251);
  std::printf("Версия(): %s\n", version.Ok() ? Utf8(version.Text()).c_str() : "(failed)");
  std::string message = std::string("Версия компоненты: "_1251) + version.Text();
  host.Application().Call("Сообщить"_1251, {std::string_view(message)});

  std::printf("Message window:\n");
  for (const auto& line : host.Messages()) std::printf("  %s\n", Utf8(line.Shown()).c_str());
  return 0;
}
