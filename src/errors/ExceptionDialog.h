// ExceptionDialog.h - the exception dialog's rules without its window (part of VemTrxExceptDlg).
//
// Every exception that reaches ShowErrorReport ends here: a second one while
// a dialog is open is logged and shown in the plain message box, a user's
// error goes to the plain box only, any other opens the dialog that the
// window module installed as the factory (ExceptionDialog_win.h):
//
//   SetExceptionDialogFactory([] { return CreateWindowedDialog(); });
//   ShowErrorReport(e);
//
// TExceptionDialogModel holds the dialog's state and its collapse, expand
// and update rules over an abstract view, so that they run headless. The
// texts, the report template and the report files are here too.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/StringList.h"
#include "errors/ErrorReport.h"
#include "forms/FormDesign.h"

namespace ostrevin {

// --- Texts -----------------------------------------------------------------

enum class TExceptDlgText {
  Details,            // "&Details"
  Ok,                 // "OK"
  Copy,               // "Copy"
  SelectAll,          // "Select All"
  LaunchInNotepad,    // "Launch in Notepad"
  ApplicationError,   // "%s  (Application Error)"
  Search,             // expanded / collapsed captions of the actions
  SearchLong,
  Solution,
  SolutionLong,
  Report,
  ReportLong,
  Email,
  EmailLong,
  ReportPrompt,
  EmailPrompt,
  Reported,           // "Your issue has been reported to the community forums."
  DetailsHint,        // "Show or hide additional information|"
  HowDidIGetHere,     // "How did I get here?"
  DetailsAdded,       // "Additional details have been added to the end of the report."
};

// The text's string resource and its literal.
DesignText ExceptDlgText(TExceptDlgText id);

// --- Rules of the texts shown ----------------------------------------------

// The window caption: the title for an EVemGeneralError (or a descendant),
// else `applicationErrorFormat` ("%s  (Application Error)") with the title.
std::wstring ExceptionDialogCaption(const std::exception& e, const std::wstring& title,
                                    const std::wstring& applicationErrorFormat);
// The message as the dialog shows it: trimmed, "." appended unless it ends
// with one, every line break (CR LF, LF or CR) as CR LF.
std::wstring ExceptionDialogMessage(std::wstring_view message);
// The plain message box's text: the message of the innermost exception of
// the inner chain that has one (E's own when none has), with "." appended
// when its last character's code is above that of ".".
std::wstring PlainMessageBoxText(const std::exception& e);
// The details button's caption: `current` without "<" and ">", trimmed,
// then "<< " before it when expanded, " >>" after it when collapsed.
std::wstring DetailsButtonCaption(std::wstring_view current, bool expanded);
// `searchTemplate` with its first "SearchTextGoesHere" (case-sensitive)
// replaced by the trimmed message, URL-encoded with spaces as "+"; empty
// when the template is empty. A template without the marker is kept.
std::wstring MakeSearchUrl(std::wstring_view searchTemplate, std::wstring_view message);
// The clipboard's report: the trimmed message, an empty line, the details.
std::wstring GetReportText(std::wstring_view message, std::wstring_view details);
// The 18-line form of the e-mail and the community report, CR LF between
// lines, none after the last.
std::wstring ReportFormText(std::wstring_view message);
// The details with the "How did I get here?" section and `thisTrace` added.
std::wstring AppendThisTrace(const TVemStringList& details, std::wstring_view thisTrace);
// The lines that replace the details when building them failed.
void AddDetailsGenerationError(TVemStringList& details, const std::exception& e);

// --- Growing the dialog for a long message --------------------------------

struct TMessageFit {
  int Needed = 0;              // height the message needs at the label's width
  int LabelClientHeight = 0;
  int FullHeight = 0;          // FFullHeight
  int Bevel1Top = 0;
  int WindowHeight = 0;
  int ScreenHeight = 0;
  int DetailsMemoLeft = 0;
};
// How far the controls below the message move down; 0 or less: not at all.
// The growth stops at the screen height less twice the details area, the
// window's chrome and the memo's margin.
int MessageGrowth(const TMessageFit& fit);

// --- Module state ----------------------------------------------------------

// The extension points of a host application; this program installs none.
using TCanReportToCommunityHook = std::function<void(bool& allowed)>;
using TReportToCommunityHook =
    std::function<void(const std::wstring& message, const std::wstring& formText, const std::wstring& details)>;
using TLogErrorHook = std::function<void(const std::wstring& className, const std::wstring& message,
                                         const std::wstring& details, const std::wstring& method,
                                         const std::wstring& unit)>;
using TSolutionFoundCallback = std::function<void(const std::wstring& lookupResult)>;
using TFindSolutionHook = std::function<void(const std::wstring& className, const std::wstring& message,
                                             void* dialog, TSolutionFoundCallback solutionFound)>;
using TGetSolutionUrlHook = std::function<void(const std::wstring& lookupResult, std::wstring& url)>;

// OnGetExtraDetails is the report's extra-details hook (SetExtraDetailsHook).
struct TExceptionDialogHooks {
  TCanReportToCommunityHook OnCanReportToCommunity;
  TReportToCommunityHook OnReportToCommunity;
  TLogErrorHook OnLogError;
  TFindSolutionHook OnFindSolution;
  TGetSolutionUrlHook OnGetSolutionUrl;
};
TExceptionDialogHooks& ExceptionDialogHooks();

// The search address template (with "SearchTextGoesHere") and the e-mail
// report's recipient; both empty in this program.
const std::wstring& CommunitySearchUrl();
void SetCommunitySearchUrl(std::wstring url);
const std::wstring& SupportEmailAddress();
void SetSupportEmailAddress(std::wstring address);

// The title of captions, the e-mail's subject and the plain message box:
// the executable's base name until the program sets another ("" resets).
std::wstring ApplicationTitle();
void SetApplicationTitle(std::wstring title);

// Uninstalls the hooks and clears both strings and the title.
void ResetExceptionDialogState();

// --- The dialog's state and rules over its view ----------------------------

enum class TCommunityAction { Search, Report, Email };

struct TActionState {
  std::wstring Caption;
  std::wstring Hint;
  bool Enabled = true;
  bool Visible = true;
  int Tag = 0;
};

struct TButtonPlace {
  int Left = 0;
  int Width = 0;
  bool operator==(const TButtonPlace&) const = default;
};

// What the rules need of the dialog's window. Sizes are the window's pixels.
class TExceptionDialogView {
 public:
  virtual ~TExceptionDialogView() = default;
  virtual std::wstring Text(TExceptDlgText id) const = 0;
  virtual int ClientHeight() const = 0;
  virtual void SetClientHeight(int height) = 0;
  virtual int WindowHeight() const = 0;
  virtual void SetWindowHeight(int height) = 0;
  // The window's height limits while it is resized.
  virtual void SetWindowHeightLimits(int minHeight, int maxHeight) = 0;
  virtual int ScreenHeight() const = 0;
  virtual int Bevel1Top() const = 0;
  virtual int DetailsMemoTop() const = 0;
  virtual void SetDetailsMemoHeight(int height) = 0;
  virtual void SetDetailsMemoEnabled(bool enabled) = 0;
  virtual std::wstring DetailsBtnCaption() const = 0;
  virtual void SetDetailsBtnCaption(const std::wstring& caption) = 0;
  virtual TButtonPlace ActionButtonPlace(TCommunityAction action) const = 0;
  virtual void SetActionButtonPlace(TCommunityAction action, TButtonPlace place) = 0;
  // Shows the action's caption, hint, enabled state and visibility on its button.
  virtual void ShowAction(TCommunityAction action, const TActionState& state) = 0;
};

// The window-free half of TVemExceptionDialog.
class TExceptionDialogModel {
 public:
  explicit TExceptionDialogModel(TExceptionDialogView& view) : FView(view) {}

