/*
 * Compiles patterns under the case mode set at that moment, keeps their programs and shared sets,
 * and prepares the input and stack that matching uses.
 */
#include "regex/manager_re.h"

#include "platform/case_1251.h"
#include "regex/re_compiler.h"

namespace morvanix {

namespace {
constexpr size_t kInitialStackEntries = 32;
constexpr size_t kInitialSets = 32;
}  // namespace

TManagerRE::TManagerRE() : Lower(platform::LowerTable()), Stack(kInitialStackEntries) {
  Sets.reserve(kInitialSets);
}

TManagerRE::~TManagerRE() = default;

TProgRE* TManagerRE::Compile(std::string_view pattern) {
  TCompilerRE compiler(pattern, IsCaseSensitive, *this);
  TCompiledRE compiled = compiler.Run();
  Programs.push_back(std::unique_ptr<TProgRE>(
      new TProgRE(this, std::move(compiled.Code), compiled.GroupCount)));
  // The vector holds pointers, so its growth never moves a program already handed out.
  return Programs.back().get();
}

void TManagerRE::SetInput(const char* text, int32_t len) {
  if (len < 0 || text == nullptr) len = 0;
  InputStart = reinterpret_cast<const uint8_t*>(text);
  InputEnd = InputStart + len;
  Pos = InputStart;
}

int32_t TManagerRE::StoreSet(const TSetOfChar& set) {
  // Sets are only appended, so an index written into a program's code stays valid.
  for (size_t i = 0; i < Sets.size(); ++i)
    if (Sets[i] == set) return static_cast<int32_t>(i);
  Sets.push_back(set);
  return static_cast<int32_t>(Sets.size() - 1);
}

void TManagerRE::GrowStack() { Stack.resize(Stack.size() * 2); }

}  // namespace morvanix
