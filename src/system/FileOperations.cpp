// FileOperations.cpp - checked file operations over the FileSystem port (part of VemLXUtils).
#include "system/FileOperations.h"

#include <string>

#include "core/Checks.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"

namespace ostrevin {

void CheckFileExists(std::wstring_view fileName) {
  InternalCheck(Current<FileSystem>().FileExists(fileName),
                std::wstring(L"Internal Error: File does not exist: ") + std::wstring(fileName));
}

}  // namespace ostrevin
