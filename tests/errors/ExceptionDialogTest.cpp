// ExceptionDialogTest.cpp - the exception dialog's rules against a view and a dialog of the test's own.
#include "errors/ExceptionDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "fakes/FakePlatform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {
namespace {

// A subclass of EVemGeneralError, used to show that the caption rule for general errors also
// covers classes derived from it.
OSTREVIN_DECLARE_EXCEPTION(EFolderMissing, EVemGeneralError);

// The design's numbers: client 574 x 375, collapsed at the bevel's top 136,
// a frame of 30 pixels around the client area, on a screen 768 high.
class FakeView : public TExceptionDialogView {
 public:
  // The place a button was given and the state last shown for it, kept for each action.
  struct Button {
    TButtonPlace Place;
    TActionState State;
  };

  // Returns the default literal texts, so the tests can write expected captions as plain strings.
  std::wstring Text(TExceptDlgText id) const override { return ExceptDlgText(id).Literal; }
  int ClientHeight() const override { return Client; }
  void SetClientHeight(int height) override { Client = height; }
  // The window height is the client height plus a fixed frame. Setting the window height changes
  // only the client height, so the model may work in either measure.
  int WindowHeight() const override { return Client + Chrome; }
  void SetWindowHeight(int height) override { Client = height - Chrome; }
  void SetWindowHeightLimits(int minHeight, int maxHeight) override { Limits = {minHeight, maxHeight}; }
  int ScreenHeight() const override { return 768; }
  int Bevel1Top() const override { return Bevel; }
  int DetailsMemoTop() const override { return MemoTop; }
  void SetDetailsMemoHeight(int height) override { MemoHeight = height; }
  void SetDetailsMemoEnabled(bool enabled) override { MemoEnabled = enabled; }
  std::wstring DetailsBtnCaption() const override { return Caption; }
  void SetDetailsBtnCaption(const std::wstring& caption) override { Caption = caption; }
  // at() throws for an action that is not in the map; the initializer below puts all three actions
  // there.
  TButtonPlace ActionButtonPlace(TCommunityAction action) const override { return Buttons.at(action).Place; }
  void SetActionButtonPlace(TCommunityAction action, TButtonPlace place) override { Buttons[action].Place = place; }
  void ShowAction(TCommunityAction action, const TActionState& state) override { Buttons[action].State = state; }

  // The captions of the visible buttons, with their places and enabled states.
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> shown;
    for (const auto& [action, button] : Buttons)
      if (button.State.Visible)
        shown.push_back(button.State.Caption + L" @" + std::to_wstring(button.Place.Left) + L"+" +
                        std::to_wstring(button.Place.Width) + (button.State.Enabled ? L"" : L" (disabled)"));
    return shown;
  }

  // Everything the rules set, for comparing two views.
  std::wstring Snapshot() const {
    std::wstring text = L"client " + std::to_wstring(Client) + L", limits " + std::to_wstring(Limits.first) + L"-" +
                        std::to_wstring(Limits.second) + L", memo " + std::to_wstring(MemoTop) + L"+" +
                        std::to_wstring(MemoHeight) + (MemoEnabled ? L"" : L" (disabled)") + L", " + Caption;
    for (const std::wstring& button : Shown()) text += L", " + button;
    return text;
  }

  // Starts at the design's expanded client height; FormCreate collapses it to the bevel's top.
  int Client = 375;
  int Chrome = 30;
  int Bevel = 136;
  // In the design the memo starts where the bevel does, and FitMessage moves both by the same
  // delta.
  int MemoTop = 136;
  std::pair<int, int> Limits;
  int MemoHeight = 233;
  bool MemoEnabled = true;
  std::wstring Caption = L"&Details";
  // Three buttons, each 112 wide and 118 apart. The single collapsed button spans from Search's
  // left edge at 113 to Email's right edge at 349 + 112 = 461, which gives the 113+348 seen in the
  // tests.
  std::map<TCommunityAction, Button> Buttons{{TCommunityAction::Search, {{113, 112}, {}}},
                                             {TCommunityAction::Report, {{231, 112}, {}}},
                                             {TCommunityAction::Email, {{349, 112}, {}}}};
};

// The exception dialog state and the factory are global, so TearDown resets both after every test.
class ExceptionDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetExceptionDialogState();
    SetExceptionDialogFactory(nullptr);
  }
  FakePlatform platform;
};

