// AdvancedSettingsDialog_win.cpp - the dialog that edits the advanced internet connection settings (part of VemLXSafeInternet_AdvancedDlg).
#include "internet/AdvancedSettingsDialog_win.h"

#include <memory>
#include <string>

#include "forms/ModalForm_win.h"
#include "internet/AdvancedSettingsValues.h"
#include "internet/InternetPolicy.h"
#include "internet/InternetResources.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

// The dialog's window. Its methods reach controls by the names AdvancedSettingsFormDesign gives
// them, so renaming a control means changing both places.
class TVemLXSafeWinInetAdvancedForm final : public TVemFormLX {
 public:
  // The first entry is the same name that AdvancedSettingsFormDesign sets as the design's
  // ClassName.
  std::vector<std::wstring> ClassChain() const override { return {kAdvancedFormClassName, L"TVemFormLX"}; }

  // RunAdvancedSettingsDialog calls the two click methods after Fill, so the enabled state matches
  // the filled values. The spin values arrive already clamped by ControlsFromSettings.
  void Fill(const TAdvancedSettingsControls& controls) {
    SetChecked(L"UseIEProxyBox", controls.UseIEProxy);
    SetControlText(L"ManualProxyServerEdit", controls.ManualProxyServer);
    SetChecked(L"AllowIndyCheckBox", controls.AllowIndy);
    SetChecked(L"AutoPrimeEnableBox", controls.AutoPrimeEnable);
    SetSpinValue(L"AutoPrimeMaxAttemptsEdit", controls.MaxAttempts);
    SetControlText(L"AutoPrimeUrlEdit", controls.AutoPrimeUrl);
    SetSpinValue(L"AutoPrimeDelayEdit", controls.PostDelay);
    SetChecked(L"AlwaysReportConnectionBox", controls.AlwaysReport);
  }

  // Every control is read, including disabled ones and those on a hidden page, so their values are
  // written back on OK as well.
  TAdvancedSettingsControls Read() const {
    TAdvancedSettingsControls controls;
    controls.UseIEProxy = Checked(L"UseIEProxyBox");
    controls.ManualProxyServer = ControlText(L"ManualProxyServerEdit");
    controls.AllowIndy = Checked(L"AllowIndyCheckBox");
    controls.AutoPrimeEnable = Checked(L"AutoPrimeEnableBox");
    controls.MaxAttempts = SpinValue(L"AutoPrimeMaxAttemptsEdit");
    controls.AutoPrimeUrl = ControlText(L"AutoPrimeUrlEdit");
    controls.PostDelay = SpinValue(L"AutoPrimeDelayEdit");
    controls.AlwaysReport = Checked(L"AlwaysReportConnectionBox");
    return controls;
  }

  // The manual proxy is for use only without Internet Explorer's settings.
  void UseIEProxyBoxClick() {
    // Unchecked means a manual server. Besides disabling, the edit's text turns to the system's
    // grey, and back to window text when the box is checked again.
    const bool manual = !Checked(L"UseIEProxyBox");
    EnableControl(L"ProxyServerLbl", manual);
    EnableControl(L"ManualProxyServerEdit", manual);
    SetControlTextColor(L"ManualProxyServerEdit", GetSysColor(manual ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }

  // The priming values are for use only while priming is on.
  void AutoPrimeEnableBoxClick() {
    const bool priming = Checked(L"AutoPrimeEnableBox");
    // The enable box itself is not in the list, so it stays usable to switch priming back on.
    for (const wchar_t* control : {L"AutoPrimeMaxAttemptsEdit", L"MaxAttemptsLbl", L"AutoPrimeUrlEdit", L"UrlToUseLbl",
                                   L"AutoPrimeDelayEdit", L"DelayLbl"})
      EnableControl(control, priming);
  }

 protected:
  // Loading the resource texts happens when the form is created, before RunAdvancedSettingsDialog
  // relabels anything under Wine.
  void FormCreate() override { VemFormLXCreate(); }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    // The click methods run, and the message still goes on to the base class: handled is not set
    // here, so the default button handling stays in place.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (Is(control, L"UseIEProxyBox")) UseIEProxyBoxClick();
      if (Is(control, L"AutoPrimeEnableBox")) AutoPrimeEnableBoxClick();
    }
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  // The visible texts from the program's string resources; the proxy
  // server's label and "Allow Indy" keep the design's.
  void VemFormLXCreate() {
    // The caption takes the resource's text, or else keeps the window text the design gave it.
    SetWindowTextW(Handle(), ResolveDesignText({IDS_ADVANCED_CAPTION, WindowText(Handle())}).c_str());
    SetText(L"ProxyConfigTab", IDS_ADVANCED_PROXY_TAB);
    SetText(L"ConnectionDetectionTab", IDS_ADVANCED_CONNECTION_TAB);
    SetText(L"UseIEProxyBox", IDS_ADVANCED_USE_IE_PROXY);
    SetText(L"InternetConnectionLbl", IDS_ADVANCED_INTERNET_CONNECTION);
    SetText(L"MaxAttemptsLbl", IDS_ADVANCED_MAX_ATTEMPTS);
    SetText(L"UrlToUseLbl", IDS_ADVANCED_URL_TO_USE);
    SetText(L"DelayLbl", IDS_ADVANCED_DELAY);
    SetText(L"AutoPrimeEnableBox", IDS_ADVANCED_AUTOPRIME_ENABLE);
    SetText(L"AlwaysReportConnectionBox", IDS_ADVANCED_ALWAYS_REPORT);
    SetText(L"OKBtn", IDS_ADVANCED_OK);
    SetText(L"CancelBtn", IDS_ADVANCED_CANCEL);
  }

  // A control that has not been found never matches, and neither does a null window, so a message
  // without a control handle cannot match a control whose handle is also null.
  bool Is(HWND window, const wchar_t* name) const {
    const TControlWindow* control = FindControl(name);
    return control != nullptr && window != nullptr && control->Handle == window;
  }

  // This puts the resource's text on the control, or keeps the text the design gave it.
  void SetText(const wchar_t* control, unsigned resourceId) {
    SetControlText(control, ResolveDesignText({resourceId, ControlText(control)}));
  }
};

}  // namespace

