// MemoInputQuery_win.cpp - MemoInputQuery: a multi-line text edited in a small modal form (part of VemTrxExceptDlg).
#include "errors/MemoInputQuery_win.h"

#include <memory>

#include "errors/ErrorsResources.h"
#include "forms/ModalForm_win.h"

namespace ostrevin {

namespace {

class TVemMemoInputQueryFrm final : public TVemFormLX {
 public:
  // Names the form by kMemoInputQueryClassName, followed by its base class, which is the same name
  // MemoInputQueryFormDesign gives its design.
  std::vector<std::wstring> ClassChain() const override { return {kMemoInputQueryClassName, L"TVemFormLX"}; }

 protected:
  // The memo (tab order 0) has the focus when the form shows.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    // Acts only on the first activation. Later activations go to the base class, so focus is not
    // pulled back to the memo each time the form is activated again.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !FFocused) {
      FFocused = true;
      // If no memo is found, the message falls through to the base handler.
      if (const TControlWindow* memo = FindControl(L"VemMemo1")) {
        SetFocus(memo->Handle);
        // Marking the message handled and returning 0 keeps the base handler from acting on this
        // activation.
        handled = true;
        return 0;
      }
    }
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  // Set on the first activation and never cleared.
  bool FFocused = false;
};

}  // namespace

void RestyleEdit(TForm& form, std::wstring_view name, DWORD style, DWORD exStyle) {
  TControlWindow* control = form.FindControl(name);
  if (control == nullptr) return;
  const HWND old = control->Handle;
  const HWND parent = GetParent(old);
  RECT place{};
  GetWindowRect(old, &place);
  // GetWindowRect gives screen coordinates. Mapping the rectangle's two corners into the parent's
  // client coordinates gives the position that CreateWindowExW expects for a child window.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  // The font, text, id and visibility are read now, because the old window is destroyed before the
  // new one is fully set up.
  const WPARAM font = static_cast<WPARAM>(SendMessageW(old, WM_GETFONT, 0, 0));
  const std::wstring text = WindowText(old);
  const int id = GetDlgCtrlID(old);
  const DWORD visible = GetWindowLongPtrW(old, GWL_STYLE) & WS_VISIBLE;
  const HWND edit = CreateWindowExW(exStyle, L"EDIT", text.c_str(), WS_CHILD | visible | style, place.left,
                                    place.top, place.right - place.left, place.bottom - place.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
  // If creation fails, the old edit and the control's record stay as they were.
  if (edit == nullptr) return;
  // Keeps the tab order: the new window takes the old one's place.
  SetWindowPos(edit, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The old window is destroyed only after it has served as the z-order anchor for SetWindowPos.
  DestroyWindow(old);
  SendMessageW(edit, WM_SETFONT, font, FALSE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  // Later FindControl calls return the new window, so callers must look the handle up again after
  // this call.
  control->Handle = edit;
}

FormDesign MemoInputQueryFormDesign() {
  FormDesign design;
  design.ClassName = kMemoInputQueryClassName;
  design.ClientWidth = 592;
  design.ClientHeight = 413;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Icons = {.SystemMenu = true, .Minimize = false, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Font = {L"MS Shell Dlg 2", 11, kDefaultColor};

  using K = ControlKind;
  // The buttons are 75 wide, so Cancel spans 210 to 285 and OK spans 306 to 381 in design units.
  ControlDesign ok = MakeControlDesign(K::Button, L"OKBtn", 306, 376, 75, 25, {IDS_MEMOQUERY_OK, L"OK"});
  // Default makes CreateControl give OK the default push-button style, and Cancel is set apart the
  // same way.
  ok.Default = true;
  ok.ModalResult = TModalResult::OK;
  ControlDesign cancel =
      MakeControlDesign(K::Button, L"CancelBtn", 210, 376, 75, 25, {IDS_MEMOQUERY_CANCEL, L"Cancel"});
  cancel.Cancel = true;
  cancel.ModalResult = TModalResult::Cancel;
  design.Controls = {
      MakeControlDesign(K::Label, L"PromptLbl", 16, 8, 561, 16),
      MakeControlDesign(K::MultiLineEdit, L"VemMemo1", 16, 32, 561, 329),
      ok,
      cancel,
  };
  return design;
}

bool MemoInputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& text, bool readOnly,
                    bool wordWrap) {
  auto form = std::make_unique<TVemMemoInputQueryFrm>();
  // The form's windows must exist before the caption, texts and styles below are applied.
  form->Create();
  SetWindowTextW(form->Handle(), caption.c_str());
  form->SetControlText(L"PromptLbl", prompt);
  form->SetControlText(L"CancelBtn", ResolveDesignText({IDS_MEMOQUERY_CANCEL, L"Cancel"}));
  form->SetControlText(L"OKBtn", ResolveDesignText({IDS_MEMOQUERY_OK, L"OK"}));
  // Without WS_HSCROLL and ES_AUTOHSCROLL, the multi-line edit wraps its lines at its right edge.
  const DWORD scrollBars = wordWrap ? WS_VSCROLL : WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL;
  RestyleEdit(*form, L"VemMemo1", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | scrollBars,
              WS_EX_CLIENTEDGE);
  // The text is set after the restyle, so the new edit's raised limit lets a long text in whole.
  form->SetControlText(L"VemMemo1", text);
  // Looked up again because RestyleEdit replaced the window handle.
  const HWND memo = form->FindControl(L"VemMemo1")->Handle;
  SendMessageW(memo, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  // Any result other than OK leaves text untouched, and the unique_ptr frees the form on both
  // paths.
  if (form->ShowModal() != TModalResult::OK) return false;
  text = form->ControlText(L"VemMemo1");
  return true;
}

}  // namespace ostrevin
