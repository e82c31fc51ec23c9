// MapiHelpers.cpp - the Extended MAPI helpers: initialisation, logon, profiles, property values (part of VemMapiUtils).
#include "outlook/MapiHelpers.h"

#include <bit>
#include <optional>
#include <thread>
#include <utility>

#include "system/BusyState.h"
#include "core/Checks.h"
#include "core/Format.h"
#include "system/OfficeInstall.h"
#include "core/TextUtils.h"
#include "core/Exceptions.h"
#include "platform/AnsiCodePage.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

// Placed in front of MAPI's own message by MapiInitializeOnce, and only when Outlook is installed;
// the blank line at its end keeps it apart from that message.
constexpr const wchar_t* kOutlookHint =
    L"Could not initialize MAPI.  Perhaps you need to set\r\n"
    L"Microsoft Outlook 2000 as the default email program.\r\n"
    L"You can set this on the \"Programs\" tab of the Internet\r\n"
    L"Explorer options window.\r\n\r\n";

// The rows asked for by each query of the profile table.
constexpr std::int32_t kProfileRowsPerQuery = 4096;

// Process-wide state of the helpers, set back to these defaults by FinalizeMapiHelperLibrary.
struct TMapiHelperState {
  // Lets Library() tell "InitializeMapiHelperLibrary never ran" (an internal error) apart from "it
  // ran but MAPI32.DLL was not found" (a general error).
  bool LibraryLoadTried = false;
  std::unique_ptr<MapiLibrary> Library;  // null: MAPI32.DLL missing
  // A default-constructed id means no thread has claimed MAPI yet; MapiInitializeOnce compares the
  // caller against it.
  std::thread::id Thread;                // no thread until the first initialisation
  // Set only after the library's Initialize returns, so a failed attempt is tried again on the
  // next call, and Finalize uninitialises only after a success.
  bool Initialized = false;
};

// A function-local static, so the state is built on first use rather than during static
// initialisation.
TMapiHelperState& State() {
  static TMapiHelperState state;
  return state;
}

MapiLibrary& Library() {
  TMapiHelperState& state = State();
  if (!state.LibraryLoadTried)
    throw EVemInternalError(L"Internal Error: The MAPI helper library is not initialized.");
  if (!state.Library) throw EVemGeneralError(L"Mapi32.dll is not available at this time.");
  return *state.Library;
}

// Outlook counts as installed when the Office install information reports a nonzero major version
// for it.
bool IsOutlookInstalled() { return GetOfficeAppInfo(TOfficeApp::Outlook).FMajorVersion != 0; }

// --- Property values --------------------------------------------------------

const std::vector<std::uint8_t>& SingleBytes(const TMapiPropValue& value) {
  // A shared empty vector, so the returned reference stays valid when the value carries no bytes.
  static const std::vector<std::uint8_t> kNone;
  // A single-valued property uses only the first byte array.
  return value.FBytes.empty() ? kNone : value.FBytes.front();
}

std::wstring AnsiText(const std::vector<std::uint8_t>& bytes) {
  // The bytes are copied into a narrow string and widened through the current ANSI code page port.
  return Current<AnsiCodePage>().ToWide(std::string(bytes.begin(), bytes.end()));
}

// The platform's GUID layout: Data1 (32 bits), Data2, Data3 (16 bits each),
// all little-endian, then the 8 bytes of Data4.
std::wstring GuidText(const std::vector<std::uint8_t>& bytes) {
  // Anything but 16 bytes fails the assertion before any byte is read.
  Assert(bytes.size() == 16);
  // Reads `count` bytes from `at` as little-endian by walking from the highest byte down and
  // shifting left: bytes 78 56 34 12 at 0 with count 4 give 0x12345678.
  auto le = [&](int at, int count) {
    std::uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + i];
    return v;
  };
  // The first three groups are 8, 4 and 4 hex digits wide.
  std::wstring text = L"{" + IntToHexBits(le(0, 4), 8) + L"-" + IntToHexBits(le(4, 2), 4) + L"-" +
                      IntToHexBits(le(6, 2), 4) + L"-";
  // The 8 bytes of Data4 are written in their stored order, with a hyphen before index 10, giving
  // the 4-digit and 12-digit groups.
  for (int i = 8; i < 16; ++i) {
    if (i == 10) text += L'-';
    text += ByteToHex(bytes[i]);
  }
  return text + L"}";
}

