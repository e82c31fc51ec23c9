// AttachmentNames.h - safe file names for attachments and numbered paths that are never taken (part of OutlookDragDropHandler).
//
// Attachment names come from the mails' senders and are not trusted: every
// name is reduced to one safe file name in the chosen folder, and a name
// that is taken is numbered ("a.txt", "a (2).txt", ...), never overwritten:
//
//   TUniquePaths paths;                         // one per save
//   std::wstring path = AddBackslash(folder) + SafeAttachmentFileName(name);
//   paths.MakePathUnique(path);                 // now an empty file of ours
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrevin {

// The file name an attachment named Name is saved under, before numbering:
// what follows the last "\", "/" or ":"; characters Windows forbids in file
// names (< > : " / \ | ? *, control characters) and unpaired surrogates
// replaced by "_"; trailing dots and spaces dropped; "Attachment" for a
// name that ends up empty; "_" before a device name (CON, PRN, AUX, NUL,
// COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$, with or without an extension).
std::wstring SafeAttachmentFileName(std::wstring_view name);

// Paths of new files, each reserved by creating it empty, so that no file
// is overwritten even when another program makes one at the same time.
// One object serves one save: it remembers the numbers it has taken, so a
// thousand attachments of one name cost a thousand reservations, not half a
// million probes.
class TUniquePaths {
 public:
  // The longest path the program makes, and the longest file name in it.
  static constexpr std::size_t kMaxPath = 259;
  static constexpr std::size_t kMaxFileName = 255;

  // Changes Path (a folder, "\" and a file name) to the first of Path,
  // "<base> (2)<ext>", "<base> (3)<ext>", ... under which nothing existed,
  // and creates that file empty. A name that would make the path longer
  // than kMaxPath (or the name longer than kMaxFileName) is shortened before
  // its number and extension. A folder that cannot take the file raises
  // EFCreateError (FileSystem port).
  void MakePathUnique(std::wstring& path);

 private:
  // Incoming path (case folded) -> the last number taken for it.
  std::unordered_map<std::wstring, std::int32_t> FLastNumbers;
};

}  // namespace ostrevin
