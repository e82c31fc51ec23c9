// MemoInputQuery_win.h - MemoInputQuery: a multi-line text edited in a small modal form (part of VemTrxExceptDlg).
//
//   std::wstring form = ReportFormText(message);
//   if (MemoInputQuery(L"Email Issue to Community", prompt, form, false, false)) ...send form...
#pragma once

#include <string>
#include <string_view>

#include "forms/FormDesign.h"
#include "forms/PlainForm_win.h"

namespace ostrevin {

inline constexpr const wchar_t* kMemoInputQueryClassName = L"TVemMemoInputQueryFrm";

// The form's design, registered by InitializeVemTrxExceptDlg.
FormDesign MemoInputQueryFormDesign();

// Edits Text in TVemMemoInputQueryFrm; true, with Text changed, when OK
// closed the form. With WordWrap the memo wraps and has only a vertical
// scroll bar. The form is freed in every case.
bool MemoInputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& text, bool readOnly,
                    bool wordWrap);

// Makes the form's edit control `name` again with `style` (WS_CHILD and the
// visibility are added) and `exStyle`, keeping its place, id, font and text:
// an edit's wrapping and scroll bars are fixed when it is made. The edit
// takes text without the default limit.
void RestyleEdit(TForm& form, std::wstring_view name, DWORD style, DWORD exStyle);

}  // namespace ostrevin