// SysTime bits are a UTC file time; they are moved to local time first, then turned into an OLE
// date.
double LocalDate(std::uint64_t utcFileTime) {
  return FileTimeToOleDate(Current<ExtendedMapi>().UtcToLocalFileTime(utcFileTime));
}

// One value of a scalar type, or one element of a multi-valued one, from its
// bits (see TMapiPropValue).
TVariant ScalarToVariant(std::uint16_t baseType, std::uint64_t bits, bool isUnsigned) {
  const auto low32 = static_cast<std::uint32_t>(bits);
  switch (baseType) {
    // Only the low 16 bits count, read as signed: 0xFFFF gives -1.
    case PropType::I2: return TVariant::SmallInt(static_cast<std::int16_t>(bits & 0xFFFF));
    case PropType::Long:
      // The same bits 0xFFFFFFFF give 4294967295 as a LongWord or -1 as an Integer.
      return isUnsigned ? TVariant::LongWord(low32) : TVariant::Integer(static_cast<std::int32_t>(low32));
    // bit_cast reinterprets the stored bits as a float; it does not convert a number.
    case PropType::R4: return TVariant::Single(std::bit_cast<float>(low32));
    case PropType::Double:
    case PropType::AppTime: return TVariant::Double(std::bit_cast<double>(bits));
    case PropType::Currency:
    // Currency comes back as its raw 64-bit integer, unscaled.
    case PropType::I8: return TVariant::Int64(static_cast<std::int64_t>(bits));
    default: break;
  }
  // Any base type not matched above lands here; the callers in this file pass only SysTime to it.
  return TVariant::Date(LocalDate(bits));  // PropType::SysTime
}

// Converts the items in order; no items give an empty array that still has the given element type.
template <class Item, class Convert>
TVariant ArrayOf(TVarType elementType, const std::vector<Item>& items, Convert convert) {
  std::vector<TVariant> elements;
  elements.reserve(items.size());
  for (const Item& item : items) elements.push_back(convert(item));
  return TVariant::Array(elementType, std::move(elements));
}

// Declared noreturn, so the converters need no return statement after calling it.
[[noreturn]] void RaiseUnexpectedType(std::uint32_t tag) {
  throw EVemInternalError(Format(L"Internal Error: Unexpected type in PROP TAG: 0x%s", {IntToHex(tag, 8)}));
}

TVariant MultiValueToVariant(const TMapiPropValue& value, bool isUnsigned) {
  // Clearing the multi-value flag leaves the element type that both switches below test.
  const std::uint16_t baseType = PropTypeOf(value.FPropTag) & ~PropType::MvFlag;
  // Numeric and date elements come from FScalars, byte-based ones from FBytes, Unicode ones from
  // FTexts.
  auto scalars = [&](TVarType elementType) {
    return ArrayOf(elementType, value.FScalars,
                   [&](std::uint64_t bits) { return ScalarToVariant(baseType, bits, isUnsigned); });
  };
  // A generic lambda, so AnsiText, GuidText and the hex lambda each fit as the converter.
  auto bytes = [&](auto toText) {
    return ArrayOf(TVarType::String, value.FBytes,
                   [&](const std::vector<std::uint8_t>& b) { return TVariant::String(toText(b)); });
  };
  switch (baseType) {
    case PropType::I2: return scalars(TVarType::SmallInt);
    case PropType::Long: return scalars(isUnsigned ? TVarType::LongWord : TVarType::Integer);
    case PropType::R4: return scalars(TVarType::Single);
    case PropType::Double:
    case PropType::AppTime: return scalars(TVarType::Double);
    case PropType::Currency:
    case PropType::I8: return scalars(TVarType::Int64);
    // Each date element reaches the SysTime fallback of ScalarToVariant and is converted to local
    // time.
    case PropType::SysTime: return scalars(TVarType::Date);
    case PropType::String8: return bytes(AnsiText);
    // Each CLSID element must be 16 bytes, or GuidText's assertion fails.
    case PropType::Clsid: return bytes(GuidText);
    case PropType::Binary: return bytes([](const std::vector<std::uint8_t>& b) { return BinaryToHexText(b); });
    case PropType::Unicode:
      return ArrayOf(TVarType::String, value.FTexts, [](const std::wstring& text) { return TVariant::String(text); });
    default: break;
  }
  // Reached only for an element type that none of the cases names.
  RaiseUnexpectedType(value.FPropTag);
}

