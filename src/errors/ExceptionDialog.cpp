// ExceptionDialog.cpp - the exception dialog's rules without its window (part of VemTrxExceptDlg).
//
// Portable: no window code here. The window module implements the view and
// the factory.
#include "errors/ExceptionDialog.h"

#include <algorithm>
#include <utility>

#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextUtils.h"
#include "errors/ErrorsResources.h"
#include "errors/MailSending.h"
#include "errors/StackListText.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/ShellOpen.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kCrLf = L"\r\n";
// The placeholder in the community search URL template that MakeSearchUrl replaces with the
// encoded message.
constexpr std::wstring_view kSearchMarker = L"SearchTextGoesHere";
constexpr int kShowNormal = 5;

// Process-wide state of the dialog. Active is non-null only while a dialog runs, and Installed
// with PreviousRoutine lets UninstallExceptionDialog restore the earlier show routine.
struct TModuleState {
  TExceptionDialogHooks Hooks;
  std::wstring SearchUrl;
  std::wstring SupportEmail;
  std::wstring Title;
  TExceptionDialogFactory Factory;
  TExceptionReportDialog* Active = nullptr;
  bool Installed = false;
  ShowExceptionRoutine PreviousRoutine;
};

// A function-local static, created on first use.
TModuleState& State() {
  static TModuleState state;
  return state;
}

}  // namespace

// --- Texts -----------------------------------------------------------------

DesignText ExceptDlgText(TExceptDlgText id) {
  // Pairs each text's resource identifier with its default English text; a value not listed falls
  // through to an empty DesignText.
  switch (id) {
    case TExceptDlgText::Details: return {IDS_EXCEPTDLG_DETAILS, L"&Details"};
    case TExceptDlgText::Ok: return {IDS_EXCEPTDLG_OK, L"OK"};
    case TExceptDlgText::Copy: return {IDS_EXCEPTDLG_COPY, L"Copy"};
    case TExceptDlgText::SelectAll: return {IDS_EXCEPTDLG_SELECT_ALL, L"Select All"};
    case TExceptDlgText::LaunchInNotepad: return {IDS_EXCEPTDLG_LAUNCH_IN_NOTEPAD, L"Launch in Notepad"};
    case TExceptDlgText::ApplicationError: return {IDS_EXCEPTDLG_APPLICATION_ERROR, L"%s  (Application Error)"};
    case TExceptDlgText::Search: return {IDS_EXCEPTDLG_SEARCH, L"Search"};
    case TExceptDlgText::SearchLong: return {IDS_EXCEPTDLG_SEARCH_LONG, L"Search Community for Solutions"};
    case TExceptDlgText::Solution: return {IDS_EXCEPTDLG_SOLUTION, L"Solution!"};
    case TExceptDlgText::SolutionLong: return {IDS_EXCEPTDLG_SOLUTION_LONG, L"View the Solution on the Community!"};
    case TExceptDlgText::Report: return {IDS_EXCEPTDLG_REPORT, L"Report"};
    case TExceptDlgText::ReportLong: return {IDS_EXCEPTDLG_REPORT_LONG, L"Report Issue to Community"};
    case TExceptDlgText::Email: return {IDS_EXCEPTDLG_EMAIL, L"Email"};
    case TExceptDlgText::EmailLong: return {IDS_EXCEPTDLG_EMAIL_LONG, L"Email Issue to Community"};
    case TExceptDlgText::ReportPrompt:
      return {IDS_EXCEPTDLG_REPORT_PROMPT,
              L"Please fill out this form and press \"OK\" to report this issue to the community forum."};
    case TExceptDlgText::EmailPrompt:
      return {IDS_EXCEPTDLG_EMAIL_PROMPT,
              L"Please fill out this form and press \"OK\" to report this issue to the community forum via email."};
    case TExceptDlgText::Reported:
      return {IDS_EXCEPTDLG_REPORTED, L"Your issue has been reported to the community forums."};
    case TExceptDlgText::DetailsHint: return {IDS_EXCEPTDLG_DETAILS_HINT, L"Show or hide additional information|"};
    case TExceptDlgText::HowDidIGetHere: return {IDS_EXCEPTDLG_HOW_DID_I_GET_HERE, L"How did I get here?"};
    case TExceptDlgText::DetailsAdded:
      return {IDS_EXCEPTDLG_DETAILS_ADDED, L"Additional details have been added to the end of the report."};
  }
  return {};
}

