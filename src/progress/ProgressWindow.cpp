// ProgressWindow.cpp - the cancelable progress window with its stack of messages (part of VemLXCancelableFrm).
//
// Portable: the window is reached through the ProgressWindowViews port, the
// screen cursor through the UserInterface port.
#include "progress/ProgressWindow.h"

#include <algorithm>
#include <utility>

#include "system/BusyState.h"
#include "core/Checks.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"

namespace ostrevin {

namespace {

// The one shared window, null while none is open; StartCancelableMessage creates it and the stop
// that empties its stack frees it.
std::unique_ptr<TVemCancelableForm> gCancelableForm;
TCursor gSavedCursor = crDefault;  // the screen cursor when the window opened

}  // namespace

TVemCancelableForm::TVemCancelableForm() : FWindow(Current<ProgressWindowViews>().CreateProgressWindowView()) {
  FWindow->SetOnCancel([this] { CancelBtnClick(); });
  // The handler is keyed by this form, so the destructor's PopGlobalMessageHandler(this) removes
  // this one.
  PushGlobalMessageHandler([this](const std::wstring& text) { UpdateMessage(text); }, this);
}

TVemCancelableForm::~TVemCancelableForm() {
  try {
    // Caught here because an exception leaving a destructor would terminate the program.
    PopGlobalMessageHandler(this);
  } catch (...) {
    ShowCurrentException();
  }
}

void TVemCancelableForm::StartMessage(std::wstring_view msg) {
  // The first start pushes the window's initial message, so the last stop shows it again.
  FMsgStack.Add(FWindow->Message());
  SetMessage(msg);
}

void TVemCancelableForm::StopMessage() {
  Assert(FMsgStack.Count() > 0);
  const int last = FMsgStack.Count() - 1;
  SetMessage(FMsgStack[last]);
  FMsgStack.Delete(last);
}

void TVemCancelableForm::UpdateMessage(std::wstring_view text) {
  CheckCancel();
  SetMessage(text);
}

void TVemCancelableForm::CheckCancel() {
  FWindow->ProcessMessages();
  // The second flag makes EAbort fire once; later updates, such as flash messages during
  // unwinding, go on without raising.
  if (FCancelPressed && !FCancelPressed_AbortRaised) {
    FCancelPressed_AbortRaised = true;
    throw EAbort();
  }
}

void TVemCancelableForm::SetMessage(std::wstring_view value) {
  ProgressWindowView& window = *FWindow;
  window.SetMessage(value);
  const TBounds label = window.MessageBounds();
  const TBounds button = window.CancelButtonBounds();
  // With label Left 10 and Width 66 the label needs 86, so a 272-wide client stays 272; a 300-wide
  // label would make it 320.
  const int clientWidth = std::max(window.ClientWidth(), CheckedAdd(label.Width, CheckedMul(2, label.Left)));
  const int clientHeight = std::max(
      window.ClientHeight(), CheckedAdd(CheckedAdd(label.Height, CheckedMul(3, label.Top)), button.Height));
  window.SetClientSize(clientWidth, clientHeight);
  window.SetLeft(CheckedSub(window.ScreenWidth(), window.Width()) / 2);
  // For a 272 by 72 client and a 100 by 25 button: left 86, top 72 - 10 - 25 = 37.
  window.MoveCancelButton(CheckedSub(clientWidth, button.Width) / 2,
                          CheckedSub(CheckedSub(clientHeight, label.Top), button.Height));
  window.Repaint();
}

void StartCancelableMessage(std::wstring_view msg) {
  if (!gCancelableForm) {
    const TCursor cursor = Current<UserInterface>().ScreenCursor();
    auto form = std::make_unique<TVemCancelableForm>();
    // Shown before being stored, so a failing StartModal frees the form and leaves no window
    // recorded.
    form->Window().StartModal();
    gSavedCursor = cursor;
    gCancelableForm = std::move(form);
  }
  gCancelableForm->StartMessage(msg);
}

void UpdateCancelableMessage(std::wstring_view text) {
  Assert(gCancelableForm != nullptr);
  gCancelableForm->UpdateMessage(text);
}

void StopCancelableMessage() {
  Assert(gCancelableForm != nullptr);
  gCancelableForm->StopMessage();
  if (gCancelableForm->MessageStack().Count() > 0) return;
  // Moved out first, so CancelableForm() is already null and the form is freed even if StopModal
  // throws.
  std::unique_ptr<TVemCancelableForm> form = std::move(gCancelableForm);
  form->Window().StopModal();
  form.reset();
  UserInterface& ui = Current<UserInterface>();
  ui.SetScreenCursor(crDefault);
  ui.SetScreenCursor(gSavedCursor);
}

TVemCancelableForm* CancelableForm() noexcept { return gCancelableForm.get(); }

TCancelableMessageScope::~TCancelableMessageScope() {
  try {
    StopCancelableMessage();
  } catch (...) {
    ShowCurrentException();
  }
}

}  // namespace ostrevin
