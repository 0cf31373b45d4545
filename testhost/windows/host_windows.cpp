// The Windows build's host: single-threaded COM on the main thread, component objects created by
// ProgID through COM from the registered Morvanix.dll, and a CBT hook that records and closes every
// message box shown on the thread, so that no run ever waits for a user.

#include <set>
#include <string>

#include "component_object.h"
#include "host/com_server.h"
#include "host_platform.h"
#include "message_window.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

// The hook of the main thread; installed once and kept for the whole process.
HHOOK MessageBoxHook = nullptr;
// Boxes recorded and asked to close but not destroyed yet: a box that another program's window
// (parallel runs share one Wine desktop) deactivates before it closes is activated again, and is
// then not recorded a second time.
std::set<HWND> ClosingBoxes;

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  return platform::WideToText(text.data(), static_cast<size_t>(copied < 0 ? 0 : copied));
}

// A message box is a dialog of the system class "#32770" made on this thread. The hook also hears
// of other programs' windows: when a box of ours closes, the window activated next may be another
// program's box, and the activation is announced here; such a box is theirs, not ours.
bool IsOwnMessageBox(HWND window) {
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return false;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return std::wstring(className) == L"#32770";
}

// A box's text is its static control 0xFFFF.
LRESULT CALLBACK WatchMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_DESTROYWND) ClosingBoxes.erase(reinterpret_cast<HWND>(wParam));
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (IsOwnMessageBox(window) && ClosingBoxes.insert(window).second) {
      HWND textItem = GetDlgItem(window, 0xFFFF);
      MessageWindow().AddMessageBox(textItem != nullptr ? WindowText(textItem) : std::string(),
                                    WindowText(window));
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  }
  return CallNextHookEx(MessageBoxHook, code, wParam, lParam);
}

}  // namespace

// BkEnd.dll and Type32.dll lie beside the program; the component only looks for them among the
// loaded modules, so they are loaded before any component object exists, and never unloaded.
void LoadValueLibraryModules() {
  LoadLibraryA("BkEnd.dll");
  LoadLibraryA("Type32.dll");
}

void StartHostPlatform() {
  static const bool started = [] {
    OleInitialize(nullptr);
    ValueLibrary();
    MessageBoxHook = SetWindowsHookExW(WH_CBT, WatchMessageBoxes, nullptr, GetCurrentThreadId());
    return true;
  }();
  (void)started;
}

HRESULT CreateComponentInstance(IComponentInit*& component) {
  component = nullptr;
  StartHostPlatform();
  CLSID classId{};
  std::basic_string<OLECHAR> progId = platform::TextToWide(morvanix::kProgId);
  HRESULT hr = CLSIDFromProgID(progId.c_str(), &classId);
  if (hr != S_OK) return hr;
  return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IComponentInit,
                          reinterpret_cast<void**>(&component));
}

}  // namespace morvanix::testhost