FormDesign AdvancedSettingsFormDesign() {
  FormDesign design;
  design.ClassName = kAdvancedFormClassName;
  // Resource id 0 means design text only; VemFormLXCreate swaps in IDS_ADVANCED_CAPTION when that
  // resolves.
  design.Caption = {0, L"Advanced Internet Connection Settings"};
  design.ClientWidth = 403;
  design.ClientHeight = 249;
  design.BorderStyle = FormBorderStyle::Dialog;
  design.Icons = {.SystemMenu = true, .Minimize = false, .Maximize = false};
  design.Position = FormPosition::ScreenCenter;
  design.Font = {L"MS Shell Dlg 2", 11, kDefaultColor};

  using K = ControlKind;
  // The function takes a copy of the design and returns it with the page set as its parent.
  auto onPage = [](ControlDesign control, const wchar_t* page) {
    control.Parent = page;
    return control;
  };
  // Sheets get zero bounds and belong to VemPageControl1, which sizes them.
  auto sheet = [](const wchar_t* name, const wchar_t* caption) {
    ControlDesign control = MakeControlDesign(K::TabSheet, name, 0, 0, 0, 0, {0, caption});
    control.Parent = L"VemPageControl1";
    return control;
  };
  // Every spin edit is 65 by 21. Its bounds come from the same constants that ControlsFromSettings
  // clamps with.
  auto spin = [](const wchar_t* name, int left, int top, int minValue, int maxValue) {
    ControlDesign control = MakeControlDesign(K::SpinEdit, name, left, top, 65, 21);
    control.MinValue = minValue;
    control.MaxValue = maxValue;
    return control;
  };
  constexpr const wchar_t* kProxy = L"ProxyConfigTab";
  constexpr const wchar_t* kDetection = L"ConnectionDetectionTab";

  ControlDesign allowIndy = MakeControlDesign(K::CheckBox, L"AllowIndyCheckBox", 16, 100, 340, 17, {0, L"Allow Indy"});
  // Hidden by default; under Wine, RunAdvancedSettingsDialog shows it only when Ctrl is held as
  // the dialog opens.
  allowIndy.Visible = false;
  ControlDesign heading = MakeControlDesign(K::Label, L"InternetConnectionLbl", 12, 12, 360, 14,
                                            {0, L"Detecting Availability of Internet Connection"});
  heading.HasFont = true;
  heading.Font = {L"MS Shell Dlg 2", 11, kDefaultColor, /*Bold=*/true};
  ControlDesign url = MakeControlDesign(K::Edit, L"AutoPrimeUrlEdit", 200, 84, 172, 21, {0, L"http://www.example.com/"});
  // The URL edit accepts at most kAutoPrimeUrlMaxLength (240) characters.
  url.MaxLength = kAutoPrimeUrlMaxLength;
  ControlDesign ok = MakeControlDesign(K::Button, L"OKBtn", 239, 216, 75, 25, {0, L"OK"});
  // OK is the Default button and Cancel is the Cancel button. Their ModalResult values close the
  // modal loop, and the result decides whether anything is applied.
  ok.Default = true;
  ok.ModalResult = TModalResult::OK;
  ControlDesign cancel = MakeControlDesign(K::Button, L"CancelBtn", 320, 216, 75, 25, {0, L"Cancel"});
  cancel.Cancel = true;
  cancel.ModalResult = TModalResult::Cancel;

  // Each sheet and its page control are listed before the controls that name them as Parent.
  design.Controls = {
      MakeControlDesign(K::PageControl, L"VemPageControl1", 8, 8, 387, 200),
      sheet(kProxy, L"Proxy Configuration"),
      sheet(kDetection, L"Connection Detection"),
      onPage(MakeControlDesign(K::CheckBox, L"UseIEProxyBox", 16, 16, 340, 17,
                               {0, L"Use Settings from Internet Explorer"}),
             kProxy),
      onPage(MakeControlDesign(K::Label, L"ProxyServerLbl", 16, 48, 340, 14, {0, L"Proxy Server (DomainName:Port)"}),
             kProxy),
      onPage(MakeControlDesign(K::Edit, L"ManualProxyServerEdit", 16, 64, 340, 21), kProxy),
      onPage(allowIndy, kProxy),
      onPage(heading, kDetection),
      onPage(MakeControlDesign(K::CheckBox, L"AutoPrimeEnableBox", 12, 32, 360, 17,
                               {0, L"Force preliminary connection attempts."}),
             kDetection),
      onPage(MakeControlDesign(K::Label, L"MaxAttemptsLbl", 32, 60, 165, 14, {0, L"Maximum attempts"}), kDetection),
      onPage(spin(L"AutoPrimeMaxAttemptsEdit", 200, 57, kMaxAttemptsMin, kMaxAttemptsMax), kDetection),
      onPage(MakeControlDesign(K::Label, L"UrlToUseLbl", 32, 87, 165, 14, {0, L"URL to use"}), kDetection),
      onPage(url, kDetection),
      onPage(MakeControlDesign(K::Label, L"DelayLbl", 32, 114, 165, 14, {0, L"Delay (msec) after each attempt"}),
             kDetection),
      onPage(spin(L"AutoPrimeDelayEdit", 200, 111, kPostDelayMin, kPostDelayMax), kDetection),
      onPage(MakeControlDesign(K::CheckBox, L"AlwaysReportConnectionBox", 12, 142, 360, 17,
                               {0, L"Always report an Internet connection as being available."}),
             kDetection),
      ok,
      cancel,
  };
  // The proxy page is active when the dialog opens, even if PagesForTabs later hides it.
  design.Properties[L"VemPageControl1.ActivePage"] = kProxy;
  return design;
}

