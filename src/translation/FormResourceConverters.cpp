// FormResourceConverters.cpp - form-resource property kinds and their converters (part of VemTrxDfmUtils).
#include "translation/FormResourceConverters.h"

#include <cstdint>
#include <deque>
#include <memory>

#include "core/Checks.h"
#include "core/Format.h"
#include "core/TextUtils.h"
#include "core/Exceptions.h"
#include "translation/FormResourceNotation.h"
#include "translation/TranslationTypes.h"

namespace ostrevin {

namespace {

constexpr TDfmPropertyKind kStringKind{StringDfmValueToText, StringTextToDfmValue};
constexpr TDfmPropertyKind kShortCutKind{ShortCutDfmValueToText, ShortCutTextToDfmValue};

// The objects of Paths point into Kinds. A deque keeps element addresses across push_back, so
// earlier pointers stay valid as kinds are added.
struct TRegistry {
  TVemStringList Paths;
  std::deque<TDfmPropertyKind> Kinds;  // stable addresses for Paths' objects
};

// Null outside InitializeVemTrxDfmUtils/FinalizeVemTrxDfmUtils; CheckedRegistry raises in that
// case.
std::unique_ptr<TRegistry>& Registry() {
  static std::unique_ptr<TRegistry> registry;
  return registry;
}

TRegistry& CheckedRegistry() {
  CheckAssigned(Registry().get(), L"DfmPropertyKinds");
  return *Registry();
}

// The decimal number of a shortcut property: optional sign, digits, blanks
// around. Out of range however many digits it has.
std::uint16_t ShortCutValue(std::wstring_view dfmValue) {
  // Traces: " -0 " is accepted as 0, a lone "+" raises EConvertError, and "70000" passes 0xFFFF at
  // its fifth digit and raises ERangeError.
  const std::wstring number = Trim(dfmValue);
  std::size_t i = 0;
  const bool negative = !number.empty() && number[0] == L'-';
  if (!number.empty() && (number[0] == L'-' || number[0] == L'+')) ++i;
  if (i == number.size()) throw EConvertError(Format(L"'%s' is not a valid integer value", {number}));
  std::uint32_t value = 0;
  bool overflow = false;
  for (; i < number.size(); ++i) {
    if (number[i] < L'0' || number[i] > L'9')
      throw EConvertError(Format(L"'%s' is not a valid integer value", {number}));
    value = value * 10 + static_cast<std::uint32_t>(number[i] - L'0');
    overflow = overflow || value > 0xFFFF;
    // Once past 0xFFFF the value is pinned at 0x10000, so value*10+9 stays within 32 bits however
    // many digits follow.
    if (overflow) value = 0x10000;  // keeps the product small
  }
  // "-0" is allowed as 0; any other negative number is out of range.
  if (overflow || (negative && value != 0)) throw ERangeError(L"Range check error");
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::wstring StringDfmValueToText(std::wstring_view dfmValue) { return DfmStringToText(dfmValue); }

std::wstring StringTextToDfmValue(std::wstring_view text) { return TextToDfmString(text); }

std::wstring ShortCutDfmValueToText(std::wstring_view dfmValue) {
  return TShortCutTranType::WideShortCutToText(ShortCutValue(dfmValue));
}

std::wstring ShortCutTextToDfmValue(std::wstring_view text) {
  return std::to_wstring(TShortCutTranType::WideTextToShortCut(text));
}

void InitializeVemTrxDfmUtils() {
  // Assigning the new registry frees any earlier one along with its kinds, so pointers
  // FindDfmPropertyKind returned before then no longer point into a live registry.
  auto registry = std::make_unique<TRegistry>();
  registry->Paths.SetCaseSensitive(false);
  registry->Paths.SetDuplicates(TDuplicates::Ignore);
  // Sorted with letter case ignored, IndexOf finds "caption" under "Caption".
  registry->Paths.SetSorted(true);
  // The registry must be installed before the registrations below, since each goes through
  // CheckedRegistry.
  Registry() = std::move(registry);
  RegisterDfmPropertyKind(L"Caption", kStringKind);
  RegisterDfmPropertyKind(L"Title.Caption", kStringKind);
  RegisterDfmPropertyKind(L"Hint", kStringKind);
  RegisterDfmPropertyKind(L"ShortCut", kShortCutKind);
}

void FinalizeVemTrxDfmUtils() noexcept { Registry().reset(); }

const TVemStringList& DfmPropertyKinds() { return CheckedRegistry().Paths; }

void RegisterDfmPropertyKind(std::wstring_view path, const TDfmPropertyKind& kind) {
  TRegistry& registry = CheckedRegistry();
  // The check comes before push_back so that a duplicate path leaves no unreferenced copy in
  // Kinds.
  if (registry.Paths.IndexOf(path) >= 0) return;
  registry.Kinds.push_back(kind);
  registry.Paths.AddObject(std::wstring(path), &registry.Kinds.back());
}

const TDfmPropertyKind* FindDfmPropertyKind(std::wstring_view path) {
  const TVemStringList& paths = CheckedRegistry().Paths;
  const int index = paths.IndexOf(path);
  // The object is the address of the Kinds element that RegisterDfmPropertyKind stored.
  return index < 0 ? nullptr : static_cast<const TDfmPropertyKind*>(paths.Objects(index));
}

}  // namespace ostrevin
