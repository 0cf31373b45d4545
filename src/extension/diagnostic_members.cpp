// Version and the diagnostic members: the component's version, the process-wide debug flag and
// the test member that shows fixed texts.

#include "extension/diagnostic_members.h"

#include <algorithm>
#include <cstdint>

#include "extension/my_object.h"
#include "host/com_server.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"

namespace morvanix::diagnostic_members {

using namespace morvanix::literals;

namespace {

// The debug flag, 0 or 1, shared by every table object of the process; 0 at library start.
int32_t DebugFlag = 0;

}  // namespace

void Version(TMyObject&, SAFEARRAY*, platform::TVariant& result) {
  result = platform::TVariant(kVersion);
}

void Debug(TMyObject&, SAFEARRAY* params, platform::TVariant& result) {
  const int32_t previous = DebugFlag;
  platform::TVariant level;
  TAddInObject::GetParam(params, 0, level);
  const int32_t wanted = platform::VariantToInt(level.Get());
  if (wanted >= 0) DebugFlag = std::min(wanted, 1);
  result = platform::TVariant(previous);
}

void Test(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  platform::ShowMessageBox("asdf"_1251, "aqwer"_1251);
  object.HostMessage("asdfasdf"_1251, {});
  result.Clear();
}

}  // namespace morvanix::diagnostic_members