// General errors, derived ones included, get the bare title. Internal errors and a
// std::runtime_error get the title, two spaces and the bracketed text from the format.
TEST_F(ExceptionDialogTest, CaptionNamesTheApplicationErrorUnlessTheEnvironmentFailed) {
  SetApplicationTitle(L"Ostrevin");
  const std::wstring format = ExceptDlgText(TExceptDlgText::ApplicationError).Literal;
  EXPECT_EQ(ExceptionDialogCaption(EVemGeneralError(L"x"), ApplicationTitle(), format), L"Ostrevin");
  EXPECT_EQ(ExceptionDialogCaption(EFolderMissing(L"x"), ApplicationTitle(), format), L"Ostrevin");
  EXPECT_EQ(ExceptionDialogCaption(EVemInternalError(L"x"), ApplicationTitle(), format),
            L"Ostrevin  (Application Error)");
  EXPECT_EQ(ExceptionDialogCaption(std::runtime_error("x"), ApplicationTitle(), format),
            L"Ostrevin  (Application Error)");
  // Without a title of the program's choosing: the executable's base name.
  SetApplicationTitle(L"");
  EXPECT_EQ(ApplicationTitle(), L"ostrevin");
}

// The expected rules: whitespace is trimmed at both ends, each LF, CR or CRLF becomes CRLF, and a
// period is added unless the text already ends in one, so an empty message shows ".".
TEST_F(ExceptionDialogTest, MessageIsTrimmedEndsWithAPeriodAndBreaksLinesWithCrLf) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"File not found", L"File not found."},
      {L"Done.", L"Done."},
      {L"  two\nlines \r\n", L"two\r\nlines."},
      {L"a\r\nb\rc\n\nd.", L"a\r\nb\r\nc\r\n\r\nd."},
      {L"", L"."},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ExceptionDialogMessage(message), shown) << message;
}