  // FormCreate: remembers the expanded height and the buttons' design
  // places, collapses, asks whether a community report is possible and
  // runs the update rules of Report, Search and Email.
  void FormCreate();
  // Collapses or expands: heights, limits, the details button's caption and
  // the action buttons' places. Collapsed or not, the details memo keeps the
  // height it shows with, 3 pixels above the expanded client area's bottom.
  void SetDetailsVisible(bool visible);
  // The view was laid out from its design again, at the design's client
  // height (at another dpi): the full height and the buttons' places are
  // taken from it again, as FormCreate does, and it is laid out collapsed;
  // `fitMessage` then grows it for the message (Grow) as the dialog did
  // before it showed, and an expanded dialog is expanded again. Texts and
  // actions stay as they are, so each dpi has one layout for each state,
  // whatever happened at other dpis.
  void LayOutAgain(const std::function<void()>& fitMessage);
  bool DetailsVisible() const noexcept { return FDetailsVisible; }

  // The update rule of one action; RunUpdateRules runs Search, Email and
  // Report in this order, IdleUpdate only those whose button shows.
  void UpdateAction(TCommunityAction action);
  void RunUpdateRules();
  void IdleUpdate();

  // Step 10 and 11 of the dialog's preparation: the search address from
  // CommunitySearchUrl and the message, then the update rules.
  void PrepareSearch(std::wstring_view message);
  // After an e-mail or a community report went out: Report and Email
  // disabled, Search shown when it is enabled.
  void ReportSent();
  // The search action was used: its address opened by the caller.
  void SearchUsed();
  // A found solution's address; empty: nothing changes. True when taken.
  bool SolutionFound(const std::wstring& url);

