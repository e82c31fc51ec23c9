// FormControls_win.cpp - a form's controls: made from their design, and read and set by name (part of VemForms).
//
// Labels, buttons, check boxes, edits and spin edits, lists, rules, pictures
// and page controls with their pages, as TForm creates them from its design.
#include "forms/PlainForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "forms/PageControl_win.h"
#include "forms/SpinValues.h"

namespace ostrevin {

namespace {

// An etched rule needs two pixels, one for each shade.
constexpr int kRuleHeight = 2;

// Where a control goes at `dpi`: its design, scaled. Made or moved, a
// control gets the same rectangle, so a form that comes back to its dpi
// has its first layout again (a static control would size an etched rule
// itself when made, and not when moved).
RECT ControlBounds(const ControlDesign& design, int dpi) {
  const int left = ScaleToDpi(design.Left, dpi);
  const int top = ScaleToDpi(design.Top, dpi);
  int height = ScaleToDpi(design.Height, dpi);
  // A rule whose design height scales below two pixels is given two.
  if (design.Kind == ControlKind::Bevel) height = std::max(height, kRuleHeight);
  return {left, top, left + ScaleToDpi(design.Width, dpi), top + height};
}

void MoveToBounds(HWND control, const RECT& bounds) {
  MoveWindow(control, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

}  // namespace

// Chooses the window class and style from the control's kind, creates the window, then adds its
// font, spin arrows, text limit and picture, and records it in FControls. A named parent must
// already be in FControls, otherwise ControlNamed throws, so designs must list parents before
// their children.
void TForm::CreateControl(const ControlDesign& design, int id) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND parent = FHandle;
  if (!design.Parent.empty()) parent = ControlNamed(design.Parent).Handle;
  HMENU controlId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  // Labels, rules and pictures keep this STATIC class.
  const wchar_t* windowClass = L"STATIC";
  DWORD style = WS_CHILD | (design.Visible ? WS_VISIBLE : 0);
  DWORD exStyle = 0;
  switch (design.Kind) {
    case ControlKind::Label:
      // SS_NOPREFIX shows "&" in a label literally instead of as an accelerator.
      style |= SS_NOPREFIX | (design.Alignment == TextAlignment::Center  ? SS_CENTER
                              : design.Alignment == TextAlignment::Right ? SS_RIGHT
                                                                         : SS_LEFT);
      break;
    case ControlKind::Button:
      windowClass = L"BUTTON";
      style |= WS_TABSTOP | (design.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    // A flat button has no WS_TABSTOP, so Tab skips it.
    case ControlKind::FlatButton: windowClass = L"BUTTON"; style |= BS_PUSHBUTTON | BS_FLAT; break;
    case ControlKind::CheckBox: windowClass = L"BUTTON"; style |= WS_TABSTOP | BS_AUTOCHECKBOX; break;
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
      windowClass = L"EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::MultiLineEdit:
      windowClass = L"EDIT";
      // There is no horizontal scroll bar, so the text wraps. RestyleEdit recreates the window
      // when other scroll bars are needed.
      style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ComboBox:
      windowClass = L"COMBOBOX";
      style |= WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | (design.Sorted ? CBS_SORT : 0);
      break;
    case ControlKind::ListBox:
      windowClass = L"LISTBOX";
      style |= WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Bevel: style |= SS_ETCHEDHORZ; break;
    case ControlKind::PageControl: windowClass = WC_TABCONTROLW; style |= WS_TABSTOP | WS_CLIPSIBLINGS; break;
    case ControlKind::Picture:
      style |= SS_REALSIZECONTROL | (design.Image == ImageKind::Icon ? SS_ICON : SS_BITMAP);
      break;
    case ControlKind::TabSheet: {
      // A page takes its page control's display area and shows once the
      // page control's tabs are made.
      HWND sheet = CreateTabSheetWindow(FHandle, parent, id);
      // A page gets no bounds, font, partner or picture here. RefreshPages and LayOutControls
      // place and show it.
      FControls.push_back({design.Name, sheet, design, nullptr, {}, {}});
      return;
    }
  }
  const RECT bounds = ControlBounds(design, Dpi());
  HWND control = CreateWindowExW(exStyle, windowClass, ResolveDesignText(design.Caption).c_str(), style, bounds.left,
                                 bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent, controlId,
                                 instance, nullptr);
  // Moved again to the same rectangle, which undoes the size the static control chose for its
  // etched rule when it was made.
  if (design.Kind == ControlKind::Bevel) MoveToBounds(control, bounds);
  // A control without its own font uses the form's font.
  HFONT font = FontFor(design.HasFont ? design.Font : FDesign.Font);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND partner = nullptr;
  if (design.Kind == ControlKind::SpinEdit) {
    // The arrows are created with no size. UDM_SETBUDDY with UDS_ALIGNRIGHT places them at the
    // edit's right edge, and UDS_SETBUDDYINT writes their position into the edit's text.
    partner = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                              WS_CHILD | (design.Visible ? WS_VISIBLE : 0) | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                                  UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                              0, 0, 0, 0, parent, nullptr, instance, nullptr);
    SendMessageW(partner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
    // UDM_SETRANGE32 takes the minimum in wParam and the maximum in lParam.
    SendMessageW(partner, UDM_SETRANGE32, static_cast<WPARAM>(design.MinValue), design.MaxValue);
  }
  // A MaxLength of 0 or less leaves the edit's default limit in place.
  if ((design.Kind == ControlKind::Edit || design.Kind == ControlKind::SpinEdit) && design.MaxLength > 0)
    SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(design.MaxLength), 0);
  if (HANDLE image = LoadPicture(design); image != nullptr) {
    const UINT type = design.Image == ImageKind::Icon ? IMAGE_ICON : IMAGE_BITMAP;
    // The image is kept in FImages so that LayOutControls can replace it at a new dpi and
    // DestroyPicture can free it.
    FImages.push_back({control, image, type});
    SendMessageW(control, STM_SETIMAGE, type, reinterpret_cast<LPARAM>(image));
  }
  FControls.push_back({design.Name, control, design, partner, {}, {}});
}

HANDLE TForm::LoadPicture(const ControlDesign& design) const {
  // Returns null for anything that is not a picture, or for a picture without a resource id.
  if (design.Kind != ControlKind::Picture || design.ImageId == 0) return nullptr;
  const UINT type = design.Image == ImageKind::Icon ? IMAGE_ICON : IMAGE_BITMAP;
  const UINT flags = type == IMAGE_ICON ? LR_DEFAULTCOLOR : LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS;
  // The image is loaded at the control's size scaled to the form's dpi.
  return LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(design.ImageId), type, Scale(design.Width),
                    Scale(design.Height), flags);
}

void TForm::DestroyPicture(HANDLE image, UINT type) {
  if (type == IMAGE_ICON)
    DestroyIcon(static_cast<HICON>(image));
  else
    DeleteObject(image);
}

// Run when the dpi changes. It gives every control a new font, moves each to its scaled bounds,
// then places pages and reloads pictures, in that order.
void TForm::LayOutControls() {
  // New fonts first: a page control's display area depends on its tabs' font.
  std::vector<HFONT> oldFonts = std::move(FFonts);
  FFonts.clear();
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(FDesign.Font)), FALSE);
  for (const TControlWindow& control : FControls) {
    if (control.Design.Kind == ControlKind::TabSheet) continue;
    const HFONT font = FontFor(control.Design.HasFont ? control.Design.Font : FDesign.Font);
    SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // Old fonts are deleted only after every control holds its new font, so no window is left using
  // a deleted font.
  for (HFONT font : oldFonts) DeleteObject(font);

  for (const TControlWindow& control : FControls) {
    const ControlDesign& design = control.Design;
    if (design.Kind == ControlKind::TabSheet) continue;
    MoveToBounds(control.Handle, ControlBounds(design, Dpi()));
    // The arrows take their place at the edit's right edge again.
    if (control.Partner != nullptr)
      SendMessageW(control.Partner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control.Handle), 0);
  }
  // Pages are placed last, once their page controls have their new size and tab font.
  for (const TControlWindow& control : FControls)
    if (control.Design.Kind == ControlKind::TabSheet)
      PlaceTabSheetWindow(control.Handle, ControlNamed(control.Design.Parent).Handle);

  for (TPicture& picture : FImages) {
    for (const TControlWindow& control : FControls) {
      if (control.Handle != picture.Control) continue;
      // The new image is set before the old one is destroyed. If loading fails, the old image
      // stays.
      if (HANDLE image = LoadPicture(control.Design); image != nullptr) {
        SendMessageW(picture.Control, STM_SETIMAGE, picture.Type, reinterpret_cast<LPARAM>(image));
        DestroyPicture(picture.Image, picture.Type);
        picture.Image = image;
      }
    }
  }
  if (FToolTip != nullptr) SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
}

