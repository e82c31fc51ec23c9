// SimpleMapi.h - port: Simple MAPI's MAPISendMail, the user's mail client (part of the platform ports).
//
//   TSimpleMapiMessage message;
//   message.Subject = L"Ostrevin Issue: ...";
//   message.Files.push_back({L"C:\\...\\Error Details.txt"});
//   std::uint32_t result = Current<SimpleMapi>().SendMail(message, parent, kMapiLogonUi | kMapiDialog);
//
// The adapter loads "MAPI32.DLL" for each call and releases it after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowHandle.h"

namespace ostrevin {

inline constexpr std::uint32_t kMapiOrig = 0;  // recipient class of the originator
inline constexpr std::uint32_t kMapiTo = 1;
inline constexpr std::uint32_t kMapiLogonUi = 0x00000001;
inline constexpr std::uint32_t kMapiDialog = 0x00000008;
inline constexpr std::uint32_t kMapiUserAbort = 1;

// A MapiRecipDesc: empty texts are passed as null pointers.
struct TSimpleMapiRecipient {
  std::uint32_t RecipClass = kMapiTo;
  std::wstring Name;
  std::wstring Address;  // "SMTP:..."

  bool operator==(const TSimpleMapiRecipient&) const = default;
};

// A MapiFileDesc: position 0xFFFFFFFF (not placed in the body), file name
// and type null, so the client shows the path's own file name.
struct TSimpleMapiFile {
  std::wstring PathName;

  bool operator==(const TSimpleMapiFile&) const = default;
};

// A MapiMessage; every field not here is zero or null, and so is every
// empty text.
struct TSimpleMapiMessage {
  std::wstring Subject;
  std::wstring NoteText;
  bool HasOriginator = false;  // without it the originator pointer is null
  TSimpleMapiRecipient Originator;
  std::vector<TSimpleMapiRecipient> Recipients;
  std::vector<TSimpleMapiFile> Files;

  bool operator==(const TSimpleMapiMessage&) const = default;
};

class SimpleMapi {
 public:
  static constexpr const wchar_t* kPortName = L"SimpleMapi";
  virtual ~SimpleMapi() = default;

  // MAPISendMail with no session, Parent (0: none) as the parent window,
  // the message, Flags and 0; returns its result code, which the caller
  // interprets. MAPISendMailW with UTF-16 texts when the library exports
  // it, else MAPISendMail with the texts in the ANSI code page (characters
  // that code page lacks are lost there). A library that cannot be loaded
  // raises Exception "Mapi32.dll is not available at this time.", one
  // without either entry point Exception "MAPISendMail is not available at
  // this time (in Mapi32.dll).".
  virtual std::uint32_t SendMail(const TSimpleMapiMessage& message, WindowHandle parent, std::uint32_t flags) = 0;
};

}  // namespace ostrevin
