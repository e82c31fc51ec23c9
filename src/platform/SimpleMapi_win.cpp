// SimpleMapi_win.cpp - the Simple MAPI port over MAPI32.DLL (part of the platform ports).
//
// MAPI32.DLL is loaded for each message and released after, so the mail
// client the user has chosen by then is the one that answers. Windows 8 and
// later and Wine export MAPISendMailW, which takes the texts as they are;
// older libraries only MAPISendMail, whose texts are in the ANSI code page.
#include <deque>
#include <string>
#include <vector>

#include "platform/WinApi_win.h"

#include <mapi.h>

#include "core/Exceptions.h"
#include "platform/Win32Adapters.h"
#include "platform/WinHandles_win.h"

namespace ostrevin {

namespace {

// Simple MAPI's wide structures, which the platform headers here lack;
// their layout is that of the 8-bit ones with wide strings.
struct MapiRecipDescW {
  ULONG ulReserved;
  ULONG ulRecipClass;
  PWSTR lpszName;
  PWSTR lpszAddress;
  ULONG ulEIDSize;
  PVOID lpEntryID;
};
struct MapiFileDescW {
  ULONG ulReserved;
  ULONG flFlags;
  ULONG nPosition;
  PWSTR lpszPathName;
  PWSTR lpszFileName;
  PVOID lpFileType;
};
struct MapiMessageW {
  ULONG ulReserved;
  PWSTR lpszSubject;
  PWSTR lpszNoteText;
  PWSTR lpszMessageType;
  PWSTR lpszDateReceived;
  PWSTR lpszConversationID;
  FLAGS flFlags;
  MapiRecipDescW* lpOriginator;
  ULONG nRecipCount;
  MapiRecipDescW* lpRecips;
  ULONG nFileCount;
  MapiFileDescW* lpFiles;
};

using SendMailW = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, MapiMessageW*, FLAGS, ULONG);
using SendMailA = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, MapiMessage*, FLAGS, ULONG);

// The structures of one call with the texts they point to; empty texts are
// null pointers.
template <class Char, class Message, class Recip, class File>
class TMapiCall {
 public:
  explicit TMapiCall(const TSimpleMapiMessage& source) {
    FMessage.lpszSubject = Text(source.Subject);
    FMessage.lpszNoteText = Text(source.NoteText);
    if (source.HasOriginator) {
      FOriginator = Recipient(source.Originator);
      FMessage.lpOriginator = &FOriginator;
    }
    for (const TSimpleMapiRecipient& recipient : source.Recipients) FRecips.push_back(Recipient(recipient));
    for (const TSimpleMapiFile& file : source.Files) {
      File& descriptor = FFiles.emplace_back();
      descriptor.nPosition = 0xFFFFFFFFu;  // not placed inside the body
      descriptor.lpszPathName = Text(file.PathName);
    }
    FMessage.nRecipCount = static_cast<ULONG>(FRecips.size());
    FMessage.lpRecips = FRecips.empty() ? nullptr : FRecips.data();
    FMessage.nFileCount = static_cast<ULONG>(FFiles.size());
    FMessage.lpFiles = FFiles.empty() ? nullptr : FFiles.data();
  }
  TMapiCall(const TMapiCall&) = delete;
  TMapiCall& operator=(const TMapiCall&) = delete;

  Message* Get() { return &FMessage; }

 private:
  Char* Text(const std::wstring& text) {
    if (text.empty()) return nullptr;
    std::basic_string<Char>& kept = FTexts.emplace_back();
    if constexpr (sizeof(Char) == sizeof(wchar_t)) {
      kept = text;
    } else {
      const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
      kept.resize(static_cast<std::size_t>(size));
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), kept.data(), size, nullptr,
                          nullptr);
    }
    return kept.data();
  }
  Recip Recipient(const TSimpleMapiRecipient& source) {
    Recip recipient{};
    recipient.ulRecipClass = source.RecipClass;
    recipient.lpszName = Text(source.Name);
    recipient.lpszAddress = Text(source.Address);
    return recipient;
  }

  std::deque<std::basic_string<Char>> FTexts;  // a deque keeps their addresses
  Message FMessage{};
  Recip FOriginator{};
  std::vector<Recip> FRecips;
  std::vector<File> FFiles;
};

class Win32SimpleMapi final : public SimpleMapi {
 public:
  explicit Win32SimpleMapi(std::wstring libraryName) : FLibraryName(std::move(libraryName)) {}

  std::uint32_t SendMail(const TSimpleMapiMessage& message, WindowHandle parent, std::uint32_t flags) override {
    const UniqueModule library(LoadLibraryW(FLibraryName.c_str()));
    if (!library) throw Exception(L"Mapi32.dll is not available at this time.");
    if (const auto sendW = reinterpret_cast<SendMailW>(
            reinterpret_cast<void*>(GetProcAddress(library.Get(), "MAPISendMailW")))) {
      TMapiCall<wchar_t, MapiMessageW, MapiRecipDescW, MapiFileDescW> call(message);
      return sendW(0, static_cast<ULONG_PTR>(parent), call.Get(), flags, 0);
    }
    if (const auto sendA = reinterpret_cast<SendMailA>(
            reinterpret_cast<void*>(GetProcAddress(library.Get(), "MAPISendMail")))) {
      TMapiCall<char, MapiMessage, MapiRecipDesc, MapiFileDesc> call(message);
      return sendA(0, static_cast<ULONG_PTR>(parent), call.Get(), flags, 0);
    }
    throw Exception(L"MAPISendMail is not available at this time (in Mapi32.dll).");
  }

 private:
  std::wstring FLibraryName;
};

}  // namespace

// Another library in MAPI32.DLL's place: the Wine tests use one that has
// only the 8-bit entry point, as libraries before Windows 8 have.
std::unique_ptr<SimpleMapi> MakeWin32SimpleMapi(const std::wstring& libraryName) {
  return std::make_unique<Win32SimpleMapi>(libraryName);
}

std::unique_ptr<SimpleMapi> MakeWin32SimpleMapi() { return MakeWin32SimpleMapi(L"MAPI32.DLL"); }

}  // namespace ostrevin
