// Every example of the manual's pages runs through morvanix-run, natively, in an empty folder of
// its own, and prints exactly the output the page shows beside it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "docs/page_files.h"
#include "docs/reference_page.h"

namespace morvanix::docs {
namespace {

// The pages whose examples run (the README opens with one too).
const char* const kPages[] = {"members.md", "languages.md", "script-language.md", "../README.md"};

struct TPageExample {
  std::string Page;
  TDocExample Example;
};

std::vector<TPageExample> AllExamples() {
  std::vector<TPageExample> all;
  for (const char* page : kPages) {
    for (TDocExample& example : ReadReferencePage(ReadPage(page)).Examples)
      all.push_back({page, std::move(example)});
  }
  return all;
}

// How a failing example is named in gtest's output.
void PrintTo(const TPageExample& example, std::ostream* out) {
  *out << example.Page << ":" << example.Example.Line;
}

// "members_NewColumn_l412": the page (a hyphen becomes "_"), the member section (if any) and the
// example's line.
std::string ExampleName(const testing::TestParamInfo<TPageExample>& info) {
  std::string name = std::filesystem::path(info.param.Page).stem().string();
  for (char& c : name)
    if (c == '-') c = '_';
  if (!info.param.Example.Member.empty()) name += "_" + info.param.Example.Member;
  return name + "_l" + std::to_string(info.param.Example.Line);
}

// A folder of its own for one run, removed afterwards.
class TScratchFolder {
 public:
  TScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvanix-doc-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) Path = pattern;
  }
  ~TScratchFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::string& Get() const { return Path; }

 private:
  std::string Path;
};

struct TRun {
  std::string Printed;  // standard output and standard error together
  int ExitCode = -1;
};

// Runs script through the runner in folder, as a user would from that folder.
TRun RunScript(const std::string& folder, const std::string& script) {
  std::ofstream(folder + "/example.txt", std::ios::binary) << script;
  const std::string command =
      "cd '" + folder + "' && '" + std::string(MORVANIX_RUN) + "' example.txt 2>&1";
  TRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Printed.append(buffer, read);
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class DocExample : public testing::TestWithParam<TPageExample> {};

TEST_P(DocExample, PrintsTheOutputThePageShows) {
  const TPageExample& example = GetParam();
  TScratchFolder folder;
  ASSERT_FALSE(folder.Get().empty());
  const TRun run = RunScript(folder.Get(), example.Example.Script);
  EXPECT_EQ(run.ExitCode, 0) << example.Page << ":" << example.Example.Line << " printed\n"
                             << run.Printed;
  EXPECT_TRUE(OutputMatches(example.Example.Output, run.Printed))
      << example.Page << ":" << example.Example.Line << " printed\n"
      << run.Printed << "but the page shows\n"
      << example.Example.Output;
}

INSTANTIATE_TEST_SUITE_P(Pages, DocExample, testing::ValuesIn(AllExamples()), ExampleName);

// The README shows what the main example prints, in the text block after the line that ends with
// "It prints:".
TEST(DocPages, TheReadmeShowsWhatTheMainExamplePrints) {
  const std::string readme = ReadPage("../README.md");
  const std::string lead = "It prints:\n\n```text\n";
  const size_t start = readme.find(lead);
  ASSERT_NE(start, std::string::npos) << "the README shows no output of the main example";
  const size_t begin = start + lead.size();
  const size_t end = readme.find("```", begin);
  ASSERT_NE(end, std::string::npos);
  std::ifstream file(PagePath("../examples/first_table.txt"), std::ios::binary);
  const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  TScratchFolder folder;
  ASSERT_FALSE(folder.Get().empty());
  const TRun run = RunScript(folder.Get(), script);
  EXPECT_EQ(run.ExitCode, 0) << run.Printed;
  EXPECT_EQ(run.Printed, readme.substr(begin, end - begin));
}

TEST(DocPages, AreReadWithoutLayoutFaults) {
  for (const char* page : kPages) {
    const std::string text = ReadPage(page);
    ASSERT_FALSE(text.empty()) << "cannot read " << PagePath(page);
    const TReferencePage read = ReadReferencePage(text);
    EXPECT_FALSE(read.Examples.empty()) << page;
    for (const std::string& fault : read.Faults) ADD_FAILURE() << page << ", " << fault;
  }
}

}  // namespace
}  // namespace morvanix::docs
