// AutomationValues_win.h - owners of the automation values BSTR and VARIANT (part of the platform ports).
//
// Move-only RAII types; each frees what it holds when it goes. A text is
// handed back with a [[nodiscard]] Detach, a variant with MoveTo:
//
//   UniqueVariant argument = UniqueVariant::Text(path);   // VariantClear when it goes
//   UniqueVariant result;
//   object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, result.Put(), ...);
//   UniqueBstr name(L"FileName");                         // SysFreeString when it goes
//
// Nothing here raises. A text that cannot be allocated is left null, which
// automation reads as the empty text; a BSTR that was allocated is never
// null, even when it is empty, so a caller that must not pass an empty text
// for a lost one tells the two apart by the null.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/WinApi_win.h"

#include <oleauto.h>

namespace ostrevin {

class UniqueBstr {
 public:
  UniqueBstr() noexcept = default;
  // A copy of `text`; null when it cannot be allocated.
  explicit UniqueBstr(std::wstring_view text) noexcept
      : FText(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  UniqueBstr(UniqueBstr&& other) noexcept : FText(other.Detach()) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { Reset(); }

  BSTR Get() const noexcept { return FText; }
  // Frees the current text and gives the address for an out parameter that
  // receives a new one.
  BSTR* Put() noexcept {
    Reset();
    return &FText;
  }
  // Takes over `text`, which the caller owned, freeing the current one.
  void Reset(BSTR text = nullptr) noexcept { SysFreeString(std::exchange(FText, text)); }
  // Hands the text to the caller, who must free it.
  [[nodiscard]] BSTR Detach() noexcept { return std::exchange(FText, nullptr); }

  // A null BSTR is the empty text, as automation reads it.
  std::wstring Text() const { return FText == nullptr ? std::wstring() : std::wstring(FText, SysStringLen(FText)); }

 private:
  BSTR FText = nullptr;
};

class UniqueVariant {
 public:
  UniqueVariant() noexcept { VariantInit(&FValue); }
  UniqueVariant(UniqueVariant&& other) noexcept : FValue(other.FValue) { VariantInit(&other.FValue); }
  // The value held before goes with `other`.
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    std::swap(FValue, other.FValue);
    return *this;
  }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { VariantClear(&FValue); }

  static UniqueVariant Int32(LONG value) noexcept {
    UniqueVariant result;
    result.FValue.vt = VT_I4;
    result.FValue.lVal = value;
    return result;
  }
  static UniqueVariant Boolean(bool value) noexcept {
    UniqueVariant result;
    result.FValue.vt = VT_BOOL;
    result.FValue.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
  }
  // VT_BSTR; its text is null when it cannot be allocated.
  static UniqueVariant Text(std::wstring_view text) noexcept {
    UniqueVariant result;
    result.FValue.vt = VT_BSTR;
    result.FValue.bstrVal = UniqueBstr(text).Detach();
    return result;
  }
  // VT_DISPATCH with a reference of its own; a null object is automation's
  // Nothing.
  static UniqueVariant Object(IDispatch* object) noexcept {
    UniqueVariant result;
    result.FValue.vt = VT_DISPATCH;
    result.FValue.pdispVal = object;
    if (object != nullptr) object->AddRef();
    return result;
  }
  // VT_ERROR with `code`.
  static UniqueVariant Error(SCODE code) noexcept {
    UniqueVariant result;
    result.FValue.vt = VT_ERROR;
    result.FValue.scode = code;
    return result;
  }
  // The value automation passes for an omitted optional argument.
  static UniqueVariant Omitted() noexcept { return Error(DISP_E_PARAMNOTFOUND); }

  VARIANT& Get() noexcept { return FValue; }
  const VARIANT& Get() const noexcept { return FValue; }
  // Clears the current value and gives the address for an out parameter
  // that receives a new one.
  VARIANT* Put() noexcept {
    VariantClear(&FValue);
    return &FValue;
  }
  // Hands the value to a VARIANT the caller has initialised and owns; what
  // that held before is cleared. This owner is left empty.
  void MoveTo(VARIANT& target) noexcept {
    VariantClear(&target);
    target = FValue;
    VariantInit(&FValue);
  }

 private:
  VARIANT FValue;
};

}  // namespace ostrevin
