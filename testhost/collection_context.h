#pragma once

// What the substitute host's collections and reference objects share: a context whose members are
// a fixed table of names, and the small readers and writers of their arguments and answers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host_context.h"
#include "host_members.h"
#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::testhost {

// A context whose members are a fixed table of names.
class TNamedMembersContext : public THostContext {
 public:
  TNamedMembersContext(std::vector<THostMemberName> members, std::string presentation,
                       uint16_t typeCode = hostlib::kTypeObject, char letter = 0,
                       std::string_view kind = {});

  HRESULT FindMember(std::string_view name, DISPID& id) override;
  std::string Presentation() override { return PresentationText; }

 private:
  std::vector<THostMemberName> Members;
  std::string PresentationText;
};

// result (when asked for) as a 32-bit integer, a double or a text (1251).
void AnswerInteger(VARIANT* result, int32_t number);
void AnswerNumber(VARIANT* result, double number);
HRESULT AnswerText(VARIANT* result, std::string_view text);
// result (when asked for) as a copy of value.
void AnswerCopy(VARIANT* result, const VARIANT& value);

// A 1-based element number from an argument of the value library's calls, or 0.
int32_t ElementNumber(CValue** arguments, int position);
// A 1-based number from a late-bound argument (an integer or a whole double), or 0.
int32_t ArgumentNumber(const VARIANT* argument);
// A number from a late-bound argument of any numeric kind; false for others.
bool ArgumentDouble(const VARIANT* argument, double& number);

// The text a host value gives as a presentation: a string itself, nothing for the empty value,
// the library's presentation for anything else.
std::string PresentationOf(const CValue* value);
// The variant of a host value, as the host hands it to a script; false when it has none.
bool HostValueToVariant(const CValue* value, platform::TVariant& variant);

// The indexes of "ПолучитьЗначение"/"GetValue" and "ДобавитьЗначение"/"AddValue" among the
// context operations' methods: FindLibraryMethod answers one of them for name, or -1 (the adding
// one only withAdd).
inline constexpr int kGetValueMethod = 0;
inline constexpr int kAddValueMethod = 1;
int FindLibraryMethod(std::string_view name, bool withAdd);

// Writes a line with the error marker to the message window, as the host reports a bad argument
// of its own objects' members, and answers E_INVALIDARG.
HRESULT RefuseArgument(std::string_view message);

}  // namespace morvanix::testhost
