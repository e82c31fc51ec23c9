// ProgressWindowView_win.cpp - the Win32 windows of the cancelable progress message (part of VemLXCancelableFrm).
//
// A small dialog-bordered TVemFormLX with the message label MsgLbl, which is
// sized to its text like an auto-sizing label, and the Cancel button
// CancelBtn, which Escape presses too. The layout itself is the logic's
// (VemLXCancelableFrm); the window only measures, moves and paints. When
// the dpi changes, the window keeps the logic's last layout, scaled from the
// dpi it was made at to the new one.
#include "progress/ProgressWindowView_win.h"

#include <functional>
#include <string>
#include <utility>

#include "forms/ModalForm_win.h"
#include "progress/ProgressResources.h"

namespace ostrevin {

namespace {

FormDesign CancelableFormDesign() {
  FormDesign design;
  design.ClassName = kCancelableFormClassName;
  design.Caption = {0, L"Please wait"};
  design.ClientWidth = 272;
  design.ClientHeight = 72;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Icons = {.SystemMenu = false, .Minimize = false, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Font = {L"MS Shell Dlg 2", 11, kDefaultColor};

  ControlDesign label =
      MakeControlDesign(ControlKind::Label, L"MsgLbl", 103, 10, 66, 13, {IDS_CANCELABLE_MESSAGE, L"Please wait..."});
  ControlDesign button =
      MakeControlDesign(ControlKind::Button, L"CancelBtn", 86, 36, 100, 25, {IDS_CANCELABLE_CANCEL, L"Cancel"});
  button.Cancel = true;

  design.Controls = {label, button};
  return design;
}

class Win32ProgressWindowView final : public TVemFormLX, public ProgressWindowView {
 public:
  std::vector<std::wstring> ClassChain() const override { return {kCancelableFormClassName, L"TVemFormLX"}; }

  std::wstring Message() const override { return WindowText(FLabel); }

  void SetMessage(std::wstring_view text) override {
    SetWindowTextW(FLabel, std::wstring(text).c_str());
    FitLabelToText();
  }

  TBounds MessageBounds() const override { return BoundsOf(FLabel); }
  TBounds CancelButtonBounds() const override { return BoundsOf(FButton); }

  void MoveCancelButton(int left, int top) override {
    FLayout.Button = {left, top, Dpi()};
    PlaceCancelButton(left, top);
  }

  int ClientWidth() const override { return ClientRect().right; }
  int ClientHeight() const override { return ClientRect().bottom; }

  void SetClientSize(int width, int height) override {
    FLayout.Client = {width, height, Dpi()};
    SizeClient(width, height);
  }

  int Width() const override {
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    return rect.right - rect.left;
  }

  void SetLeft(int left) override {
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    SetWindowPos(Handle(), nullptr, left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  int ScreenWidth() const override { return GetSystemMetrics(SM_CXSCREEN); }

  void Repaint() override {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }

  void StartModal() override { TVemFormLX::StartModal(); }
  void StopModal() override { TVemFormLX::StopModal(); }
  void ProcessMessages() override { Application().ProcessMessages(); }
  void SetOnCancel(std::function<void()> onCancel) override { FOnCancel = std::move(onCancel); }

 protected:
  void FormCreate() override {
    FLabel = FindControl(L"MsgLbl")->Handle;
    FButton = FindControl(L"CancelBtn")->Handle;
    SetWindowTextW(Handle(), ResolveDesignText({IDS_CANCELABLE_CAPTION, L"Please Wait..."}).c_str());
    FitLabelToText();
  }

  void DpiChanged(int oldDpi) override {
    TVemFormLX::DpiChanged(oldDpi);
    FitLabelToText();
    const auto scaled = [&](int value, int dpi) { return MulDiv(value, Dpi(), dpi); };
    if (const TPair& client = FLayout.Client; client.Dpi != 0)
      SizeClient(scaled(client.X, client.Dpi), scaled(client.Y, client.Dpi));
    if (const TPair& button = FLayout.Button; button.Dpi != 0)
      PlaceCancelButton(scaled(button.X, button.Dpi), scaled(button.Y, button.Dpi));
  }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    const bool cancelClicked =
        message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == FButton;
    // Closing the window any other way (Alt+F4) means the same as Cancel.
    if (cancelClicked || message == WM_CLOSE) {
      handled = true;
      if (FOnCancel) FOnCancel();
      return 0;
    }
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  void PlaceCancelButton(int left, int top) {
    SetWindowPos(FButton, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The frame is measured rather than computed: it is the system's, at the
  // dpi of the screen the window is on.
  void SizeClient(int width, int height) {
    RECT window{};
    GetWindowRect(Handle(), &window);
    const RECT client = ClientRect();
    SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left - client.right + width,
                 window.bottom - window.top - client.bottom + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  RECT ClientRect() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return rect;
  }

  TBounds BoundsOf(HWND control) const {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }

  // The label takes the size of its text in its font, as an auto-sizing
  // label does; an empty text keeps the height of one line.
  void FitLabelToText() {
    const std::wstring text = WindowText(FLabel);
    const HDC dc = GetDC(FLabel);
    if (dc == nullptr) return;
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(FLabel, WM_GETFONT, 0, 0)));
    RECT extent{0, 0, 0, 0};
    if (text.empty()) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      extent.bottom = metrics.tmHeight;
    } else {
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
    }
    SelectObject(dc, previous);
    ReleaseDC(FLabel, dc);
    SetWindowPos(FLabel, nullptr, 0, 0, extent.right, extent.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The logic's last layout: the client size and the button's place, each
  // in pixels of the dpi it was set at (0 while it was not set).
  struct TPair {
    int X = 0, Y = 0;
    int Dpi = 0;
  };
  struct TLayout {
    TPair Client;
    TPair Button;
  };

  HWND FLabel = nullptr;
  HWND FButton = nullptr;
  TLayout FLayout;
  std::function<void()> FOnCancel;
};

class Win32ProgressWindowViews final : public ProgressWindowViews {
 public:
  Win32ProgressWindowViews() { RegisterFormDesign(CancelableFormDesign()); }

  std::unique_ptr<ProgressWindowView> CreateProgressWindowView() override { return CreateForm<Win32ProgressWindowView>(); }
};

}  // namespace

std::unique_ptr<ProgressWindowViews> MakeWin32ProgressWindowViews() { return std::make_unique<Win32ProgressWindowViews>(); }

}  // namespace ostrevin