// The text comes from the innermost exception that has a non-empty message, stepping outward past
// empty ones. A period is added only when the last character's code is above that of '.', which is
// 46: '?' is 63, while '!' is 33 and ')' is 41. An empty message stays empty, unlike with
// ExceptionDialogMessage.
TEST_F(ExceptionDialogTest, PlainBoxShowsTheInnermostMessageWithAPeriodAfterHighCharacters) {
  auto chain = [](std::wstring outer, std::wstring inner, std::wstring innermost) {
    return Exception(outer, std::make_exception_ptr(Exception(inner, std::make_exception_ptr(Exception(innermost)))));
  };
  const std::pair<Exception, std::wstring> cases[] = {
      {Exception(L"Disk full"), L"Disk full."},
      {chain(L"Outer", L"Middle", L"Innermost"), L"Innermost."},
      {chain(L"Outer", L"Middle", L""), L"Middle."},
      {chain(L"Outer", L"", L""), L"Outer."},
      {Exception(L"Sure?"), L"Sure?."},   // "?" comes after "."
      {Exception(L"Oops!"), L"Oops!"},    // "!" and ")" come before it
      {Exception(L"(see log)"), L"(see log)"},
      {Exception(L"Ends."), L"Ends."},
      {Exception(L""), L""},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(PlainMessageBoxText(e), text) << e.Message();
}

// The message is indented two spaces. Each of the three questions is followed by three empty lines
// for the user's answer, and the form names the attached details file.
TEST_F(ExceptionDialogTest, ReportFormIsEighteenLinesWithTheMessage) {
  const std::wstring form = ReportFormText(L"Disk full.");
  EXPECT_EQ(form,
            L"Error message:\r\n"
            L"  Disk full.\r\n"
            L"\r\n"
            L">> 1. What steps did you perform prior to encountering this error?\r\n\r\n\r\n\r\n"
            L">> 2. What were you trying to accomplish?\r\n\r\n\r\n\r\n"
            L">> 3. How often do you receive this error message?\r\n\r\n\r\n\r\n"
            L">> ^^^^^ Thank you for reporting this error! ^^^^^^\r\n"
            L"\r\n"
            L"(The attached file, \"Error Details.txt\", contains technical details about this error.)");
}

TEST_F(ExceptionDialogTest, ReportTextsAndSearchAddress) {
  // GetReportText trims the message and puts a blank line between it and the details.
  EXPECT_EQ(GetReportText(L" Disk full.\r\n", L"line 1\r\nline 2"), L"Disk full.\r\n\r\nline 1\r\nline 2");
  // Only the first "SearchTextGoesHere", matched with its exact case, is replaced by the trimmed
  // message in form encoding: spaces become '+', ':' becomes %3A and '\' becomes %5C. A lower-case
  // placeholder is left alone, and an empty template gives an empty address.
  EXPECT_EQ(MakeSearchUrl(L"https://x/?q=SearchTextGoesHere&again=SearchTextGoesHere", L" Disk full: C:\\a "),
            L"https://x/?q=Disk+full%3A+C%3A%5Ca&again=SearchTextGoesHere");
  EXPECT_EQ(MakeSearchUrl(L"https://x/?q=searchtextgoeshere", L"a"), L"https://x/?q=searchtextgoeshere");
  EXPECT_EQ(MakeSearchUrl(L"", L"a"), L"");

  TVemStringList details{L"one", L"two"};
  // Expected: the details joined by CRLF, a blank line, a rule of 100 '=', the heading, a rule of
  // 100 '-', then the trace as passed.
  EXPECT_EQ(AppendThisTrace(details, L"[00401000] Main.Run\r\n"),
            L"one\r\ntwo\r\n\r\n" + std::wstring(100, L'=') + L"\r\nHow did I get here?\r\n" +
                std::wstring(100, L'-') + L"\r\n[00401000] Main.Run\r\n");
}

// The expected growth is the needed height, capped, minus the label's current height: 100 - 61 =
// 39, while 40 - 61 is negative and means no growth. The cap takes from the screen height twice
// the details area (375 - 136 = 239), the rest of the window (166 - 61 = 105) and DetailsMemoLeft,
// 7.
TEST_F(ExceptionDialogTest, GrowthStopsAtTheScreenCap) {
  // Label 61 high, the window 30 + 136 high, details area 375 - 136.
  TMessageFit fit{.Needed = 0, .LabelClientHeight = 61, .FullHeight = 375, .Bevel1Top = 136,
                  .WindowHeight = 166, .ScreenHeight = 768, .DetailsMemoLeft = 7};
  fit.Needed = 40;
  EXPECT_LE(MessageGrowth(fit), 0);
  fit.Needed = 100;
  EXPECT_EQ(MessageGrowth(fit), 39);
  fit.Needed = 5000;  // cap: 768 - 2 * 239 - (166 - 61) - 7 = 178
  EXPECT_EQ(MessageGrowth(fit), 178 - 61);
}

// FormCreate collapses the client to the bevel's top, 136, fixes the window at 136 + 30 = 166 and
// disables the memo at 375 - 136 - 3 = 236. Expanding restores the client height, sets the limits
// to 375 and the screen's 768, and the arrows on the button caption show the state.
TEST_F(ExceptionDialogTest, DetailsButtonAndHeightsFollowCollapseAndExpand) {
  FakeView view;
  TExceptionDialogModel model(view);
  model.FormCreate();
  EXPECT_EQ(view.Caption, L"&Details >>");  // the window puts "&Details" back after creation
  view.Caption = L"&Details";
  EXPECT_EQ(view.Client, 136);
  EXPECT_EQ(view.Limits, std::make_pair(166, 166));  // the collapsed dialog cannot change height
  EXPECT_FALSE(view.MemoEnabled);
  EXPECT_EQ(view.MemoHeight, 375 - 136 - 3);  // hidden, at the height it shows with

  model.SetDetailsVisible(true);
  EXPECT_EQ(view.Caption, L"<< &Details");
  EXPECT_EQ(view.Client, 375);
  EXPECT_EQ(view.MemoHeight, 375 - 136 - 3);
  EXPECT_EQ(view.Limits, std::make_pair(375, 768));
  EXPECT_TRUE(view.MemoEnabled);

  // A height the user chose while the dialog was expanded is kept on collapse and restored on the
  // next expand.
  view.Client = 420;  // the user made it taller
  model.SetDetailsVisible(false);
  EXPECT_EQ(view.Caption, L"&Details >>");
  EXPECT_EQ(view.Client, 136);
  model.SetDetailsVisible(true);
  EXPECT_EQ(view.Client, 420);
  // Both arrow markers are stripped before the collapsed form of the caption is applied.
  EXPECT_EQ(DetailsButtonCaption(L"<<  &Details >>", false), L"&Details >>");
}

// The view as the window lays its design out at `dpi`; its frame does not scale.
void LayDesignOut(FakeView& view, int dpi) {
  auto scale = [dpi](int value) { return (value * dpi + 48) / 96; };
  view.Client = scale(375);
  view.Chrome = dpi == 96 ? 30 : 38;
  view.Bevel = view.MemoTop = scale(136);
  view.MemoHeight = scale(233);
  view.Buttons[TCommunityAction::Search].Place = {scale(113), scale(112)};
  view.Buttons[TCommunityAction::Report].Place = {scale(231), scale(112)};
  view.Buttons[TCommunityAction::Email].Place = {scale(349), scale(112)};
}

// What the window does for a message that needs `delta` pixels more: all
// below the message and the window move down, the model grows.
std::function<void()> FitMessage(FakeView& view, TExceptionDialogModel& model, int delta) {
  return [&view, &model, delta] {
    EXPECT_EQ(view.Client, view.Bevel) << "the message is fitted in the collapsed view";
    view.Bevel += delta;
    view.MemoTop += delta;
    view.Client += delta;
    model.Grow(delta);
  };
}

// Traced at 144 dpi: the client is 563 + 40 = 603, the memo top 204 + 40 = 244 and the memo height
// 603 - 244 - 3 = 356. Collapsed, the client is 244 and the window 244 + 38 = 282, and the single
// button spans from 170 to 524 + 168 = 692, a width of 522.
TEST_F(ExceptionDialogTest, LaidOutAgainAtAnotherDpiAndBackTheViewIsTheSameWhateverHappenedThere) {
  FakeView view;
  TExceptionDialogModel model(view);
  model.FormCreate();
  view.Caption = L"&Details";
  model.PrepareSearch(L"Disk full.");
  // Called at once, so the message is fitted before the first expand.
  FitMessage(view, model, 26)();
  model.SetDetailsVisible(true);
  model.IdleUpdate();
  const std::wstring expanded = view.Snapshot();
  model.SetDetailsVisible(false);
  model.IdleUpdate();
  const std::wstring collapsed = view.Snapshot();

  // At 144 dpi the message needs 40 pixels more; the view is the design's
  // there, whatever its sizes were at 96 dpi.
  LayDesignOut(view, 144);
  model.LayOutAgain(FitMessage(view, model, 40));
  model.SetDetailsVisible(true);
  model.IdleUpdate();
  EXPECT_EQ(view.Snapshot(), L"client 603, limits 603-768, memo 244+356, << &Details, Search @170+168 (disabled), "
                             L"Report @347+168 (disabled), Email @524+168");
  model.SetDetailsVisible(false);
  model.IdleUpdate();
  EXPECT_EQ(view.Snapshot(), L"client 244, limits 282-282, memo 244+356 (disabled), &Details >>, "
                             L"Email Issue to Community @170+522");

  // Laid out again at 96 dpi, the collapsed view must match the snapshot taken before the detour
  // through 144 dpi.
  LayDesignOut(view, 96);
  model.LayOutAgain(FitMessage(view, model, 26));
  EXPECT_EQ(view.Snapshot(), collapsed);
  model.SetDetailsVisible(true);
  model.IdleUpdate();
  // Switching to 144 dpi and back while the dialog is expanded must also reproduce the first
  // expanded snapshot.
  LayDesignOut(view, 144);
  model.LayOutAgain(FitMessage(view, model, 40));
  LayDesignOut(view, 96);
  model.LayOutAgain(FitMessage(view, model, 26));
  EXPECT_EQ(view.Snapshot(), expanded);
}

// With no hooks and no search address, the collapsed dialog shows one wide Email button. Expanded,
// the three design buttons appear with Search and Report disabled, and Email's short caption
// carries the full text as its hint. Once the report is sent, the collapsed slot has nothing left
// to offer.
TEST_F(ExceptionDialogTest, WithoutHooksOnlyEmailIsOfferedAndSendingItEmptiesTheCollapsedSlot) {
  FakeView view;
  TExceptionDialogModel model(view);
  model.FormCreate();
  model.PrepareSearch(L"Disk full.");
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Email Issue to Community @113+348"});

  model.SetDetailsVisible(true);
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), (std::vector<std::wstring>{L"Search @113+112 (disabled)", L"Report @231+112 (disabled)",
                                                     L"Email @349+112"}));
  EXPECT_EQ(view.Buttons[TCommunityAction::Email].State.Hint, L"Email Issue to Community");

  model.SetDetailsVisible(false);
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Email Issue to Community @113+348"});
  model.ReportSent();
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{});
}

