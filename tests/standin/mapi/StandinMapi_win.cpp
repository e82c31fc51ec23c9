// StandinMapi_win.cpp - the stand-in MAPI provider's entry points (standin-mapi.dll).
//
// Wine's MAPI32.DLL forwards these calls to the default mail client's
// DLLs (standin-mapi.def gives them their platform names): Extended MAPI's
// MAPIInitialize, MAPIUninitialize, MAPILogonEx, MAPIAdminProfiles and the
// buffer functions, Simple MAPI's MAPISendMail and MAPISendMailW. Each call
// is recorded; what it answers comes from the configuration (README.md).
// DllRegisterServer and DllUnregisterServer make the DLL the default mail
// client, for regsvr32.
#include <cwchar>
#include <string>

#include "platform/WinApi_win.h"

#include <mapi.h>
#include <mapix.h>

#include "standin/mapi/StandinMapiRegistration_win.h"
#include "standin/mapi/StandinObjects_win.h"
#include "standin/mapi/StandinState_win.h"

namespace ostrevin::standin {

namespace {

// Saved at process attach so that DllRegisterServer can look up this DLL's own path.
HINSTANCE gModule = nullptr;

// Simple MAPI's wide structures (the platform headers here have only the
// 8-bit ones); the layout is the same with wide strings.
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

// These overloads let the templates below take 8-bit or wide messages alike. 8-bit text goes
// through FromAnsi.
std::wstring Text(const char* text) { return FromAnsi(text); }
std::wstring Text(const wchar_t* text) { return text; }

// A string field; a null pointer writes no line at all.
template <class Char>
void AddText(TRecord& record, const std::wstring& key, const Char* text) {
  if (text != nullptr) record.Add(key, Text(text));
}

// Always writes "<prefix>.Class". It writes Name and Address only when they are set, for example
// "Recip1.Class" and "Recip1.Address".
template <class Recip>
void AddRecipient(TRecord& record, const std::wstring& prefix, const Recip& recip) {
  record.AddInt(prefix + L".Class", recip.ulRecipClass);
  AddText(record, prefix + L".Name", recip.lpszName);
  AddText(record, prefix + L".Address", recip.lpszAddress);
}

// Returns what follows the last backslash or slash, or the whole path when there is neither:
// "C:\out\a.txt" gives "a.txt".
std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

template <class File>
void AddFile(TRecord& record, const TConfig& config, const std::wstring& prefix, const File& file) {
  record.AddInt(prefix + L".Position", static_cast<LONG>(file.nPosition));
  AddText(record, prefix + L".PathName", file.lpszPathName);
  AddText(record, prefix + L".FileName", file.lpszFileName);
  // Records only that a file type was given, not what it holds.
  if (file.lpFileType != nullptr) record.Add(prefix + L".FileType", L"set");
  // Without a path there is nothing to check, read or copy.
  if (file.lpszPathName == nullptr) return;
  const std::wstring path = Text(file.lpszPathName);
  record.Add(prefix + L".Exists", GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? L"1" : L"0");
  // The content as the client would send it: read now, while the caller
  // still waits for the call to return.
  std::string bytes;
  // When the read fails, neither Size nor Bytes is written.
  if (ReadWholeFile(path, bytes))
    record.AddInt(prefix + L".Size", static_cast<std::int64_t>(bytes.size())).AddBytes(prefix + L".Bytes", bytes);
  // The copy goes into KeepAttachmentsIn under the file's own name, and CopyFileW overwrites any
  // earlier copy. For example, "C:\keep" and "a.txt" give "C:\keep\a.txt". The Copy line is
  // written only when the copy succeeds.
  if (!config.KeepAttachmentsIn.empty()) {
    std::wstring copy = config.KeepAttachmentsIn;
    if (copy.back() != L'\\') copy += L'\\';
    copy += FileNameOf(path);
    if (CopyFileW(path.c_str(), copy.c_str(), FALSE)) record.Add(prefix + L".Copy", copy);
  }
}

// Shared by both Simple MAPI entry points. The Message type decides whether the strings are 8-bit
// or wide.
template <class Message>
ULONG SendMail(const wchar_t* name, LHANDLE session, ULONG_PTR parent, const Message* message, FLAGS flags) {
  // ReadConfig is called on every send, not once for the whole DLL.
  const TConfig config = ReadConfig();
  TRecord record(name);
  // The session is recorded as 32-bit hex, and the parent window only as "window" or "none".
  record.AddHex(L"Session", static_cast<std::uint32_t>(session))
      .Add(L"Parent", parent != 0 ? L"window" : L"none")
      .AddHex(L"Flags", flags);
  if (message != nullptr) {
    AddText(record, L"Subject", message->lpszSubject);
    AddText(record, L"NoteText", message->lpszNoteText);
    AddText(record, L"MessageType", message->lpszMessageType);
    if (message->lpOriginator != nullptr) AddRecipient(record, L"Originator", *message->lpOriginator);
    // The count is recorded as given, even when lpRecips is null and the loop writes no
    // recipients. Recipients are numbered from 1.
    record.AddInt(L"RecipCount", message->nRecipCount);
    for (ULONG i = 0; message->lpRecips != nullptr && i < message->nRecipCount; ++i)
      AddRecipient(record, L"Recip" + std::to_wstring(i + 1), message->lpRecips[i]);
    record.AddInt(L"FileCount", message->nFileCount);
    for (ULONG i = 0; message->lpFiles != nullptr && i < message->nFileCount; ++i)
      AddFile(record, config, L"File" + std::to_wstring(i + 1), message->lpFiles[i]);
  }
  // A null message always answers MAPI_E_FAILURE, whatever SendMailResult is configured.
  const ULONG result = message == nullptr ? MAPI_E_FAILURE : config.SendMailResult;
  record.AddInt(L"Result", result).Write(config);
  return result;
}

// The configured profile to log on to: the named one (names compare
// ignoring case), or for an empty name the default one (else the first),
// as a logon dialog would preselect it. Null when there is none.
const TProfile* FindProfile(const TConfig& config, const std::wstring& name) {
  // For an empty name, the first profile marked default wins. Otherwise the first name that
  // matches ignoring case wins.
  for (const TProfile& profile : config.Profiles) {
    if (name.empty() ? profile.IsDefault
                     : CompareStringOrdinal(profile.Name.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
      return &profile;
  }
  // If nothing is marked default, an empty name falls back to the first profile. An unmatched
  // name, or an empty profile list, gives null.
  return name.empty() && !config.Profiles.empty() ? &config.Profiles.front() : nullptr;
}

}  // namespace

}  // namespace ostrevin::standin

using namespace ostrevin::standin;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModule = module;
    // Thread attach and detach notifications are switched off, since nothing here is kept per
    // thread.
    DisableThreadLibraryCalls(module);
  }
  // Always TRUE, so loading this DLL never fails in this function.
  return TRUE;
}

