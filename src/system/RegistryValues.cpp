// RegistryValues.cpp - TVemRegistryLX and the one-shot registry functions (part of VemLXRegistry).
#include "system/RegistryValues.h"

#include "core/Checks.h"
#include "core/Exceptions.h"

namespace ostrevin {

std::wstring NormalizeKeyPath(std::wstring_view key) {
  std::wstring result(key);
  if (result.empty() || result.front() != L'\\') result.insert(result.begin(), L'\\');
  if (result != L"\\" && result.back() == L'\\') result.pop_back();
  return result;
}

std::wstring TVemRegistryLX::GetCurrentFullPath() const {
  // At the root CurrentPath is empty: normalising gives "\" and the pop leaves "". Otherwise
  // "Software\A" becomes "\Software\A", which has no trailing "\" to pop.
  std::wstring path = NormalizeKeyPath(CurrentPath());
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring TVemRegistryLX::GetChildPath(std::wstring_view key) const {
  // Child names must be single keys so that Ascend, which cuts at the last "\", undoes exactly one
  // Descend. At the root, "B" gives "\B".
  if (key.find(L'\\') != std::wstring_view::npos)
    throw EVemInternalError(L"Internal Error: Key contains a backslash: " + std::wstring(key) + L"\r\n  Path = " +
                            GetCurrentFullPath());
  return GetCurrentFullPath() + L"\\" + std::wstring(key);
}

void TVemRegistryLX::GotoKey(std::wstring_view key, bool canCreate) {
  const std::wstring path = NormalizeKeyPath(key);
  // The leading "\" that NormalizeKeyPath adds makes OpenKey resolve from the root, whatever key
  // is open. On failure the previously open key stays open.
  if (!OpenKey(path, canCreate)) throw EVemInternalError(L"Internal Error: Unable to open key: " + path);
}

bool TVemRegistryLX::CanDescend(std::wstring_view key) {
  const std::wstring child = GetChildPath(key);
  // KeyExists checks that the key is readable in this object's view. The probe then tries an open
  // with a fresh object's default access. This object's open key is left untouched, and the
  // probe's key closes on return.
  if (!KeyExists(child)) return false;
  TRegistry probe;
  probe.SetRootKey(RootKey());
  return probe.OpenKey(child, false);
}

void TVemRegistryLX::Descend(std::wstring_view key, bool canCreate) { GotoKey(GetChildPath(key), canCreate); }

void TVemRegistryLX::Ascend() {
  const std::wstring path = GetCurrentFullPath();
  const auto slash = path.rfind(L'\\');
  // At the root the path is "" and has no "\". At "\Software" the cut gives "", which GotoKey
  // normalises to "\", so the root opens. "\Software\A" goes to "\Software".
  if (slash == std::wstring::npos) throw EVemInternalError(L"Internal Error: Cannot ascend any more.");
  GotoKey(path.substr(0, slash), false);
}

std::int32_t TVemRegistryLX::ReadIntegerDef(std::wstring_view name, std::int32_t def) const {
  // Checking first turns a missing value, or no open key, into Def instead of the ReadInteger
  // error. A present value of the wrong type still raises.
  return ValueExists(name) ? ReadInteger(name) : def;
}

double TVemRegistryLX::ReadFloatDef(std::wstring_view name, double def) const {
  return ValueExists(name) ? ReadFloat(name) : def;
}

std::wstring TVemRegistryLX::ReadStringDef(std::wstring_view name, std::wstring_view def) const {
  // Without the check, a missing value would read as "" instead of Def.
  return ValueExists(name) ? ReadString(name) : std::wstring(def);
}

bool TVemRegistryLX::ReadBoolDef(std::wstring_view name, bool def) const {
  return ValueExists(name) ? ReadBool(name) : def;
}

namespace {

// A registry object at Key for one read.
void OpenForReading(TVemRegistryLX& reg, RegistryRoot root, std::wstring_view key) {
  Assert(!key.empty());
  reg.SetRootKey(root);
  // Only read access is asked for, so keys this user may not write can still be read.
  reg.SetAccess(RegAccess::Read);
  // Without creation, a missing key raises EVemInternalError from GotoKey before any value is
  // looked at.
  reg.GotoKey(key, false);
}

// A registry object at Key, created if missing, for one write.
void OpenForWriting(TVemRegistryLX& reg, RegistryRoot root, std::wstring_view key) {
  Assert(!key.empty());
  reg.SetRootKey(root);
  // The access stays at TRegistry's full-access default, and OpenKey is asked to create missing
  // keys.
  reg.GotoKey(key, true);
}

}  // namespace

std::int32_t RegReadInteger(RegistryRoot root, std::wstring_view key, std::wstring_view name) {
  TVemRegistryLX reg;
  OpenForReading(reg, root, key);
  return reg.ReadInteger(name);
}

std::wstring RegReadString(RegistryRoot root, std::wstring_view key, std::wstring_view name) {
  TVemRegistryLX reg;
  OpenForReading(reg, root, key);
  return reg.ReadString(name);
}

std::int32_t RegReadIntegerDef(RegistryRoot root, std::wstring_view key, std::wstring_view name, std::int32_t def) {
  Assert(!key.empty());
  // The key is opened twice, once to test and once to read. The assert is made here because
  // RegValueExists makes none.
  return RegValueExists(root, key, name) ? RegReadInteger(root, key, name) : def;
}

std::wstring RegReadStringDef(RegistryRoot root, std::wstring_view key, std::wstring_view name,
                              std::wstring_view def) {
  Assert(!key.empty());
  return RegValueExists(root, key, name) ? RegReadString(root, key, name) : std::wstring(def);
}

void RegWriteBool(RegistryRoot root, std::wstring_view key, std::wstring_view name, bool value) {
  TVemRegistryLX reg;
  OpenForWriting(reg, root, key);
  reg.WriteBool(name, value);
}

void RegWriteInteger(RegistryRoot root, std::wstring_view key, std::wstring_view name, std::int32_t value) {
  TVemRegistryLX reg;
  OpenForWriting(reg, root, key);
  reg.WriteInteger(name, value);
}

void RegWriteString(RegistryRoot root, std::wstring_view key, std::wstring_view name, std::wstring_view value) {
  TVemRegistryLX reg;
  OpenForWriting(reg, root, key);
  reg.WriteString(name, value);
}

bool RegValueExists(RegistryRoot root, std::wstring_view key, std::wstring_view name) {
  TVemRegistryLX reg;
  reg.SetRootKey(root);
  reg.SetAccess(RegAccess::Read);
  // Key is passed to OpenKey without normalising; with no key open, it resolves from the root
  // either way. A missing key gives false, not an error.
  return reg.OpenKey(key, false) && reg.ValueExists(name);
}

}  // namespace ostrevin
