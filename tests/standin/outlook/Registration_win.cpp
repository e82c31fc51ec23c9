// Registration_win.cpp - registry entries and the run-time type library of the stand-in Outlook.
//
// The type library is made with CreateTypeLib2 and saved to
// %ProgramData%\Ostrevin Stand-ins\standin-outlook.tlb, one per Wine prefix.
// Its dispinterfaces derive from stdole's IDispatch and carry no members
// except ApplicationEvents' Quit; COM needs no more to marshal them as
// IDispatch (ProxyStubClsid32 = PSDispatch).
#include "standin/outlook/Registration_win.h"

#include <initializer_list>
#include <vector>

#include "platform/ComPtr_win.h"
#include "platform/WinHandles_win.h"

#include <oleauto.h>
#include <shlobj.h>

namespace ostrevin::standin {

namespace {

// Every key this file writes or deletes is this prefix plus a relative path, opened under
// HKEY_LOCAL_MACHINE.
constexpr const wchar_t* kClassesRoot = L"Software\\Classes\\";
constexpr const wchar_t* kPsDispatch = L"{00020420-0000-0000-C000-000000000046}";
constexpr const wchar_t* kServerName = L"Stand-in Outlook";
constexpr WORD kLibraryMajor = 1;
constexpr WORD kLibraryMinor = 0;

// One dispinterface of the type library. The same table drives the type infos, the Interface keys
// written after registration and the keys UnregisterServer removes. HasQuit marks the one that
// gets the Quit method.
struct TDispinterface {
  const wchar_t* Name;
  const GUID* Iid;
  bool HasQuit;
};

const TDispinterface kDispinterfaces[] = {
    {L"_Application", &kApplicationIid, false},
    {L"MAPIFolder", &kMapiFolderIid, false},
    {L"MailItem", &kMailItemIid, false},
    {L"ApplicationEvents", &kApplicationEventsIid, true},
};

// StringFromGUID2 writes the braced form, 38 characters plus the terminator, so 40 is enough. Its
// result is not checked.
std::wstring GuidText(const GUID& guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

// Sets the value `name` ("" = the default value) of the key below
// HKLM\Software\Classes, making the key as needed.
LONG SetClassesValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY raw = nullptr;
  const std::wstring path = kClassesRoot + key;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr);
  if (status != ERROR_SUCCESS) return status;
  const UniqueRegKey opened(raw);
  // An empty name is passed as null, which RegSetValueExW takes as the default value. The byte
  // count includes the terminating null: "1.0" is four wide characters, eight bytes.
  return RegSetValueExW(opened.Get(), *name == L'\0' ? nullptr : name, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LONG DeleteClassesTree(const std::wstring& key) {
  const std::wstring path = kClassesRoot + key;
  const LONG status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  // Both success and a key that is not there count as removed. The RegDeleteKeyW that follows is a
  // second attempt, and its result is ignored.
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    return ERROR_SUCCESS;
  }
  return status;
}

std::wstring TypeLibraryPath() {
  wchar_t folder[MAX_PATH];
  // CSIDL_FLAG_CREATE makes the common application data folder when needed. An empty path tells
  // RegisterTypeLibrary to fail and tells UnregisterServer to skip deleting the file.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))) return {};
  std::wstring path = std::wstring(folder) + L"\\Ostrevin Stand-ins";
  // The result is ignored, so an existing folder is fine. A folder that cannot be made shows up
  // later, when CreateTypeLib2 or SaveAllChanges fails.
  CreateDirectoryW(path.c_str(), nullptr);
  return path + L"\\standin-outlook.tlb";
}

// Only the first failing step's name is kept, since later failures leave `failure` alone. The
// result passes through unchanged, so calls can be tested inline.
HRESULT Step(HRESULT result, const wchar_t* what, std::wstring& failure) {
  if (FAILED(result) && failure.empty()) failure = what;
  return result;
}

HRESULT RegistryStep(LONG status, const wchar_t* what, std::wstring& failure) {
  // A Win32 status becomes an HRESULT, for example ERROR_ACCESS_DENIED (5) becomes 0x80070005.
  return Step(status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status)), what, failure);
}

