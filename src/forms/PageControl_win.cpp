// PageControl_win.cpp - the windows of a page control's tabs and pages (part of VemForms).
#include "forms/PageControl_win.h"

#include <commctrl.h>

namespace ostrevin {

namespace {

constexpr const wchar_t* kTabSheetClass = L"TTabSheet";

// Controls on a page report to the sheet, and the sheet passes these notifications and colour and
// draw requests on to its parent, the form. All other messages get default handling.
LRESULT CALLBACK TabSheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_DRAWITEM:
      return SendMessageW(GetParent(sheet), message, wParam, lParam);
    default:
      return DefWindowProcW(sheet, message, wParam, lParam);
  }
}

void RegisterTabSheetClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A successful lookup means the class is already registered, so it is registered only once.
  // cbSize is set again because the lookup may have written to the structure.
  if (GetClassInfoExW(instance, kTabSheetClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = TabSheetProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one stands for that colour's brush, so pages get the dialog face
  // colour.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kTabSheetClass;
  RegisterClassExW(&windowClass);
}

// The tab control's display area in the coordinates of its parent. The
// area depends on the tab row, so it is asked with one tab in place.
RECT DisplayArea(HWND pageControl) {
  // An empty tab control has no tab row, so a temporary "X" tab is added and then removed again.
  const bool empty = SendMessageW(pageControl, TCM_GETITEMCOUNT, 0, 0) == 0;
  if (empty) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    wchar_t caption[] = L"X";
    item.pszText = caption;
    SendMessageW(pageControl, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  RECT area{};
  GetClientRect(pageControl, &area);
  // With FALSE, the client rectangle is shrunk to the display area below the tabs.
  SendMessageW(pageControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  if (empty) SendMessageW(pageControl, TCM_DELETEALLITEMS, 0, 0);
  // The rectangle is treated as two points, its top-left and bottom-right corners. Both are mapped
  // into the parent's coordinates, where the sheets sit as siblings of the tab control.
  MapWindowPoints(pageControl, GetParent(pageControl), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

}  // namespace

HWND CreateTabSheetWindow(HWND form, HWND pageControl, int id) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterTabSheetClass(instance);
  const RECT area = DisplayArea(pageControl);
  // A sheet is a child of the form, not of the tab control. WS_EX_CONTROLPARENT lets dialog
  // tabbing reach the controls on it, and the id goes through the HMENU argument, as child windows
  // take it.
  HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, kTabSheetClass, L"", WS_CHILD | WS_CLIPSIBLINGS, area.left,
                               area.top, area.right - area.left, area.bottom - area.top, form,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // New windows go below their older siblings: the page must lie above the
  // tab control to be seen.
  SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return sheet;
}

// Only moves and sizes the sheet. Its z-order stays as it is.
void PlaceTabSheetWindow(HWND sheet, HWND pageControl) {
  const RECT area = DisplayArea(pageControl);
  SetWindowPos(sheet, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowPageTabs(HWND pageControl, const std::vector<TPageTab>& pages, HWND active) {
  // The tabs are rebuilt from scratch, and hidden pages get no tab. With pages A (hidden), B and
  // C, B becomes tab 0 and C tab 1.
  SendMessageW(pageControl, TCM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (const TPageTab& page : pages) {
    if (!page.Visible) {
      ShowWindow(page.Sheet, SW_HIDE);
      continue;
    }
    std::wstring caption = page.Caption;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // A copy gives pszText the writable buffer it requires.
    item.pszText = caption.data();
    SendMessageW(pageControl, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    if (page.Sheet == active) SendMessageW(pageControl, TCM_SETCURSEL, index, 0);
    ++index;
  }
  // A second pass, after all tabs exist, shows only the active sheet, without activating it.
  for (const TPageTab& page : pages)
    if (page.Visible) ShowWindow(page.Sheet, page.Sheet == active ? SW_SHOWNA : SW_HIDE);
}

// The tab index is mapped back by counting only visible pages, in the same order as ShowPageTabs.
// No selection (-1) or an index past the visible pages gives null.
HWND SelectedPage(HWND pageControl, const std::vector<TPageTab>& pages) {
  const LRESULT selected = SendMessageW(pageControl, TCM_GETCURSEL, 0, 0);
  LRESULT index = 0;
  for (const TPageTab& page : pages) {
    if (!page.Visible) continue;
    if (index++ == selected) return page.Sheet;
  }
  return nullptr;
}

}  // namespace ostrevin
