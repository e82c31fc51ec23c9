// ConnectionProblemDialog_win.cpp - the dialog that says no internet connection is available (part of VemLXSafeInternet_ConnectionDlg).
#include "internet/ConnectionProblemDialog_win.h"

#include <memory>

#include "core/Exceptions.h"
#include "forms/ModalForm_win.h"
#include "internet/InternetPolicy.h"
#include "internet/InternetResources.h"

namespace ostrevin {

namespace {

// These are the design texts. VemFormLXCreate replaces each with its string resource when that
// resolves.
constexpr const wchar_t* kNotAvailable = L"A connection to the Internet is not available at this time.";
constexpr const wchar_t* kMsIe = L"Microsoft Internet Explorer";
constexpr const wchar_t* kMsIeDesc =
    L"This application uses the same settings and components as Microsoft Internet Explorer.  If you are having "
    L"problems connecting this application to the Internet, first make sure that Microsoft Internet Explorer is able "
    L"to connect to the Internet.";
constexpr const wchar_t* kFirewall = L"Possible Personal Firewall Issue";
constexpr const wchar_t* kFirewallDesc =
    L"If Microsoft Internet Explorer is able to connect to the Internet, make sure that a personal firewall "
    L"application is not blocking this application.  Some examples include: ZoneAlarm and Norton Internet Security.";

// The dialog's window. Only the Advanced Settings button needs code; Try Again and Cancel close it
// through their ModalResult values.
class TVemLXSafeWinInetConnectionForm final : public TVemFormLX {
 public:
  std::vector<std::wstring> ClassChain() const override { return {kConnectionFormClassName, L"TVemFormLX"}; }

 protected:
  void FormCreate() override { VemFormLXCreate(); }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    // The button is looked up on every message, so a design without it simply passes every message
    // to the base class.
    const TControlWindow* advanced = FindControl(L"AdvancedSettingsBtn");
    // The lParam != 0 test keeps a click without a control handle from matching a button whose
    // handle is also null.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && advanced != nullptr && lParam != 0 &&
        reinterpret_cast<HWND>(lParam) == advanced->Handle) {
      // Marking the click as handled and returning 0 keeps the base class from processing it
      // further.
      handled = true;
      AdvancedSettingsBtnClick();
      return 0;
    }
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  // The visible texts from the program's string resources.
  void VemFormLXCreate() {
    // The caption takes IDS_CONNECTION_CAPTION's text, or else keeps the design's caption.
    SetWindowTextW(Handle(), ResolveDesignText({IDS_CONNECTION_CAPTION, WindowText(Handle())}).c_str());
    SetText(L"ConnectionNotAvailLbl", IDS_CONNECTION_NOT_AVAILABLE);
    SetText(L"MsIeLbl", IDS_CONNECTION_MSIE);
    SetText(L"MsIeDescLbl", IDS_CONNECTION_MSIE_DESC);
    SetText(L"FirewallLbl", IDS_CONNECTION_FIREWALL);
    SetText(L"FirewallDescLbl", IDS_CONNECTION_FIREWALL_DESC);
    SetText(L"AdvancedSettingsBtn", IDS_CONNECTION_ADVANCED);
    SetText(L"TryAgainBtn", IDS_CONNECTION_TRY_AGAIN);
    SetText(L"CancelBtn", IDS_CONNECTION_CANCEL);
  }

  // The resource's text, else the one the design gave the control.
  void SetText(const wchar_t* control, unsigned resourceId) {
    SetControlText(control, ResolveDesignText({resourceId, ControlText(control)}));
  }

  // OK in the advanced settings has applied them: try again at once.
  void AdvancedSettingsBtnClick() {
    // Retry closes this dialog, and RunConnectionProblemDialog turns that into true, so the caller
    // tries again with the new settings. When ShowAdvancedInternetSettings returns false, this
    // dialog stays open.
    if (ShowAdvancedInternetSettings()) SetModalResult(TModalResult::Retry);
  }
};

}  // namespace

