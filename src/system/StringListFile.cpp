// StringListFile.cpp - the file members of TVemStringList (part of VemClasses).
//
// The string list is a building block of core/; reading and writing its
// files needs the FileSystem and AnsiCodePage ports, so these members live here.
#include "core/StringList.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"

namespace ostrevin {

void TVemStringList::LoadFromFile(std::wstring_view fileName) {
  LoadFromBytes(Current<FileSystem>().ReadAllBytes(fileName), Current<AnsiCodePage>());
}

void TVemStringList::SaveToFile(std::wstring_view fileName) const {
  Current<FileSystem>().WriteAllBytes(fileName, SaveToBytes(Current<AnsiCodePage>()));
}

void TVemStringList::SaveToFile(std::wstring_view fileName, TextEncoding encoding) const {
  Current<FileSystem>().WriteAllBytes(fileName, SaveToBytes(encoding, Current<AnsiCodePage>()));
}

}  // namespace ostrevin
