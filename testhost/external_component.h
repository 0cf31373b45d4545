#pragma once

// ЗагрузитьВнешнююКомпоненту(file) as the host runs it: the component's library is loaded and, when
// its class is not registered yet, registered, and then loaded as a component (LoadComponent).
// Different in each build: natively the component is linked in and stands for any file name; on
// Windows the file is loaded and registered through its own DllRegisterServer.

#include <string>
#include <string_view>

namespace morvanix::testhost {

// path: the library's file (1251). True when the component is ready for "CreateObject"; otherwise
// false with a message for the message window in error (1251).
bool LoadExternalComponent(std::string_view path, std::string& error);

}  // namespace morvanix::testhost
