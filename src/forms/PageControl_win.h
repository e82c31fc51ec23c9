// PageControl_win.h - the windows of a page control's tabs and pages (part of VemForms).
//
// A page control is a tab control; each of its pages is a window of its own
// beside it, laid over the tab control's display area, and holds the page's
// controls. The page passes its controls' notifications and colour requests
// on to the form, so a form handles them as if the controls were its own.
#pragma once

#include <string>
#include <vector>

#include "platform/WinApi_win.h"

namespace ostrevin {

// Creates a page (hidden) of `pageControl` inside `form`, over the page
// control's display area and above it.
HWND CreateTabSheetWindow(HWND form, HWND pageControl, int id);
// Lays the page over the page control's display area again, after the page
// control moved or took another font.
void PlaceTabSheetWindow(HWND sheet, HWND pageControl);

// One page of a page control in tab order.
struct TPageTab {
  HWND Sheet = nullptr;
  std::wstring Caption;
  bool Visible = true;
};

// Shows one tab per visible page and the page `active` (a visible page, or
// null for none), hiding the others.
void ShowPageTabs(HWND pageControl, const std::vector<TPageTab>& pages, HWND active);

// The page of the selected tab among the visible pages; null when none.
HWND SelectedPage(HWND pageControl, const std::vector<TPageTab>& pages);

}  // namespace ostrevin