// The placeholder is replaced by the message, with '.' kept unencoded. The collapsed slot offers
// an unused search first and email after it, and after the report is sent it offers the search
// again. A solution's address switches the slot to viewing that solution, and SolutionFound
// returns false for an empty address.
TEST_F(ExceptionDialogTest, AnUnusedSearchWinsTheCollapsedSlotThenEmailFollows) {
  SetCommunitySearchUrl(L"https://community.example/search?q=SearchTextGoesHere");
  FakeView view;
  TExceptionDialogModel model(view);
  model.FormCreate();
  model.PrepareSearch(L"Disk full.");
  EXPECT_EQ(model.SearchUrl(), L"https://community.example/search?q=Disk+full.");
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Search Community for Solutions @113+348"});

  model.SearchUsed();
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Email Issue to Community @113+348"});
  model.ReportSent();
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Search Community for Solutions @113+348"});

  EXPECT_TRUE(model.SolutionFound(L"https://community.example/solution/7"));
  model.IdleUpdate();
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"View the Solution on the Community! @113+348"});
  EXPECT_FALSE(model.SolutionFound(L""));
}

TEST_F(ExceptionDialogTest, ReportingNeedsBothHooks) {
  // The permission hook is asked during FormCreate, but allowing is not enough: without
  // OnReportToCommunity, reporting stays off.
  bool asked = false;
  ExceptionDialogHooks().OnCanReportToCommunity = [&](bool& allowed) {
    asked = true;
    allowed = true;
  };
  FakeView view;
  TExceptionDialogModel withoutReporter(view);
  withoutReporter.FormCreate();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(withoutReporter.AllowReportToCommunity());

  // With both hooks set, Report is enabled and takes the collapsed slot at the full width.
  ExceptionDialogHooks().OnReportToCommunity = [](const std::wstring&, const std::wstring&, const std::wstring&) {};
  TExceptionDialogModel withReporter(view);
  withReporter.FormCreate();
  withReporter.IdleUpdate();
  EXPECT_TRUE(withReporter.Action(TCommunityAction::Report).Enabled);
  EXPECT_EQ(view.Shown(), std::vector<std::wstring>{L"Report Issue to Community @113+348"});
}