// --- Profiles ---------------------------------------------------------------

// Adds the display names to Profiles; the name of the row marked as the
// default, if one is.
std::optional<std::wstring> ReadProfileTable(MapiTable& table, TVemStringList& profiles) {
  // Stays empty unless some row's default flag is true; if several rows are marked, the last one
  // wins.
  std::optional<std::wstring> defaultProfile;
  for (;;) {
    // The loop asks again after every full batch and stops at the first empty one, since QueryRows
    // advances the table's cursor.
    const std::vector<TMapiRow> rows = table.QueryRows(kProfileRowsPerQuery, 0);
    if (rows.empty()) return defaultProfile;
    for (const TMapiRow& row : rows) {
      std::wstring name;
      bool isDefault = false;
      for (const TMapiPropValue& value : row) {
        // Matched by property id alone, whatever string type the display name has.
        if (PropIdOf(value.FPropTag) == kPrDisplayNameId) {
          // The name is added as soon as it is found; a row marked default but without a display
          // name makes the default "".
          name = PropValueToVariant(value, false).AsString();
          profiles.Add(name);
        }
        // The default flag is matched by its full tag, type included.
        if (value.FPropTag == kPrDefaultProfile && PropValueToVariant(value, false).AsBoolean()) isDefault = true;
      }
      if (isDefault) defaultProfile = name;
    }
  }
}

}  // namespace

void MapiInitializeOnce() {
  TMapiHelperState& state = State();
  const std::thread::id caller = std::this_thread::get_id();
  // The first caller claims MAPI's thread even if the initialisation then fails.
  if (state.Thread == std::thread::id()) state.Thread = caller;
  // Checked before Initialized, so a call from another thread raises even after MAPI is up.
  if (state.Thread != caller)
    throw EVemInternalError(L"Internal Error: MAPIInitialize(nil) is not configured for multithreaded access.");
  if (state.Initialized) return;
  try {
    Library().Initialize();
    state.Initialized = true;
  } catch (Exception& e) {
    // The message is changed in place and the bare throw re-raises the same exception, so its type
    // is kept.
    if (IsOutlookInstalled()) e.SetMessage(kOutlookHint + e.Message());
    throw;
  }
}

bool CheckMapiAvailable(std::wstring& errorText) {
  // Cleared first, so a success leaves it empty.
  errorText.clear();
  try {
    MapiInitializeOnce();
    return true;
  } catch (const Exception& e) {
    errorText = e.Message();
    return false;
  }
}

void MapiLogon(std::shared_ptr<MapiSession>& session, std::wstring_view profile, bool showFlash) {
  // Any earlier session is logged off first, so a failed logon leaves Session empty.
  MapiLogoff(session, showFlash);
  std::unique_ptr<TFlashObject> flash;
  // The unique_ptr keeps the flash shown until the function leaves, also by an exception.
  if (showFlash) flash = FlashMessage(L"Connecting to MAPI...");
  MapiInitializeOnce();
  // Session is empty here, and LogonEx hands a session out only on success.
  session = Library().LogonEx(Current<ExtendedMapi>().ForegroundWindow(), Current<AnsiCodePage>().FromWide(profile),
                              MapiFlag::Extended | MapiFlag::LogonUI);
}

