// FormsWinTest.cpp - the plain form and TVemFormLX with real windows.
#include <gtest/gtest.h>

#include "forms/PlainForm_win.h"
#include "forms/SystemColorRelay_win.h"
#include "forms/ModalForm_win.h"
#include "forms/TranslatableForm_win.h"
#include "core/Exceptions.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

// Counts colour change messages and clicks on OKBtn, so tests can check how often each arrives.
class TTestForm : public TVemFormLX {
 public:
  std::vector<std::wstring> ClassChain() const override { return {L"TTestForm", L"TVemFormLX"}; }
  int FColorChanges = 0;
  int DefaultPresses = 0;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    if (message == WM_SYSCOLORCHANGE) ++FColorChanges;
    // A click is matched by comparing WM_COMMAND's lParam with OKBtn's window handle; FindControl
    // is checked for null first.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && FindControl(L"OKBtn") != nullptr &&
        reinterpret_cast<HWND>(lParam) == FindControl(L"OKBtn")->Handle)
      ++DefaultPresses;
    // Always passes on to the base class so normal handling still runs.
    return TVemFormLX::HandleMessage(message, wParam, lParam, handled);
  }
};

// Its chain reaches TVemFormLX, so creating it only fails once that design is unregistered.
class TUndesignedForm : public TVemFormLX {
 public:
  std::vector<std::wstring> ClassChain() const override { return {L"TUndesignedForm", L"TVemFormLX"}; }
};

// The caption defaults to empty for controls without text.
ControlDesign Control(ControlKind kind, std::wstring name, int left, int top, int width, int height,
                      std::wstring caption = {}) {
  return MakeControlDesign(kind, std::move(name), left, top, width, height, {0, std::move(caption)});
}

// Registered under TVemFormLX, so any form whose chain reaches that name, as TTestForm's does,
// gets these controls.
FormDesign TestDesign() {
  FormDesign design;
  design.ClassName = L"TVemFormLX";
  design.Caption.Literal = L"Framework window";
  design.ClientWidth = 200;
  design.ClientHeight = 120;
  design.Position = FormPosition::ScreenCenter;
  design.Controls = {
      Control(ControlKind::MultiLineEdit, L"Memo", 8, 8, 180, 40, L"first line\r\nsecond line"),
      Control(ControlKind::ListBox, L"List", 8, 56, 180, 40),
      Control(ControlKind::Edit, L"Line", 8, 100, 120, 16),
      Control(ControlKind::Button, L"OKBtn", 136, 98, 56, 20, L"OK"),
  };
  // OK becomes the default button, which Enter in a single-line edit presses.
  design.Controls.back().Default = true;
  return design;
}

class FormsWin : public ::testing::Test {
 protected:
  // Application first, then form units, then the design, before any form is made; FOther is shown
  // and activated last, and FModal stays hidden as the candidate for StartModal.
  void SetUp() override {
    InitializeApplication();
    InitializeVemForms();
    InitializeVemLXForms();
    RegisterFormDesign(TestDesign());
    FMain = CreateForm<TTestForm>();
    Application().SetMainForm(FMain.get());
    FMain->Show();
    SetActiveWindow(FMain->Handle());
    FOther = CreateForm<TTestForm>();
    FOther->Show();
    FModal = CreateForm<TTestForm>();
    SetActiveWindow(FOther->Handle());
    // Lets pending activation and paint messages settle before each test.
    Application().ProcessMessages();
  }
  void TearDown() override {
    // Forms are destroyed before the design is unregistered and the units finalized, the reverse
    // of SetUp.
    FModal.reset();
    FOther.reset();
    FMain.reset();
    UnregisterFormDesign(L"TVemFormLX");
    FinalizeVemLXForms();
    FinalizeVemForms();
    FinalizeApplication();
  }

  std::unique_ptr<TTestForm> FMain, FOther, FModal;
};