// A dialog that records what ShowErrorReport gives it; while it "shows",
// `During` runs.
class FakeDialog : public TExceptionReportDialog {
 public:
  struct Record {
    int Created = 0;
    TExceptionDialogSubject Subject;
    bool Shown = false;
    bool ActiveWhileShown = false;
  };
  explicit FakeDialog(Record& record, std::function<void()> during) : FRecord(record), FDuring(std::move(during)) {
    ++FRecord.Created;
  }
  std::wstring Text(TExceptDlgText id) const override { return ExceptDlgText(id).Literal; }
  void Prepare(const TExceptionDialogSubject& subject) override {
    FRecord.Subject = subject;
    // Clearing the pointer means the record keeps no pointer to the exception.
    FRecord.Subject.Exception = nullptr;
  }
  void ShowModal() override {
    FRecord.Shown = true;
    // Records whether the dialog is registered as the active one while it shows, then runs the
    // test's action as if it happened during the modal loop.
    FRecord.ActiveWhileShown = ActiveExceptionDialog() == this;
    if (FDuring) FDuring();
  }
  std::wstring DetailsForLog() override { return L"the open dialog's details"; }
  bool DetailsLogged() const override { return FLogged; }
  void MarkDetailsLogged() override { FLogged = true; }

 private:
  Record& FRecord;
  std::function<void()> FDuring;
  bool FLogged = false;
};