TControlWindow& TForm::ControlNamed(std::wstring_view name) {
  return const_cast<TControlWindow&>(std::as_const(*this).ControlNamed(name));
}

const TControlWindow& TForm::ControlNamed(std::wstring_view name) const {
  const TControlWindow* control = FindControl(name);
  // Any name not in FControls throws EComponentError with "Component <name> not found".
  if (control == nullptr) throw EComponentError(Format(L"Component %s not found", {name}));
  return *control;
}

bool TForm::Checked(std::wstring_view name) const {
  return SendMessageW(ControlNamed(name).Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm::SetChecked(std::wstring_view name, bool checked) {
  SendMessageW(ControlNamed(name).Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::wstring TForm::ControlText(std::wstring_view name) const { return WindowText(ControlNamed(name).Handle); }

// Windows caches texts; pages keep theirs in the design because RefreshPages reads the captions
// there.
void TForm::SetControlText(std::wstring_view name, std::wstring_view text) {
  TControlWindow& control = ControlNamed(name);
  SetWindowTextW(control.Handle, std::wstring(text).c_str());
  if (control.Design.Kind != ControlKind::TabSheet) return;
  // A page's text is its tab's caption.
  control.Design.Caption = {0, std::wstring(text)};
  RefreshPages(ControlNamed(control.Design.Parent));
}

// A spin edit's arrows are enabled and disabled with it.
void TForm::EnableControl(std::wstring_view name, bool enabled) {
  const TControlWindow& control = ControlNamed(name);
  EnableWindow(control.Handle, enabled);
  if (control.Partner != nullptr) EnableWindow(control.Partner, enabled);
}

bool TForm::ControlEnabled(std::wstring_view name) const { return IsWindowEnabled(ControlNamed(name).Handle) != FALSE; }

// Design.Visible follows the window, and SW_SHOWNA shows it without activating it. Showing a page
// this way does not update its tab.
void TForm::ShowControl(std::wstring_view name, bool visible) {
  TControlWindow& control = ControlNamed(name);
  control.Design.Visible = visible;
  ShowWindow(control.Handle, visible ? SW_SHOWNA : SW_HIDE);
  if (control.Partner != nullptr) ShowWindow(control.Partner, visible ? SW_SHOWNA : SW_HIDE);
}

// The form's font is copied in first so that only the colour differs. InvalidateRect repaints the
// control with the new colour.
void TForm::SetControlTextColor(std::wstring_view name, std::uint32_t color) {
  TControlWindow& control = ControlNamed(name);
  if (!control.Design.HasFont) {
    control.Design.Font = FDesign.Font;
    control.Design.HasFont = true;
  }
  control.Design.Font.Color = color;
  InvalidateRect(control.Handle, nullptr, TRUE);
}

int TForm::SpinValue(std::wstring_view name) const {
  const TControlWindow& control = ControlNamed(name);
  // The edit's text is parsed against the design's minimum and maximum.
  return ReadSpinValue(WindowText(control.Handle), control.Design.MinValue, control.Design.MaxValue);
}

// The value is clamped to the design range, then written to both the arrows' position and the
// edit's text so the two agree.
void TForm::SetSpinValue(std::wstring_view name, int value) {
  const TControlWindow& control = ControlNamed(name);
  const int shown = ClampSpinValue(value, control.Design.MinValue, control.Design.MaxValue);
  if (control.Partner != nullptr) SendMessageW(control.Partner, UDM_SETPOS32, 0, shown);
  SetWindowTextW(control.Handle, std::to_wstring(shown).c_str());
}

void TForm::SetHint(std::wstring_view name, std::wstring_view hint) {
  TControlWindow& control = ControlNamed(name);
  control.Hint = hint;
  // The tooltip window is made on the first hint and shared by every control of the form.
  if (FToolTip == nullptr) {
    FToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is identified by the control's handle. TTF_SUBCLASS lets the tooltip see the
  // control's mouse messages without the form forwarding them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control.Handle);
  tool.uId = reinterpret_cast<UINT_PTR>(control.Handle);
  // Removing any earlier tool first means a second hint replaces the first instead of adding a
  // duplicate.
  SendMessageW(FToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = control.Hint.data();
  SendMessageW(FToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Lists the pages of pageControl in FControls order. The active page is the named ActivePage if it
// is visible, otherwise the first visible page. ActivePage is renamed to match, or left empty when
// no page is visible.
void TForm::RefreshPages(TControlWindow& pageControl) {
  std::vector<TPageTab> pages;
  HWND active = nullptr;
  HWND firstVisible = nullptr;
  for (const TControlWindow& control : FControls) {
    if (control.Design.Kind != ControlKind::TabSheet || control.Design.Parent != pageControl.Name) continue;
    pages.push_back({control.Handle, ResolveDesignText(control.Design.Caption), control.Design.Visible});
    if (!control.Design.Visible) continue;
    if (firstVisible == nullptr) firstVisible = control.Handle;
    if (control.Name == pageControl.ActivePage) active = control.Handle;
  }
  if (active == nullptr) {
    active = firstVisible;
    pageControl.ActivePage.clear();
    for (const TControlWindow& control : FControls)
      if (control.Handle == active && active != nullptr) pageControl.ActivePage = control.Name;
  }
  ShowPageTabs(pageControl.Handle, pages, active);
}

// Runs when the user picks a tab. It stores the picked page as ActivePage, then rebuilds the tabs.
// A window that is not a page control of this form is ignored.
void TForm::PageSelected(HWND pageControlWindow) {
  for (TControlWindow& pageControl : FControls) {
    if (pageControl.Handle != pageControlWindow) continue;
    std::vector<TPageTab> pages;
    for (const TControlWindow& control : FControls)
      if (control.Design.Kind == ControlKind::TabSheet && control.Design.Parent == pageControl.Name)
        pages.push_back({control.Handle, {}, control.Design.Visible});
    HWND selected = SelectedPage(pageControlWindow, pages);
    for (const TControlWindow& control : FControls)
      if (control.Handle == selected && selected != nullptr) pageControl.ActivePage = control.Name;
    RefreshPages(pageControl);
    return;
  }
}

void TForm::SetPageVisible(std::wstring_view sheet, bool visible) {
  TControlWindow& page = ControlNamed(sheet);
  // Hiding the active page makes RefreshPages move the selection to the first visible page.
  page.Design.Visible = visible;
  RefreshPages(ControlNamed(page.Design.Parent));
}

bool TForm::PageVisible(std::wstring_view sheet) const { return ControlNamed(sheet).Design.Visible; }

void TForm::SetActivePage(std::wstring_view sheet) {
  TControlWindow& page = ControlNamed(sheet);
  TControlWindow& pageControl = ControlNamed(page.Design.Parent);
  // If the named page is hidden, RefreshPages picks the first visible page instead.
  pageControl.ActivePage = page.Name;
  RefreshPages(pageControl);
}

// Empty after a refresh that found no visible page.
std::wstring TForm::ActivePage(std::wstring_view pageControl) const { return ControlNamed(pageControl).ActivePage; }

}  // namespace ostrevin
