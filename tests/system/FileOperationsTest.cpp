// FileOperationsTest.cpp - checked file operations over the file system port.
#include "system/FileOperations.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

TEST(FileOperations, CheckFileExistsAsksTheFileSystem) {
  FakePlatform platform;
  platform.Files.AddFile(L"C:\\here.txt");
  EXPECT_NO_THROW(CheckFileExists(L"C:\\here.txt"));
  EXPECT_EQ(RaisedMessage<Exception>([] { CheckFileExists(L"C:\\gone.txt"); }),
            L"Internal Error: File does not exist: C:\\gone.txt");
}

}  // namespace
}  // namespace ostrevin