  // The message grew the dialog by `delta`.
  void Grow(int delta);

  const TActionState& Action(TCommunityAction action) const;
  bool AllowReportToCommunity() const noexcept { return FAllowReportToCommunity; }
  const std::wstring& SearchUrl() const noexcept { return FSearchUrl; }
  bool SearchPressed() const noexcept { return FSearchPressed; }
  int FullHeight() const noexcept { return FFullHeight; }
  int NonDetailsHeight() const noexcept { return FNonDetailsHeight; }

  // The details' state: may be built, built (or failed), logged.
  bool FAllowCreateDetails = false;
  bool FCreateDetailsDone = false;
  bool FReportLogged = false;
  bool FDetailsLogSaved = false;

 private:
  TActionState& State(TCommunityAction action);
  // FFullHeight and the buttons' design places from the view.
  void TakeDesignLayout();
  // Heights, limits, the memo's height and the buttons' places of the
  // collapsed or expanded view.
  void LayOutView();
  void Show(TCommunityAction action) { FView.ShowAction(action, State(action)); }

  TExceptionDialogView& FView;
  bool FDetailsVisible = false;
  int FNonDetailsHeight = 0;
  bool FAllowReportToCommunity = false;
  int FFullHeight = 0;
  TButtonPlace FSearchPlace, FReportPlace, FEmailPlace;
  bool FSearchPressed = false;
  std::wstring FSearchUrl;
  TActionState FSearch, FReport, FEmail;
};

// --- ShowErrorReport -------------------------------------------------------

// What the dialog is given before it shows: steps 4 to 7 of its preparation.
struct TExceptionDialogSubject {
  const std::exception* Exception = nullptr;
  std::wstring ClassName;
  std::wstring Unit;
  std::wstring Method;
  std::wstring Caption;
  std::wstring Message;  // as ExceptionDialogMessage gives it
};

// The dialog as ShowErrorReport drives it. While it exists it is the open
// report that LogSecondaryException writes first.
class TExceptionReportDialog : public TOpenReport {
 public:
  // The dialog's text (its string resource).
  virtual std::wstring Text(TExceptDlgText id) const = 0;
  // Takes the subject, lays itself out, plays the sound and runs the
  // community rules (steps 4 to 12).
  virtual void Prepare(const TExceptionDialogSubject& subject) = 0;
  // Shows modally until closed; the result is ignored.
  virtual void ShowModal() = 0;
};
using TExceptionDialogFactory = std::function<std::unique_ptr<TExceptionReportDialog>()>;
// The factory of the dialog; empty: every exception goes to the plain box.
void SetExceptionDialogFactory(TExceptionDialogFactory factory);

// The open dialog, or null.
TExceptionReportDialog* ActiveExceptionDialog() noexcept;

// Shows E in the report dialog, or in the plain message box (see the top).
// Never raises.
void ShowErrorReport(const std::exception& e) noexcept;
// The application's exception event: ShowErrorReport.
void HandleApplicationException(const void* sender, const std::exception& e) noexcept;
// The plain message box: PlainMessageBoxText with the title as caption.
void ShowPlainMessageBox(const std::exception& e);

// Makes ShowErrorReport the show-exception routine of ShowCurrentException;
// Uninstall puts the routine back that was there before.
void InstallExceptionDialog();
void UninstallExceptionDialog();

// --- Report files ----------------------------------------------------------

// Saves the details lines as UTF-16 LE with byte-order mark and CR LF.
void SaveDetailsFile(const TVemStringList& details, const std::wstring& fileName);
// The e-mail action after the form was confirmed: the details as
// "Error Details.txt" in a temporary folder, then SendMail with the subject
// "<title> Issue: <message>", the form as body, to "<title> Support" at
// SupportEmailAddress, through the mail client's compose window. Raises
// what SendMail raises (the silent abort on cancel).
void MailErrorReport(const std::wstring& message, const std::wstring& formText, const TVemStringList& details);
// The Notepad action: the details in a new temporary ".txt" file, opened
// with the user's text editor.
void OpenDetailsInTextEditor(const TVemStringList& details);

}  // namespace ostrevin