TEST_F(FormsWin, StartModalDisablesOtherWindowsAndStopModalRestoresThem) {
  // StopModal below must return activation to this window.
  ASSERT_EQ(GetActiveWindow(), FOther->Handle());
  FModal->StartModal();
  Application().ProcessMessages();
  EXPECT_TRUE(FModal->Visible());
  EXPECT_TRUE(FModal->IsModal());
  EXPECT_FALSE(IsWindowEnabled(FMain->Handle()));
  EXPECT_FALSE(IsWindowEnabled(FOther->Handle()));
  EXPECT_TRUE(IsWindowEnabled(FModal->Handle()));

  SetActiveWindow(FModal->Handle());
  FModal->StopModal();
  Application().ProcessMessages();
  EXPECT_FALSE(FModal->Visible());
  EXPECT_TRUE(IsWindowEnabled(FMain->Handle()));
  EXPECT_TRUE(IsWindowEnabled(FOther->Handle()));
  // StopModal re-enables the other windows and gives activation back to the window active before
  // StartModal.
  EXPECT_EQ(GetActiveWindow(), FOther->Handle());
}

TEST_F(FormsWin, StartModalRefusalsChangeNothing) {
  // Each refusal must leave the other windows enabled and FModal hidden, as checked below.
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { FOther->StartModal(); }), L"Cannot make a visible window modal");
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { FMain->StartModal(); }),
            L"Internal Error: This operation is not valid for a main or MDI form.");
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { FMain->StopModal(); }),
            L"Internal Error: This operation is not valid for a main or MDI form.");
  EnableWindow(FModal->Handle(), FALSE);
  EXPECT_EQ(RaisedMessage<EVemGeneralError>([&] { FModal->StartModal(); }), L"Cannot make a disabled window modal");
  for (TTestForm* form : {FMain.get(), FOther.get()}) EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_FALSE(FModal->Visible());
}

TEST_F(FormsWin, StopModalAfterLosingTheActivationKeepsTheActiveWindow) {
  FModal->StartModal();
  Application().ProcessMessages();
  // Activation was never moved to FModal, so StopModal must leave the current active window alone.
  FModal->StopModal();  // the modal form is not the active window now
  EXPECT_TRUE(IsWindowEnabled(FOther->Handle()));
  EXPECT_NE(GetActiveWindow(), FModal->Handle());
}

TEST_F(FormsWin, CtrlASelectsAllInAnEditButNotInAList) {
  TControlWindow* memo = FOther->FindControl(L"Memo");
  TControlWindow* list = FOther->FindControl(L"List");
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(list, nullptr);
  BYTE keys[256] = {};
  // IsShortCut reads this thread's key state, so a held Control key is faked there while the
  // message itself is built by hand.
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);

  MSG msg{memo->Handle, WM_KEYDOWN, 'A', 0, 0, {}};
  SetFocus(memo->Handle);
  EXPECT_TRUE(FOther->IsShortCut(msg));
  // Starting with start after end makes an untouched selection fail both checks.
  DWORD start = 1, end = 0;
  SendMessageW(memo->Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(memo->Handle)));

  SetFocus(list->Handle);
  msg.hwnd = list->Handle;
  EXPECT_FALSE(FOther->IsShortCut(msg));

  keys[VK_CONTROL] = 0;
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  SetFocus(memo->Handle);
  // Only Shift is held now, so the same 'A' is ordinary typing.
  EXPECT_FALSE(FOther->IsShortCut(msg));  // Shift+A is typing
  keys[VK_SHIFT] = 0;
  // Releases Shift so later tests start without faked keys.
  SetKeyboardState(keys);
}