HRESULT WINAPI StandinMAPIInitialize(LPVOID init) {
  const TConfig config = ReadConfig();
  const HRESULT result = config.InitializeResult;
  // Only successful initializations are counted. LogonEx and AdminProfiles refuse with
  // MAPI_E_NOT_INITIALIZED while the count is zero.
  if (SUCCEEDED(result)) ++InitializeCount();
  TRecord record(L"MAPIInitialize");
  // Records "nil" when no options are passed, otherwise the flags of MAPIINIT_0.
  if (init == nullptr) record.Add(L"Options", L"nil");
  else record.AddHex(L"Options", static_cast<const MAPIINIT_0*>(init)->ulFlags);
  record.AddHex(L"Result", static_cast<std::uint32_t>(result)).Write(config);
  return result;
}

void WINAPI StandinMAPIUninitialize() {
  // An Uninitialize without a matching Initialize leaves the count at zero instead of going
  // negative.
  if (InitializeCount() > 0) --InitializeCount();
  TRecord(L"MAPIUninitialize")
      .AddInt(L"LiveBuffers", LiveBuffers())
      .AddInt(L"LiveObjects", LiveObjects())
      .Write(ReadConfig());
}

HRESULT WINAPI StandinMAPILogonEx(ULONG_PTR parent, LPSTR profile, LPSTR /*password*/, ULONG flags,
                                  LPMAPISESSION* session) {
  const TConfig config = ReadConfig();
  // The session is cleared first, so every failing path returns a null session.
  if (session != nullptr) *session = nullptr;
  // With MAPI_UNICODE, the LPSTR profile actually points at a wide string.
  const bool wide = (flags & MAPI_UNICODE) != 0;
  const std::wstring requested = profile == nullptr ? std::wstring()
                                 : wide ? std::wstring(reinterpret_cast<const wchar_t*>(profile))
                                        : FromAnsi(profile);
  const TProfile* chosen = FindProfile(config, requested);
  HRESULT result = S_OK;
  // The first failing check decides the result. For example, an uninitialized call with an unknown
  // profile answers MAPI_E_NOT_INITIALIZED, not MAPI_E_LOGON_FAILED.
  if (session == nullptr) result = E_INVALIDARG;
  else if (InitializeCount() == 0) result = MAPI_E_NOT_INITIALIZED;
  else if (FAILED(config.LogonResult)) result = config.LogonResult;
  else if (chosen == nullptr) result = MAPI_E_LOGON_FAILED;

  TRecord record(L"MAPILogonEx");
  // Profile is written whenever a name pointer was passed, even an empty one.
  if (profile != nullptr) record.Add(L"Profile", requested);
  record.AddHex(L"Flags", flags).Add(L"Parent", parent != 0 ? L"window" : L"none");
  // chosen cannot be null here, because a missing profile has already made the result fail.
  if (SUCCEEDED(result)) {
    *session = NewSession(chosen->Name);
    record.Add(L"Session", chosen->Name);
  }
  record.AddHex(L"Result", static_cast<std::uint32_t>(result)).Write(config);
  return result;
}