bool RunAdvancedSettingsDialog(std::uint8_t tabs) {
  // The current settings are read before the form exists; they are overwritten only on OK.
  TAdvancedInternetSettings settings = GetAdvancedInternetSettings();
  std::unique_ptr<TVemLXSafeWinInetAdvancedForm> form = CreateForm<TVemLXSafeWinInetAdvancedForm>();
  // Under Wine, the box's label becomes "Autodetect Proxy Settings" and its hint shows the
  // detected proxy. An error from DetectWebProxy propagates, and the unique_ptr frees the form.
  if (IsWine()) {
    form->SetControlText(L"UseIEProxyBox", L"Autodetect Proxy Settings");
    form->SetHint(L"UseIEProxyBox", DetectedProxyHint(DetectWebProxy(true)));
    form->ShowControl(L"AllowIndyCheckBox", IsKeyDown(kVkControl));
  }
  // For example, tabs 2 shows only the connection page; tabs 3 shows both pages; tabs 0 hides
  // both.
  const TAdvancedSettingsPages pages = PagesForTabs(tabs);
  form->SetPageVisible(L"ConnectionDetectionTab", pages.ConnectionDetection);
  form->SetPageVisible(L"ProxyConfigTab", pages.ProxyConfig);
  form->Fill(ControlsFromSettings(settings));
  // These must follow Fill, because they read the check boxes it has just set.
  form->UseIEProxyBoxClick();
  form->AutoPrimeEnableBoxClick();

  // Any result other than OK, including Cancel or Esc, returns false and changes nothing.
  const bool confirmed = form->ShowModal() == TModalResult::OK;
  if (confirmed) {
    settings = SettingsFromControls(form->Read());
    // A non-empty return is a hint to restart. The message box's title is the application window's
    // text, or empty without an application.
    const std::wstring restart = SetAdvancedInternetSettings(settings);
    if (!restart.empty())
      MessageBoxW(GetActiveWindow(), restart.c_str(),
                  HasApplication() ? WindowText(Application().Handle()).c_str() : L"", MB_OK);
  }
  return confirmed;
}

}  // namespace ostrevin