HRESULT CreateTypeLibraryFile(const std::wstring& path, std::wstring& failure) {
  ComPtr<ICreateTypeLib2> library;
  // The file at `path` is only written by SaveAllChanges at the end, so an early return leaves no
  // new library on disk.
  HRESULT result = Step(CreateTypeLib2(SYS_WIN64, path.c_str(), library.Put()), L"CreateTypeLib2", failure);
  if (FAILED(result)) return result;
  // The results of these setters are not checked.
  library->SetGuid(kLibidStandIn);
  library->SetName(const_cast<LPOLESTR>(L"StandInOutlook"));
  library->SetVersion(kLibraryMajor, kLibraryMinor);
  library->SetLcid(LOCALE_NEUTRAL);

  ComPtr<ITypeLib> stdole;
  result = Step(LoadTypeLib(L"stdole2.tlb", stdole.Put()), L"LoadTypeLib(stdole2.tlb)", failure);
  if (FAILED(result)) return result;
  ComPtr<ITypeInfo> dispatchInfo;
  // Each dispinterface derives from this stdole IDispatch through AddRefTypeInfo and AddImplType.
  result = Step(stdole->GetTypeInfoOfGuid(IID_IDispatch, dispatchInfo.Put()), L"IDispatch's type info", failure);
  if (FAILED(result)) return result;

  for (const TDispinterface& entry : kDispinterfaces) {
    ComPtr<ICreateTypeInfo> info;
    result = Step(library->CreateTypeInfo(const_cast<LPOLESTR>(entry.Name), TKIND_DISPATCH, info.Put()),
                  L"CreateTypeInfo", failure);
    if (FAILED(result)) return result;
    info->SetGuid(*entry.Iid);
    HREFTYPE dispatchReference = 0;
    result = Step(info->AddRefTypeInfo(dispatchInfo.Get(), &dispatchReference), L"AddRefTypeInfo", failure);
    if (SUCCEEDED(result)) result = Step(info->AddImplType(0, dispatchReference), L"AddImplType", failure);
    // Only ApplicationEvents gets a member: Quit, with DISPID kQuitDispId, no parameters and a
    // void result. That is why one name is passed to SetFuncAndParamNames.
    if (SUCCEEDED(result) && entry.HasQuit) {
      FUNCDESC quit{};
      quit.memid = kQuitDispId;
      quit.funckind = FUNC_DISPATCH;
      quit.invkind = INVOKE_FUNC;
      quit.callconv = CC_STDCALL;
      quit.elemdescFunc.tdesc.vt = VT_VOID;
      result = Step(info->AddFuncDesc(0, &quit), L"AddFuncDesc(Quit)", failure);
      LPOLESTR names[] = {const_cast<LPOLESTR>(L"Quit")};
      if (SUCCEEDED(result)) result = Step(info->SetFuncAndParamNames(0, names, 1), L"SetFuncAndParamNames", failure);
    }
    // Each type info must lay out before SaveAllChanges. The first failure ends the loop and skips
    // the save.
    if (SUCCEEDED(result)) result = Step(info->LayOut(), L"LayOut", failure);
    if (FAILED(result)) return result;
  }
  return Step(library->SaveAllChanges(), L"SaveAllChanges", failure);
}