FormDesign ConnectionProblemFormDesign() {
  FormDesign design;
  design.ClassName = kConnectionFormClassName;
  design.Caption = {0, L"Connection to the Internet is Not Available"};
  design.ClientWidth = 457;
  design.ClientHeight = 293;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Icons = {.SystemMenu = true, .Minimize = false, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Font = {L"MS Shell Dlg 2", 11, kDefaultColor};

  using K = ControlKind;
  // One bold font is shared by the section headings; the headline overrides it below.
  const FontDesign bold{L"MS Shell Dlg 2", 11, kDefaultColor, /*Bold=*/true};
  // A picture's image is named by its resource id, and the kind says how the image is loaded: icon
  // or transparent bitmap.
  auto picture = [](const wchar_t* name, int left, int top, int width, int height, unsigned image, ImageKind kind) {
    ControlDesign control = MakeControlDesign(K::Picture, name, left, top, width, height);
    control.ImageId = image;
    control.Image = kind;
    return control;
  };
  // This captures bold by reference, which works because the lambda is only called within this
  // function.
  auto boldLabel = [&](const wchar_t* name, int left, int top, int width, int height, const wchar_t* text) {
    ControlDesign control = MakeControlDesign(K::Label, name, left, top, width, height, {0, text});
    control.HasFont = true;
    control.Font = bold;
    return control;
  };
  ControlDesign headline = boldLabel(L"ConnectionNotAvailLbl", 56, 14, 389, 32, kNotAvailable);
  // The headline is larger and navy, unlike the other bold labels.
  headline.Font = {L"MS Shell Dlg 2", 12, kNavy, /*Bold=*/true};

  ControlDesign tryAgain = MakeControlDesign(K::Button, L"TryAgainBtn", 287, 256, 75, 25, {0, L"Try Again"});
  tryAgain.ModalResult = TModalResult::Retry;
  ControlDesign cancel = MakeControlDesign(K::Button, L"CancelBtn", 370, 256, 75, 25, {0, L"Cancel"});
  // Cancel is both the Default and the Cancel button, so Enter and Esc both choose it. That makes
  // RunConnectionProblemDialog throw EAbort.
  cancel.Default = true;
  cancel.Cancel = true;
  cancel.ModalResult = TModalResult::Cancel;

  // The listing order is the tab order, and it differs from the buttons' order on screen.
  design.Controls = {
      picture(L"VemImage1", 12, 12, 32, 32, IDI_CONNECTION_NOT_AVAILABLE, ImageKind::Icon),
      headline,
      picture(L"VemImage2", 12, 60, 32, 32, IDI_CONNECTION_BROWSER, ImageKind::Icon),
      boldLabel(L"MsIeLbl", 56, 60, 389, 14, kMsIe),
      MakeControlDesign(K::Label, L"MsIeDescLbl", 56, 77, 389, 66, {0, kMsIeDesc}),
      picture(L"VemImage3", 14, 152, 29, 26, IDB_CONNECTION_FIREWALL, ImageKind::TransparentBitmap),
      boldLabel(L"FirewallLbl", 56, 152, 389, 14, kFirewall),
      MakeControlDesign(K::Label, L"FirewallDescLbl", 56, 169, 389, 66, {0, kFirewallDesc}),
      MakeControlDesign(K::Bevel, L"VemBevel1", 8, 244, 441, 2),
      // Tab order: Try Again, Cancel, Advanced Settings.
      tryAgain,
      cancel,
      MakeControlDesign(K::Button, L"AdvancedSettingsBtn", 8, 256, 120, 25, {0, L"Advanced Settings..."}),
  };
  return design;
}

bool RunConnectionProblemDialog() {
  std::unique_ptr<TVemLXSafeWinInetConnectionForm> form = CreateForm<TVemLXSafeWinInetConnectionForm>();
  const TModalResult result = form->ShowModal();
  // Cancel does not return false; it raises EAbort, so the caller's operation is abandoned by the
  // exception.
  if (result == TModalResult::Cancel) throw EAbort();
  // Retry returns true. Any result other than Retry or Cancel returns false.
  return result == TModalResult::Retry;
}

}  // namespace ostrevin