HRESULT WINAPI StandinMAPIAdminProfiles(ULONG flags, LPPROFADMIN* admin) {
  const TConfig config = ReadConfig();
  if (admin != nullptr) *admin = nullptr;
  // The configured result applies unless a null out-parameter or a zero initialize count overrides
  // it.
  HRESULT result = config.AdminProfilesResult;
  if (admin == nullptr) result = E_INVALIDARG;
  else if (InitializeCount() == 0) result = MAPI_E_NOT_INITIALIZED;
  if (SUCCEEDED(result)) *admin = NewProfileAdmin();
  TRecord(L"MAPIAdminProfiles")
      .AddHex(L"Flags", flags)
      .AddHex(L"Result", static_cast<std::uint32_t>(result))
      .Write(config);
  return result;
}

// The three buffer entry points pass straight through to the shared allocator and write no record.
SCODE WINAPI StandinMAPIAllocateBuffer(ULONG size, LPVOID* buffer) { return AllocateBuffer(size, buffer); }

SCODE WINAPI StandinMAPIAllocateMore(ULONG size, LPVOID parent, LPVOID* buffer) {
  return AllocateMore(size, parent, buffer);
}

ULONG WINAPI StandinMAPIFreeBuffer(LPVOID buffer) { return FreeBuffer(buffer); }

ULONG WINAPI StandinMAPISendMail(LHANDLE session, ULONG_PTR parent, lpMapiMessage message, FLAGS flags,
                                 ULONG /*reserved*/) {
  return SendMail(L"MAPISendMail", session, parent, message, flags);
}

// The same handler as MAPISendMail. Only the record name and the message structure differ.
ULONG WINAPI StandinMAPISendMailW(LHANDLE session, ULONG_PTR parent, MapiMessageW* message, FLAGS flags,
                                  ULONG /*reserved*/) {
  return SendMail(L"MAPISendMailW", session, parent, message, flags);
}

HRESULT WINAPI StandinDllRegisterServer() {
  wchar_t path[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(gModule, path, static_cast<DWORD>(std::size(path)));
  // A length equal to the buffer size means the path was truncated, so nothing is registered.
  if (length == 0 || length >= std::size(path)) return E_FAIL;
  // The empty configuration file makes the registration delete any earlier ConfigFile value.
  return RegisterStandinMapi(std::wstring(path, length), L"") ? S_OK : E_FAIL;
}

// Also succeeds when the provider was not registered, because UnregisterStandinMapi returns true
// then.
HRESULT WINAPI StandinDllUnregisterServer() { return UnregisterStandinMapi() ? S_OK : E_FAIL; }

}  // extern "C"