TEST_F(FormsWin, EnterIsALineBreakInAMultiLineEditAndPressesTheDefaultButtonElsewhere) {
  TControlWindow* memo = FOther->FindControl(L"Memo");
  TControlWindow* line = FOther->FindControl(L"Line");
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(line, nullptr);
  SetWindowTextW(memo->Handle, L"ab");
  SetFocus(memo->Handle);
  SendMessageW(memo->Handle, EM_SETSEL, 1, 1);
  MSG enter{memo->Handle, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  // IsShortCut lets Enter through in a multi-line edit, leaving it to the edit.
  EXPECT_FALSE(FOther->IsShortCut(enter));
  // The message goes on to the edit, as the message loop sends it.
  TranslateMessage(&enter);
  DispatchMessageW(&enter);
  Application().ProcessMessages();
  wchar_t text[16] = {};
  GetWindowTextW(memo->Handle, text, 16);
  // The caret sat between a and b, so the line break lands there.
  EXPECT_STREQ(text, L"a\r\nb");
  EXPECT_EQ(FOther->DefaultPresses, 0);

  SetFocus(line->Handle);
  enter.hwnd = line->Handle;
  // In a single-line edit IsShortCut takes Enter and clicks OK, seen as one BN_CLICKED once
  // messages are processed.
  EXPECT_TRUE(FOther->IsShortCut(enter));
  Application().ProcessMessages();
  EXPECT_EQ(FOther->DefaultPresses, 1);
}

TEST_F(FormsWin, SystemColourChangeReachesEveryFormOnce) {
  // Sent only to the application window; each form, hidden FModal included, must count it exactly
  // once.
  SendMessageW(Application().Handle(), WM_SYSCOLORCHANGE, 0, 0);
  for (TTestForm* form : {FMain.get(), FOther.get(), FModal.get()}) EXPECT_EQ(form->FColorChanges, 1);
}

TEST_F(FormsWin, DesignIsFoundThroughTheClassChainOrRaises) {
  // No design is registered for TTestForm, so lookup falls back to TVemFormLX, yet the design
  // reports the form's own class name.
  EXPECT_EQ(FMain->Design().ClassName, L"TTestForm");
  wchar_t caption[64] = {};
  GetWindowTextW(FMain->Handle(), caption, 64);
  EXPECT_STREQ(caption, L"Framework window");
  UnregisterFormDesign(L"TVemFormLX");
  // With no registered design anywhere on the chain, the error names the first class of the chain.
  EXPECT_EQ(RaisedMessage<EResNotFound>([] { CreateForm<TUndesignedForm>(); }), L"Resource TUndesignedForm not found");
}

TEST_F(FormsWin, ApplicationWindowNeverShowsATaskBarButton) {
  // WS_EX_TOOLWINDOW without WS_EX_APPWINDOW keeps the application window off the taskbar.
  const LONG_PTR exStyle = GetWindowLongPtrW(Application().Handle(), GWL_EXSTYLE);
  EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0);
}

class TTrxTestForm : public TVemTrxForm {
 public:
  std::vector<std::wstring> ClassChain() const override { return {L"TTrxTestForm", L"TVemTrxForm", L"TVemFormLX"}; }
};

TEST_F(FormsWin, TranslatablePropertiesComeFromTheDesignAndFollowRenames) {
  FormDesign design;
  design.ClassName = L"TTrxTestForm";
  design.Controls = {Control(ControlKind::Button, L"CancelBtn", 8, 8, 75, 25, L"Cancel"),
                     Control(ControlKind::Button, L"OKBtn", 90, 8, 75, 25, L"OK")};
  // 'Caption' is listed twice; the form keeps one entry and sorts them.
  design.Properties[L"VemTranslatableProps.Strings"] = L"(\n  'Caption'\n  'CancelBtn.Caption'\n  'Caption')";
  RegisterFormDesign(design);
  auto form = CreateForm<TTrxTestForm>();
  // Unregistered right after creation; the form keeps what it read.
  UnregisterFormDesign(L"TTrxTestForm");
  EXPECT_EQ(form->VemTranslatableProps().ToArray(), (std::vector<std::wstring>{L"CancelBtn.Caption", L"Caption"}));

  // A rename updates the property entry that names the control and re-sorts the list.
  form->RenameControl(L"CancelBtn", L"CloseBtn");
  EXPECT_EQ(form->VemTranslatableProps().ToArray(), (std::vector<std::wstring>{L"Caption", L"CloseBtn.Caption"}));
  EXPECT_NE(form->FindControl(L"CloseBtn"), nullptr);
  // Names compare without regard to case, so okbtn clashes with OKBtn, and the failed rename
  // leaves the list unchanged.
  EXPECT_EQ(RaisedMessage<EComponentError>([&] { form->RenameControl(L"CloseBtn", L"okbtn"); }),
            L"A component named okbtn already exists");
  EXPECT_EQ(form->VemTranslatableProps().ToArray(), (std::vector<std::wstring>{L"Caption", L"CloseBtn.Caption"}));

  // The base class itself has no design and is created empty.
  auto plain = CreateForm<TVemTrxForm>();
  // The window handle exists even without a design.
  EXPECT_TRUE(plain->HandleAllocated());
  EXPECT_EQ(plain->VemTranslatableProps().Count(), 0);
}

}  // namespace
}  // namespace ostrevin
