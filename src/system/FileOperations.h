// FileOperations.h - checked file operations over the FileSystem port (part of VemLXUtils).
//
//   CheckFileExists(fileName);   // raises when it is missing
#pragma once

#include <string_view>

namespace ostrevin {

// Raises Exception "Internal Error: File does not exist: <fileName>" when the
// file does not exist.
void CheckFileExists(std::wstring_view fileName);

}  // namespace ostrevin