// --- Rules of the texts shown ----------------------------------------------

std::wstring ExceptionDialogCaption(const std::exception& e, const std::wstring& title,
                                    const std::wstring& applicationErrorFormat) {
  // EVemGeneralError and its subclasses get the plain title; any other exception gets the
  // ApplicationError format, for example "MyApp  (Application Error)".
  if (dynamic_cast<const EVemGeneralError*>(&e) != nullptr) return title;
  return Format(applicationErrorFormat, {title});
}

std::wstring ExceptionDialogMessage(std::wstring_view message) {
  // Trims, ensures a final period and turns every lone CR, lone LF or CRLF into CRLF: "a\rb\nc"
  // becomes "a\r\nb\r\nc.", and an empty message becomes ".".
  std::wstring trimmed = Trim(message);
  if (trimmed.empty() || trimmed.back() != L'.') trimmed += L'.';
  std::wstring result;
  result.reserve(trimmed.size() + 8);
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const wchar_t c = trimmed[i];
    if (c == L'\r' || c == L'\n') {
      result += kCrLf;
      // Skips the LF of a CRLF pair so that the pair yields one CRLF, not two.
      if (c == L'\r' && i + 1 < trimmed.size() && trimmed[i + 1] == L'\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

std::wstring PlainMessageBoxText(const std::exception& e) {
  std::wstring text = ExceptionMessage(e);
  // The innermost non-empty message wins. With outer "Save failed" and inner "Disk full", the text
  // is "Disk full."; an empty inner message keeps the one before it.
  for (const std::exception* inner = InnerExceptionOf(e); inner != nullptr; inner = InnerExceptionOf(*inner)) {
    std::wstring message = ExceptionMessage(*inner);
    if (!message.empty()) text = std::move(message);
  }
  // A period is added only when the last character's code is above '.', so "Disk full" and "Why?"
  // get one, while texts ending in '.', '!' or ')' do not.
  if (!text.empty() && text.back() > L'.') text += L'.';
  return text;
}

std::wstring DetailsButtonCaption(std::wstring_view current, bool expanded) {
  std::wstring base;
  // Every '<' and '>' is dropped wherever it stands before the arrows are set again: "&Details >>"
  // expanded gives "<< &Details", and collapsed again gives "&Details >>".
  for (wchar_t c : current)
    if (c != L'<' && c != L'>') base += c;
  base = Trim(base);
  return expanded ? L"<< " + base : base + L" >>";
}

std::wstring MakeSearchUrl(std::wstring_view searchTemplate, std::wstring_view message) {
  std::wstring url(searchTemplate);
  // Only the first marker is replaced; a template without the marker is returned unchanged.
  if (const std::size_t at = url.find(kSearchMarker); at != std::wstring::npos)
    url.replace(at, kSearchMarker.size(), UrlEncode(Trim(message), true));
  return url;
}

std::wstring GetReportText(std::wstring_view message, std::wstring_view details) {
  // The trimmed message, one blank line, then the details text as given.
  return Trim(message) + kCrLf + kCrLf + std::wstring(details);
}

std::wstring ReportFormText(std::wstring_view message) {
  // The message is indented two spaces, and the three empty lines after each question leave room
  // for the user's answers.
  const std::wstring lines[] = {
      L"Error message:",
      L"  " + std::wstring(message),
      L"",
      L">> 1. What steps did you perform prior to encountering this error?",
      L"", L"", L"",
      L">> 2. What were you trying to accomplish?",
      L"", L"", L"",
      L">> 3. How often do you receive this error message?",
      L"", L"", L"",
      L">> ^^^^^ Thank you for reporting this error! ^^^^^^",
      L"",
      L"(The attached file, \"Error Details.txt\", contains technical details about this error.)",
  };
  std::wstring text;
  for (const std::wstring& line : lines) {
    // Compares addresses so that lines are joined by CRLF with no break before the first line or
    // after the last.
    if (&line != &lines[0]) text += kCrLf;
    text += line;
  }
  return text;
}

std::wstring AppendThisTrace(const TVemStringList& details, std::wstring_view thisTrace) {
  std::wstring text;
  for (const std::wstring& line : details) text += line + kCrLf;
  // Every details line ends in CRLF; then come a blank line, a 100 '=' rule, the heading, a 100
  // '-' rule and the trace, with no break after the trace.
  text += kCrLf + std::wstring(100, L'=') + kCrLf + L"How did I get here?" + kCrLf + std::wstring(100, L'-') + kCrLf;
  text += thisTrace;
  return text;
}

void AddDetailsGenerationError(TVemStringList& details, const std::exception& e) {
  details.Add(L"==================================");
  details.Add(L"==   DETAILS GENERATION ERROR   ==");
  details.Add(L"==================================");
  details.Add(ExceptionClassName(e));
  details.Add(ExceptionMessage(e));
}

int MessageGrowth(const TMessageFit& fit) {
  // detailsArea is the part shown only when expanded, and chrome the window height outside the
  // label. With FullHeight 400, Bevel1Top 150, WindowHeight 200, LabelClientHeight 40,
  // ScreenHeight 1080 and DetailsMemoLeft 8, cap is 1080-500-160-8 = 412. Needed 100 then grows by
  // 60 and Needed 600 by 372; a Needed below 40 gives a negative growth.
  const int detailsArea = fit.FullHeight - fit.Bevel1Top;
  const int chrome = fit.WindowHeight - fit.LabelClientHeight;
  const int cap = fit.ScreenHeight - 2 * detailsArea - chrome - fit.DetailsMemoLeft;
  return std::min(fit.Needed, cap) - fit.LabelClientHeight;
}

// --- Module state ----------------------------------------------------------

TExceptionDialogHooks& ExceptionDialogHooks() { return State().Hooks; }
const std::wstring& CommunitySearchUrl() { return State().SearchUrl; }
void SetCommunitySearchUrl(std::wstring url) { State().SearchUrl = std::move(url); }
const std::wstring& SupportEmailAddress() { return State().SupportEmail; }
void SetSupportEmailAddress(std::wstring address) { State().SupportEmail = std::move(address); }

// Without a set title, the executable's base name serves.
std::wstring ApplicationTitle() {
  if (!State().Title.empty()) return State().Title;
  return ExtractFileBaseName(GetAppExeName());
}

void SetApplicationTitle(std::wstring title) { State().Title = std::move(title); }

// Leaves the factory, the active dialog and the installed show routine as they are.
void ResetExceptionDialogState() {
  State().Hooks = {};
  State().SearchUrl.clear();
  State().SupportEmail.clear();
  State().Title.clear();
}

// --- The dialog's state and rules ------------------------------------------

TActionState& TExceptionDialogModel::State(TCommunityAction action) {
  // Email, and any value not matched above, maps to FEmail.
  switch (action) {
    case TCommunityAction::Search: return FSearch;
    case TCommunityAction::Report: return FReport;
    case TCommunityAction::Email: break;
  }
  return FEmail;
}

const TActionState& TExceptionDialogModel::Action(TCommunityAction action) const {
  // Reuses the non-const lookup, which only returns a reference and changes nothing.
  return const_cast<TExceptionDialogModel*>(this)->State(action);
}

// Records the designed client height and button places; it must run while the view still has its
// design layout, before any collapse changes them.
void TExceptionDialogModel::TakeDesignLayout() {
  FFullHeight = FView.ClientHeight();
  FSearchPlace = FView.ActionButtonPlace(TCommunityAction::Search);
  FReportPlace = FView.ActionButtonPlace(TCommunityAction::Report);
  FEmailPlace = FView.ActionButtonPlace(TCommunityAction::Email);
}

void TExceptionDialogModel::FormCreate() {
  // Runs before SetDetailsVisible(false) because collapsing shrinks the client height and moves
  // the buttons.
  TakeDesignLayout();
  SetDetailsVisible(false);
  bool allowed = false;
  if (const TExceptionDialogHooks& hooks = ExceptionDialogHooks(); hooks.OnCanReportToCommunity)
    hooks.OnCanReportToCommunity(allowed);
  // Reporting needs both hooks: the query hook must set allowed to true, and the report hook must
  // be installed.
  FAllowReportToCommunity = allowed && static_cast<bool>(ExceptionDialogHooks().OnReportToCommunity);
  FReport.Enabled = FAllowReportToCommunity;
  FSearchPressed = false;
  FSearchUrl.clear();
  // Search stays disabled until PrepareSearch or SolutionFound supplies a URL.
  FSearch.Enabled = false;
  UpdateAction(TCommunityAction::Report);
  UpdateAction(TCommunityAction::Search);
  UpdateAction(TCommunityAction::Email);
}

void TExceptionDialogModel::SetDetailsVisible(bool visible) {
  FDetailsVisible = visible;
  // The new caption is derived from the current one before the layout changes.
  const std::wstring caption = DetailsButtonCaption(FView.DetailsBtnCaption(), visible);
  // On collapse the current client height becomes the expanded height, so a size the user gave the
  // expanded dialog is kept for the next expand.
  if (!visible) FFullHeight = FView.ClientHeight();
  LayOutView();
  FView.SetDetailsBtnCaption(caption);
  FView.SetDetailsMemoEnabled(visible);
  if (visible) {
    for (TCommunityAction action : {TCommunityAction::Search, TCommunityAction::Report, TCommunityAction::Email}) {
      State(action).Visible = true;
      Show(action);
    }
  }
}

void TExceptionDialogModel::LayOutView() {
  if (FDetailsVisible) {
    // Expanded: at least the full height, at most the screen height.
    FView.SetWindowHeightLimits(FFullHeight, FView.ScreenHeight());
    FView.SetClientHeight(FFullHeight);
  } else {
    // The first collapse shrinks the client area to Bevel1Top and remembers the resulting window
    // height; later collapses reuse that height, and equal limits fix it.
    if (FNonDetailsHeight != 0) {
      FView.SetWindowHeight(FNonDetailsHeight);
    } else {
      FView.SetClientHeight(FView.Bevel1Top());
      FNonDetailsHeight = FView.WindowHeight();
    }
    FView.SetWindowHeightLimits(FNonDetailsHeight, FNonDetailsHeight);
  }
  // Hidden below the collapsed client area, the memo has its expanded
  // height too: the layout of a view does not depend on the views before.
  FView.SetDetailsMemoHeight(FFullHeight - FView.DetailsMemoTop() - 3);
  if (FDetailsVisible) {
    FView.SetActionButtonPlace(TCommunityAction::Search, FSearchPlace);
    FView.SetActionButtonPlace(TCommunityAction::Report, FReportPlace);
    FView.SetActionButtonPlace(TCommunityAction::Email, FEmailPlace);
  } else {
    // Collapsed, all three buttons share one slot from Search's left edge to Email's right edge:
    // with Search at 10 and Email at 200 with width 90, the slot is 280 wide.
    const TButtonPlace slot{FSearchPlace.Left, FEmailPlace.Left + FEmailPlace.Width - FSearchPlace.Left};
    for (TCommunityAction action : {TCommunityAction::Search, TCommunityAction::Report, TCommunityAction::Email})
      FView.SetActionButtonPlace(action, slot);
  }
}

void TExceptionDialogModel::LayOutAgain(const std::function<void()>& fitMessage) {
  // Takes the design layout again and forgets the collapsed height, so fitMessage measures in a
  // fresh collapsed layout; the remembered view is restored afterwards.
  const bool visible = FDetailsVisible;
  TakeDesignLayout();
  FNonDetailsHeight = 0;
  FDetailsVisible = false;
  LayOutView();
  if (fitMessage) fitMessage();
  FDetailsVisible = visible;
  LayOutView();
}

void TExceptionDialogModel::UpdateAction(TCommunityAction action) {
  // Taken before any state changes: true while search is offered but not yet used, which keeps
  // Report and Email hidden in the collapsed view.
  const bool searchWaits = FSearch.Enabled && !FSearchPressed;
  TActionState& state = State(action);
  switch (action) {
    case TCommunityAction::Search:
      if (FDetailsVisible) {
        // Tag 1, set by SolutionFound, switches the Search button to the Solution texts.
        state.Caption = FView.Text(state.Tag == 1 ? TExceptDlgText::Solution : TExceptDlgText::Search);
        state.Hint = FView.Text(state.Tag == 1 ? TExceptDlgText::SolutionLong : TExceptDlgText::SearchLong);
        state.Visible = true;
      } else {
        state.Caption = FView.Text(state.Tag == 1 ? TExceptDlgText::SolutionLong : TExceptDlgText::SearchLong);
        state.Hint.clear();
        // Collapsed, Search shows while it waits, and after use only if neither Report nor Email
        // is enabled.
        state.Visible = FSearch.Enabled && (!FSearchPressed || (!FReport.Enabled && !FEmail.Enabled));
      }
      break;
    case TCommunityAction::Report:
      if (FDetailsVisible) {
        state.Caption = FView.Text(TExceptDlgText::Report);
        state.Hint = FView.Text(TExceptDlgText::ReportLong);
        state.Visible = true;
      } else {
        state.Caption = FView.Text(TExceptDlgText::ReportLong);
        state.Hint.clear();
        // Collapsed, Report is the fallback when reporting is enabled or email is not; Email shows
        // only in the remaining case.
        state.Visible = !searchWaits && (FReport.Enabled || !FEmail.Enabled);
      }
      break;
    case TCommunityAction::Email:
      if (FDetailsVisible) {
        state.Caption = FView.Text(TExceptDlgText::Email);
        state.Hint = FView.Text(TExceptDlgText::EmailLong);
        state.Visible = true;
      } else {
        state.Caption = FView.Text(TExceptDlgText::EmailLong);
        state.Hint.clear();
        state.Visible = !searchWaits && !FReport.Enabled && FEmail.Enabled;
      }
      break;
  }
  Show(action);
}

void TExceptionDialogModel::RunUpdateRules() {
  UpdateAction(TCommunityAction::Search);
  UpdateAction(TCommunityAction::Email);
  UpdateAction(TCommunityAction::Report);
}

void TExceptionDialogModel::IdleUpdate() {
  // Only visible actions are refreshed, so a hidden one stays hidden until another call shows it.
  for (TCommunityAction action : {TCommunityAction::Search, TCommunityAction::Report, TCommunityAction::Email})
    if (State(action).Visible) UpdateAction(action);
}

void TExceptionDialogModel::PrepareSearch(std::wstring_view message) {
  // With no community URL, FSearchUrl keeps its current value, which is empty after FormCreate
  // unless SolutionFound set one.
  if (!CommunitySearchUrl().empty()) FSearchUrl = MakeSearchUrl(CommunitySearchUrl(), message);
  FSearch.Enabled = !FSearchUrl.empty();
  RunUpdateRules();
}

void TExceptionDialogModel::ReportSent() {
  // After a report both sending actions are disabled; Search comes back if it is enabled.
  FReport.Enabled = false;
  FEmail.Enabled = false;
  Show(TCommunityAction::Report);
  Show(TCommunityAction::Email);
  if (FSearch.Enabled) {
    FSearch.Visible = true;
    Show(TCommunityAction::Search);
  }
}

void TExceptionDialogModel::SearchUsed() {
  FSearchPressed = true;
  if (FDetailsVisible) return;
  // Uses the same choice as UpdateAction's collapsed rules: Report if it is enabled or Email is
  // not, else Email.
  TActionState& next = FReport.Enabled || !FEmail.Enabled ? FReport : FEmail;
  next.Visible = true;
  Show(&next == &FReport ? TCommunityAction::Report : TCommunityAction::Email);
}

bool TExceptionDialogModel::SolutionFound(const std::wstring& url) {
  // An empty URL changes nothing and reports false.
  if (url.empty()) return false;
  FSearchUrl = url;
  FSearchPressed = false;
  FSearch.Tag = 1;
  FSearch.Enabled = true;
  FSearch.Visible = true;
  Show(TCommunityAction::Search);
  return true;
}

void TExceptionDialogModel::Grow(int delta) {
  // Both heights grow, so the expanded and the collapsed layouts each gain the same amount.
  FFullHeight += delta;
  FNonDetailsHeight += delta;
}

// --- ShowErrorReport -------------------------------------------------------

void SetExceptionDialogFactory(TExceptionDialogFactory factory) { State().Factory = std::move(factory); }

TExceptionReportDialog* ActiveExceptionDialog() noexcept { return State().Active; }

void ShowPlainMessageBox(const std::exception& e) {
  Current<UserInterface>().ShowErrorBox(PlainMessageBoxText(e), ApplicationTitle());
}

namespace {

// Clears ActiveExceptionDialog however the dialog ends.
class TActiveDialogGuard {
 public:
  // Sets Active on construction and clears it in the destructor, so a dialog that ends by
  // exception also clears it.
  explicit TActiveDialogGuard(TExceptionReportDialog* dialog) { State().Active = dialog; }
  ~TActiveDialogGuard() { State().Active = nullptr; }
  TActiveDialogGuard(const TActiveDialogGuard&) = delete;
  TActiveDialogGuard& operator=(const TActiveDialogGuard&) = delete;
};

void ShowInDialog(const std::exception& e) {
  std::unique_ptr<TExceptionReportDialog> dialog = State().Factory();
  TActiveDialogGuard active(dialog.get());
  TExceptionDialogSubject subject;
  subject.Exception = &e;
  subject.ClassName = ExceptionClassName(e);
  std::wstring trace;
  if (const auto* own = dynamic_cast<const Exception*>(&e)) trace = own->StackTrace();
  // A non-Exception has no trace, so the location, unit and method come out from an empty trace.
  const std::wstring location = ExtractRaiseLocation(trace);
  subject.Unit = ExtractUnitName(location);
  subject.Method = ExtractMethodName(location);
  // The caption format comes from the dialog's own ApplicationError text, not the default text.
  subject.Caption = ExceptionDialogCaption(e, ApplicationTitle(), dialog->Text(TExceptDlgText::ApplicationError));
  subject.Message = ExceptionDialogMessage(ExceptionMessage(e));
  dialog->Prepare(subject);
  dialog->ShowModal();
}

}  // namespace

void ShowErrorReport(const std::exception& e) noexcept {
  try {
    // While a dialog is open, a further exception is only logged and shown in a plain box, never
    // in a second dialog.
    if (TExceptionReportDialog* open = State().Active) {
      LogSecondaryException(e, open);
      ShowPlainMessageBox(e);
      return;
    }
    // User errors, and any exception when no factory is set, get the plain box.
    if (dynamic_cast<const EVemUserError*>(&e) != nullptr || !State().Factory) {
      ShowPlainMessageBox(e);
      return;
    }
    ShowInDialog(e);
  } catch (const EAbort&) {
  } catch (const std::exception& failure) {
    // The dialog itself failed: the plain box is all that is left.
    try {
      ShowPlainMessageBox(failure);
    } catch (...) {
    }
  } catch (...) {
  }
}

// The sender is ignored.
void HandleApplicationException(const void* /*sender*/, const std::exception& e) noexcept { ShowErrorReport(e); }

void InstallExceptionDialog() {
  TModuleState& state = State();
  ShowExceptionRoutine previous = SetShowExceptionRoutine([](const std::exception& e) { ShowErrorReport(e); });
  // Only the first install keeps the earlier routine, so repeated installs still let
  // UninstallExceptionDialog restore the routine from before the first one.
  if (!state.Installed) state.PreviousRoutine = std::move(previous);
  state.Installed = true;
}

void UninstallExceptionDialog() {
  TModuleState& state = State();
  // Does nothing when not installed.
  if (!state.Installed) return;
  SetShowExceptionRoutine(std::move(state.PreviousRoutine));
  state.PreviousRoutine = nullptr;
  state.Installed = false;
}

// --- Report files ----------------------------------------------------------

void SaveDetailsFile(const TVemStringList& details, const std::wstring& fileName) {
  // Written as UTF-16LE.
  details.SaveToFile(fileName, TextEncoding::Utf16LE);
}

void MailErrorReport(const std::wstring& message, const std::wstring& formText, const TVemStringList& details) {
  // The attachment's name matches the "Error Details.txt" named in ReportFormText; the subject
  // reads, for example, "MyApp Issue: Disk full.".
  const std::wstring file = CreateTempFolder() + L"Error Details.txt";
  SaveDetailsFile(details, file);
  const std::wstring title = ApplicationTitle();
  SendMail(title + L" Issue: " + message, formText, file, L"", L"", title + L" Support", SupportEmailAddress(),
           false);
}

void OpenDetailsInTextEditor(const TVemStringList& details) {
  // A fresh temporary .txt file, opened with the program the shell associates with it.
  const std::wstring file = CreateTempFileName(L".txt");
  SaveDetailsFile(details, file);
  ShellOpenDocument(file, L"", L"", kShowNormal);
}

}  // namespace ostrevin