void MapiLogoff(std::shared_ptr<MapiSession>& session, bool showFlash) {
  if (!session) return;
  // Emptied first, so that it is empty however the rest ends.
  const std::shared_ptr<MapiSession> ending = std::exchange(session, nullptr);
  std::unique_ptr<TFlashObject> flash;
  if (showFlash) flash = FlashMessage(L"Logging off MAPI...");
  // The logoff result is discarded on purpose.
  static_cast<void>(ending->Logoff(Current<ExtendedMapi>().ForegroundWindow(), MapiFlag::LogoffUI));
}

void GetMapiProfiles(TVemStringList* profiles, std::wstring& defaultProfile) {
  // A null list raises here, before anything is cleared.
  CheckAssigned(profiles, L"GetMapiProfiles.Profiles");
  profiles->Clear();
  defaultProfile.clear();
  try {
    MapiInitializeOnce();
    const std::unique_ptr<MapiProfileAdmin> admin = Library().AdminProfiles(0);
    const std::unique_ptr<MapiTable> table = admin->GetProfileTable(0);
    const std::optional<std::wstring> marked = ReadProfileTable(*table, *profiles);
    // Without a marked row, the first name in the list's order becomes the default.
    if (marked) defaultProfile = *marked;
    else if (profiles->Count() > 0) defaultProfile = (*profiles)[0];
  } catch (...) {
    // Listing the profiles is a convenience: a failure leaves what was read.
  }
}

TVariant PropValueToVariant(const TMapiPropValue& value, bool isUnsigned) {
  const std::uint16_t type = PropTypeOf(value.FPropTag);
  // Multi-valued types are handed off before the scalar switch.
  if ((type & PropType::MvFlag) != 0) return MultiValueToVariant(value, isUnsigned);
  switch (type) {
    case PropType::Null: return TVariant::Null();
    case PropType::R4:  // a double here, a single as an array element
      // The low 32 bits are reinterpreted as a float, then widened to the double.
      return TVariant::Double(std::bit_cast<float>(static_cast<std::uint32_t>(value.FScalar)));
    case PropType::I2:
    case PropType::Long:
    case PropType::Double:
    case PropType::Currency:
    case PropType::AppTime:
    case PropType::I8:
    case PropType::SysTime: return ScalarToVariant(type, value.FScalar, isUnsigned);
    case PropType::Error:
      throw EVemInternalError(Format(L"Internal Error: Error reading property PT_ERROR (%s).",
                                     {IntToHex(static_cast<std::uint32_t>(value.FScalar), 8)}));
    // Only the low 16 bits decide: any nonzero value is true.
    case PropType::Boolean: return TVariant::Boolean((value.FScalar & 0xFFFF) != 0);
    case PropType::Object:
      // The low 32 bits, read as a signed Integer.
      return TVariant::Integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(value.FScalar)));
    case PropType::String8: return TVariant::String(AnsiText(SingleBytes(value)));
    // A Unicode value without texts gives "".
    case PropType::Unicode: return TVariant::String(value.FTexts.empty() ? std::wstring() : value.FTexts.front());
    case PropType::Clsid: return TVariant::String(GuidText(SingleBytes(value)));
    case PropType::Binary: return TVariant::String(BinaryToHexText(SingleBytes(value)));
    default: break;
  }
  RaiseUnexpectedType(value.FPropTag);
}

std::wstring BinaryToHexText(std::span<const std::uint8_t> bytes) {
  std::wstring text;
  // Two hex digits per byte.
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) text += ByteToHex(b);
  return text;
}

void InitializeMapiHelperLibrary() {
  TMapiHelperState& state = State();
  // The load may give null when MAPI32.DLL is missing; that is no error here.
  state.Library = Current<ExtendedMapi>().LoadMapiLibrary();
  // Set in both cases, which is what lets Library() report the two failures differently.
  state.LibraryLoadTried = true;
}

void FinalizeMapiHelperLibrary() {
  TMapiHelperState& state = State();
  // Uninitialises only when MAPI was initialised and the library is loaded; the reset below then
  // releases the library and forgets the MAPI thread.
  if (state.Initialized && state.Library) state.Library->Uninitialize();
  state = TMapiHelperState();
}

}  // namespace ostrevin
