// File streams meet a pipe: they refuse it at once instead of waiting for a writer or a reader
// on its other end, and the pipe stays a pipe.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

#if !defined(_WIN32)

TEST(PipeStream, APipeIsNoFileAndIsNeitherOpenedNorReplaced) {
  const std::string folder = "pipe_stream_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string pipe = folder + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  EXPECT_EQ(KindOfName(pipe), TNameKind::Other);
  EXPECT_FALSE(FileExists(pipe));
  EXPECT_EQ(MessageOf([&] { TFileStream file(pipe, TFileMode::OpenRead); }),
            std::string("Невозможно открыть файл "_1251) + pipe);
  EXPECT_EQ(MessageOf([&] { TFileStream file(pipe, TFileMode::CreateNew); }),
            std::string("Невозможно создать файл "_1251) + pipe);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  std::filesystem::remove_all(folder);
}

#else

// A named pipe is reached by a name that is no device name; it is opened (the system connects at
// once) and closed again before anything is read.
TEST(PipeStream, ANamedPipeIsClosedAgainBeforeAnyRead) {
  const std::string pipe = "\\\\.\\pipe\\morvanix_pipe_stream_test";
  const HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 64,
                                         64, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(MessageOf([&] { TFileStream file(pipe, TFileMode::OpenRead); }),
            std::string("Невозможно открыть файл "_1251) + pipe);
  CloseHandle(server);
}

#endif

}  // namespace
}  // namespace morvanix::platform
