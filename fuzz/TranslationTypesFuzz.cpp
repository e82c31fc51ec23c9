// TranslationTypesFuzz.cpp - placeholders of the translation types and
// shortcut texts, on the tests' US keyboard layout.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a shortcut (2 bytes), a
// translation (a length byte and its code units), then the rest as the
// reference text. The placeholder rules raise EFormatSpecError, the shortcut
// rule a plain Exception; shortcut texts never raise.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "fakes/FakeKeyboardLayout.h"
#include "platform/Ports.h"
#include "translation/TranslationStringList.h"
#include "translation/TranslationTypes.h"

using namespace ostrevin;

namespace {

// Every placeholder runs from its opening to its closing character.
template <class GetPlaceholders>
void CheckPlaceholders(const std::wstring& text, wchar_t open, wchar_t close, GetPlaceholders get) {
  TVemTrxStringList list;
  get(text, list);
  for (const std::wstring& placeholder : list)
    FUZZ_CHECK(placeholder.size() >= 2 && placeholder.front() == open && placeholder.back() == close, text,
               placeholder);
}

// IsValid is ForceIsValid without the error, and the sets compare alike
// both ways.
void CheckRule(const TTranType& rule, const std::wstring& reference, const std::wstring& translation) {
  bool raised = false;
  try {
    rule.ForceIsValid(reference, translation);
  } catch (const EFormatSpecError&) {
    raised = true;
  }
  FUZZ_CHECK(rule.IsValid(reference, translation) == !raised, reference, translation);
  FUZZ_CHECK(rule.IsValid(translation, reference) == !raised, reference, translation);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static FakeKeyboardLayout layout;
  static ScopedPort<KeyboardLayout> install(layout);
  InitializeVemTrxTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const auto shortCut = in.Number<std::uint16_t>();
  const std::wstring translation = in.ShortText();
  const std::wstring reference = in.RestText();

  // Placeholders.
  const auto& formatString = TFormatStringTranType::Instance();
  const auto& csTemplate = TCsTemplateTranType::Instance();
  const auto& csTemplateHtml = TCsTemplateHtmlTranType::Instance();
  for (const std::wstring* text : {&reference, &translation}) {
    CheckPlaceholders(*text, L'{', L'}', [&](auto& t, auto& l) { formatString.GetPlaceholders(t, l); });
    CheckPlaceholders(*text, L'[', L']', [&](auto& t, auto& l) { csTemplate.GetPlaceholders(t, l); });
    CheckPlaceholders(*text, L'[', L']', [&](auto& t, auto& l) { csTemplateHtml.GetPlaceholders(t, l); });
    CheckPlaceholders(*text, L'$', L'$', [](auto& t, auto& l) { TInstallAwareTranType::GetPlaceholders(t, l); });
    FUZZ_CHECK(TInstallAwareTranType::StripPlaceholders(*text).size() <= text->size(), *text);
  }
  for (const TTranType* rule : {static_cast<const TTranType*>(&formatString), static_cast<const TTranType*>(&csTemplate),
                                static_cast<const TTranType*>(&csTemplateHtml),
                                static_cast<const TTranType*>(&TInstallAwareTranType::Instance())})
    CheckRule(*rule, reference, translation);
  FindTranType(reference);

  // Shortcut texts: a named shortcut reads back as the same text and
  // modifiers; a text that reads as a shortcut names it again.
  const std::wstring text = TShortCutTranType::WideShortCutToText(shortCut);
  if (!text.empty()) {
    const std::uint16_t back = TShortCutTranType::WideTextToShortCut(text);
    FUZZ_CHECK((back & 0xE000) == (shortCut & 0xE000) && TShortCutTranType::WideShortCutToText(back) == text, text);
  }
  for (const std::wstring* typed : {&reference, &translation}) {
    const std::uint16_t read = TShortCutTranType::WideTextToShortCut(*typed);
    if (read == 0) continue;
    FUZZ_CHECK((read & 0x1F00) == 0, *typed);  // modifiers and a key, nothing else
    FUZZ_CHECK(TShortCutTranType::WideTextToShortCut(TShortCutTranType::WideShortCutToText(read)) == read, *typed);
  }
  const auto& shortCutRule = TShortCutTranType::Instance();
  bool valid = true;
  try {
    shortCutRule.ForceIsValid(reference, translation);
  } catch (const Exception& e) {
    FUZZ_CHECK(e.ClassName() == L"Exception", e.Message());
    valid = false;
  }
  FUZZ_CHECK(shortCutRule.IsValid(reference, translation) == valid, reference, translation);
  try {
    shortCutRule.GetCanonical(translation);
  } catch (const Exception& e) {
    FUZZ_CHECK(e.ClassName() == L"Exception", e.Message());
  }
  return 0;
}
