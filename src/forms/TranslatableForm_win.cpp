// TranslatableForm_win.cpp - TVemTrxForm, the base class of translatable windows (part of VemTrxForms).
#include "forms/TranslatableForm_win.h"

namespace ostrevin {

void TVemTrxForm::Create() {
  // A derived class that overrides ClassChain with its own name first takes the design path below;
  // a plain TVemTrxForm is built empty by CreateNew and still gets its FormCreate.
  if (ClassChain().front() == L"TVemTrxForm") {
    CreateNew();
    FormCreate();
    return;
  }
  TVemFormLX::Create();
}

void TVemTrxForm::ReadDesignProperties(const FormDesign& design) {
  TVemFormLX::ReadDesignProperties(design);
  // Either list is read only when the design carries its property; otherwise that list keeps its
  // contents.
  if (auto it = design.Properties.find(L"VemTranslatableProps.Strings"); it != design.Properties.end())
    FVemTranslatableProps.ReadStrings(it->second);
  if (auto it = design.Properties.find(L"VemInlineClasses.Strings"); it != design.Properties.end())
    FVemInlineClasses.ReadStrings(it->second);
}

void TVemTrxForm::ValidateRename(TControlWindow* component, std::wstring_view curName, std::wstring_view newName) {
  TVemFormLX::ValidateRename(component, curName, newName);
  // The list follows the new name only after the base check has returned.
  FVemTranslatableProps.RenameComponent(curName, newName);
}

}  // namespace ostrevin