HRESULT RegisterTypeLibrary(std::wstring& failure) {
  const std::wstring path = TypeLibraryPath();
  if (path.empty()) return Step(E_FAIL, L"the common application data folder", failure);
  HRESULT result = CreateTypeLibraryFile(path, failure);
  if (FAILED(result)) return result;
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the file without registering it, so RegisterTypeLib below records `path` as
  // the library's location.
  result = Step(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put()), L"LoadTypeLibEx", failure);
  if (FAILED(result)) return result;
  result = Step(RegisterTypeLib(library.Get(), const_cast<LPOLESTR>(path.c_str()), nullptr), L"RegisterTypeLib", failure);
  if (FAILED(result)) return result;
  // RegisterTypeLib writes these as well; they are written here so that
  // they do not depend on which interfaces it chooses to register.
  const std::wstring libid = GuidText(kLibidStandIn);
  const std::wstring version = std::to_wstring(kLibraryMajor) + L"." + std::to_wstring(kLibraryMinor);
  for (const TDispinterface& entry : kDispinterfaces) {
    const std::wstring key = L"Interface\\" + GuidText(*entry.Iid);
    // All four writes run before any status is checked, so later writes still happen after one
    // fails. The loop reports the first failing status.
    for (LONG status : {SetClassesValue(key, L"", entry.Name), SetClassesValue(key + L"\\ProxyStubClsid32", L"", kPsDispatch),
                        SetClassesValue(key + L"\\TypeLib", L"", libid),
                        SetClassesValue(key + L"\\TypeLib", L"Version", version)}) {
      result = RegistryStep(status, L"the Interface keys", failure);
      if (FAILED(result)) return result;
    }
  }
  return S_OK;
}

}  // namespace

HRESULT RegisterServer(const std::wstring& exePath, const std::wstring& fixtureFolder, std::wstring& failure) {
  const std::wstring clsid = GuidText(kOutlookApplicationClsid);
  // The server's command line is the two full paths, each in double quotes and separated by a
  // space.
  const std::wstring command = L"\"" + exePath + L"\" \"" + fixtureFolder + L"\"";
  // As in RegisterTypeLibrary, every value is written before the statuses are checked. The first
  // failing one stops registration before the type library is made.
  for (LONG status : {SetClassesValue(L"CLSID\\" + clsid, L"", kServerName),
                      SetClassesValue(L"CLSID\\" + clsid + L"\\LocalServer32", L"", command),
                      SetClassesValue(L"CLSID\\" + clsid + L"\\ProgID", L"", kOutlookProgId),
                      SetClassesValue(kOutlookProgId, L"", kServerName),
                      SetClassesValue(std::wstring(kOutlookProgId) + L"\\CLSID", L"", clsid)}) {
    const HRESULT result = RegistryStep(status, L"the class and ProgID keys", failure);
    if (FAILED(result)) return result;
  }
  return RegisterTypeLibrary(failure);
}

HRESULT UnregisterServer() {
  HRESULT result = S_OK;
  // Every removal runs even after one fails, and the result keeps the first failure.
  auto remove = [&](const std::wstring& key) {
    const LONG status = DeleteClassesTree(key);
    if (status != ERROR_SUCCESS && SUCCEEDED(result)) result = HRESULT_FROM_WIN32(static_cast<DWORD>(status));
  };
  remove(L"CLSID\\" + GuidText(kOutlookApplicationClsid));
  remove(kOutlookProgId);
  for (const TDispinterface& entry : kDispinterfaces) remove(L"Interface\\" + GuidText(*entry.Iid));
  // The result of UnRegisterTypeLib is ignored. The TypeLib key is then deleted directly, so it
  // goes even if that call failed.
  UnRegisterTypeLib(kLibidStandIn, kLibraryMajor, kLibraryMinor, LOCALE_NEUTRAL, SYS_WIN64);
  remove(L"TypeLib\\" + GuidText(kLibidStandIn));
  const std::wstring path = TypeLibraryPath();
  if (!path.empty()) DeleteFileW(path.c_str());
  return result;
}

HRESULT EnsureTypeLibrary(std::wstring& failure) {
  ComPtr<ITypeLib> library;
  // A registration counts only if the library loads and still holds MailItem's type info.
  // Otherwise the file is made and registered again, which also rewrites the Interface keys.
  if (SUCCEEDED(LoadRegTypeLib(kLibidStandIn, kLibraryMajor, kLibraryMinor, LOCALE_NEUTRAL, library.Put()))) {
    ComPtr<ITypeInfo> info;
    if (SUCCEEDED(library->GetTypeInfoOfGuid(kMailItemIid, info.Put()))) return S_OK;
  }
  return RegisterTypeLibrary(failure);
}

}  // namespace ostrevin::standin
