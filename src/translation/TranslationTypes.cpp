// TranslationTypes.cpp - the base translation type, "resourcestring" and the
// registry of translation types (part of VemTrxTypes).
#include "translation/TranslationTypes.h"

#include <memory>

#include "core/Checks.h"
#include "core/Format.h"
#include "core/TextCompare.h"

namespace ostrevin {

// --- TTranType --------------------------------------------------------------

bool TTranType::IsValid(std::wstring_view refValue, std::wstring_view tranValue) const {
  // A translation equal to the reference, ignoring letter case, is valid without any rule check.
  return SameText(refValue, tranValue) || DoIsValid(refValue, tranValue);
}

void TTranType::ForceIsValid(std::wstring_view refValue, std::wstring_view tranValue) const {
  if (!SameText(refValue, tranValue)) DoForceIsValid(refValue, tranValue);
}

bool TTranType::IsSameCanonicalText(std::wstring_view refValue, std::wstring_view tranValue) const {
  // E.g. for resourcestring, "%s %d" and "%0:s %1:d" compare equal through their canonical forms.
  return SameText(refValue, tranValue) || SameText(GetCanonical(refValue), GetCanonical(tranValue));
}

// Only EFormatSpecError means invalid. Any other exception, such as EVemInternalError, passes on
// to the caller.
bool TTranType::DoIsValid(std::wstring_view refValue, std::wstring_view tranValue) const {
  try {
    DoForceIsValid(refValue, tranValue);
    return true;
  } catch (const EFormatSpecError&) {
    return false;
  }
}

// By default every translation passes.
void TTranType::DoForceIsValid(std::wstring_view, std::wstring_view) const {}

// --- "resourcestring" -------------------------------------------------------

const TResourceStringTranType& TResourceStringTranType::Instance() {
  static const TResourceStringTranType instance;
  return instance;
}

std::wstring TResourceStringTranType::GetCanonical(std::wstring_view value) const {
  return CanonicalFormatString(value);
}

void TResourceStringTranType::DoForceIsValid(std::wstring_view refValue, std::wstring_view tranValue) const {
  const TFormatSpecifierTable reference = BuildFormatSpecifierTable(refValue);
  const TFormatSpecifierTable translation = BuildFormatSpecifierTable(tranValue);
  // Sizes are the highest index + 1, so "%s" against "%s %s" fails here (1 against 2) before any
  // types are compared.
  if (reference.Size != translation.Size)
    throw EFormatSpecError(std::wstring(L"Number of format specifiers do not match.\r\n\r\n> ") +
                           std::wstring(refValue) + L"\r\n> " + std::wstring(tranValue));
  for (int index = 0; index < reference.Size; ++index) {
    // Gaps count as Integer on both sides and show as "" in the message, so "%0:d %2:s" against
    // "%1:d %2:s" passes.
    if (reference.TypeClassAt(index) != translation.TypeClassAt(index))
      throw EFormatSpecError(Format(L"Argument types for index %d do not match. (%s <> %s)",
                                    {index, reference.SpecifierAt(index), translation.SpecifierAt(index)}));
  }
}

// --- The registry -----------------------------------------------------------

namespace {

std::unique_ptr<TVemStringList>& Registry() {
  // Null until InitializeVemTrxTypes runs and again after FinalizeVemTrxTypes.
  static std::unique_ptr<TVemStringList> registry;
  return registry;
}

TVemStringList& CheckedRegistry() {
  // Every registry use goes through CheckAssigned before the pointer is dereferenced.
  CheckAssigned(Registry().get(), L"TranTypeRegistry");
  return *Registry();
}

}  // namespace

void InitializeVemTrxTypes() {
  // The registry is fully set up and installed before any type is registered, since
  // RegisterTranType reaches it through CheckedRegistry. Codes compare with exact letter case.
  // Calling this again replaces and frees the previous registry.
  auto registry = std::make_unique<TVemStringList>();
  registry->SetCaseSensitive(true);
  registry->SetDuplicates(TDuplicates::Error);
  registry->SetSorted(true);
  Registry() = std::move(registry);
  RegisterTranType(TResourceStringTranType::Instance());
  RegisterTranType(TShortCutTranType::Instance());
  RegisterTranType(TFormatStringTranType::Instance());
  RegisterTranType(TCsTemplateTranType::Instance());
  RegisterTranType(TCsTemplateHtmlTranType::Instance());
  RegisterTranType(TInstallAwareTranType::Instance());
}

// Frees only the list. The registered types are function-local statics and outlive it.
void FinalizeVemTrxTypes() noexcept { Registry().reset(); }

const TVemStringList& TranTypeRegistry() { return CheckedRegistry(); }

// Entries are keyed by each type's Code(), and the stored pointer is the singleton itself.
void RegisterTranType(const TTranType& tranType) {
  // The registry only hands the types back as const.
  CheckedRegistry().AddObject(std::wstring(tranType.Code()), const_cast<TTranType*>(&tranType));
}

const TTranType* FindTranType(std::wstring_view code) {
  const TVemStringList& registry = CheckedRegistry();
  const int index = registry.IndexOf(code);
  // Exact-case lookup in the sorted registry; nullptr for an unknown code.
  return index < 0 ? nullptr : static_cast<const TTranType*>(registry.Objects(index));
}

}  // namespace ostrevin