TEST_F(ExceptionDialogTest, ShowErrorReportOpensTheDialogExceptForUserErrorsAndSecondExceptions) {
  SetApplicationTitle(L"Ostrevin");
  InstallExceptionDialog();
  FakeDialog::Record record;
  // This first action never runs, because the only call made before it is replaced goes to the
  // plain box.
  std::function<void()> during = [] { ShowCurrentException(nullptr); };
  // The factory captures `during` by reference and copies it into each new dialog, so a later
  // assignment to `during` changes what the next dialog runs.
  SetExceptionDialogFactory([&] { return std::make_unique<FakeDialog>(record, during); });

  // A user error skips the dialog: no dialog is created, and a plain box shows "title: message."
  // instead.
  ShowCurrentException(std::make_unique<EVemUserError>(L"Please choose a folder").get());
  EXPECT_EQ(record.Created, 0);
  EXPECT_EQ(platform.Screen.Boxes, std::vector<std::wstring>{L"Ostrevin: Please choose a folder."});
  platform.Screen.Boxes.clear();

  // A second exception while the dialog shows: logged, then the plain box.
  during = [] {
    const EVemInternalError second(L"Internal Error: second");
    ShowCurrentException(&second);
  };
  const EVemInternalError first(L"Internal Error: first\nline");
  ShowCurrentException(&first);
  EXPECT_EQ(record.Created, 1);
  EXPECT_TRUE(record.Shown);
  EXPECT_TRUE(record.ActiveWhileShown);
  EXPECT_EQ(record.Subject.ClassName, L"EVemInternalError");
  EXPECT_EQ(record.Subject.Caption, L"Ostrevin  (Application Error)");
  // The message goes through the dialog's message rules: LF becomes CRLF and a period is added.
  EXPECT_EQ(record.Subject.Message, L"Internal Error: first\r\nline.");
  EXPECT_EQ(platform.Screen.Boxes, std::vector<std::wstring>{L"Ostrevin: Internal Error: second."});
  ASSERT_EQ(platform.Events.Reports.size(), 2u);
  EXPECT_EQ(platform.Events.Reports[0].Text, L"the open dialog's details");
  EXPECT_NE(platform.Events.Reports[1].Text.find(L"Internal Error: second"), std::wstring::npos);
  EXPECT_EQ(ActiveExceptionDialog(), nullptr);

  // A silent abort shows nothing; after uninstalling, the dialog is out of the way.
  const EAbort abort;
  // EAbort adds no box, which keeps the count at one below.
  ShowCurrentException(&abort);
  UninstallExceptionDialog();
  // After uninstalling, the call goes to the plain display, which is swapped here for a no-op and
  // then restored for later tests; the factory's count stays at 1.
  PlainExceptionDisplay previous = SetPlainExceptionDisplay([](const std::exception&, bool) {});
  ShowCurrentException(&first);
  SetPlainExceptionDisplay(previous);
  EXPECT_EQ(record.Created, 1);
  EXPECT_EQ(platform.Screen.Boxes.size(), 1u);
}

// Initializes wine detection, host scripts and data folders, and finalizes them in reverse order
// before the base TearDown resets the dialog state.
class ExceptionDialogFilesTest : public ExceptionDialogTest {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeHostScripts();
    InitializeDataFolders();
  }
  void TearDown() override {
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineHost();
    FinalizeWineDetection();
    ExceptionDialogTest::TearDown();
  }
};

// Expected mail: one MAPI call with the logon UI and dialog flags, the subject "title Issue:
// message", the edited form as note text and no recipients. The details go to "Error Details.txt"
// as UTF-16LE with a BOM, every line ending in CRLF, and the é checks that a non-ASCII character
// survives.
TEST_F(ExceptionDialogFilesTest, TheMailCarriesTheFormAndTheDetailsAsUtf16File) {
  SetApplicationTitle(L"Ostrevin");
  const TVemStringList details{L"-------------------------------------", L"ostrevin: 1.0 r0 \u00e9"};
  MailErrorReport(L"Disk full.", L"the edited form", details);
  ASSERT_EQ(platform.Mail.Calls.size(), 1u);
  const TSimpleMapiMessage& message = platform.Mail.Calls[0].Message;
  EXPECT_EQ(platform.Mail.Calls[0].Flags, kMapiLogonUi | kMapiDialog);
  EXPECT_EQ(message.Subject, L"Ostrevin Issue: Disk full.");
  EXPECT_EQ(message.NoteText, L"the edited form");
  EXPECT_TRUE(message.Recipients.empty());  // no support address: the user fills it in
  ASSERT_EQ(message.Files.size(), 1u);
  const std::wstring file = message.Files[0].PathName;
  EXPECT_TRUE(file.ends_with(L"\\Error Details.txt")) << file;
  EXPECT_EQ(platform.Files.ReadAllBytes(file),
            EncodeText(L"-------------------------------------\r\nostrevin: 1.0 r0 \u00e9\r\n", TextEncoding::Utf16LE,
                       /*withBom=*/true, platform.Ansi));
}

}  // namespace
}  // namespace ostrevin
