// BusyState.cpp - the busy state, flash messages and the global message handlers (part of VemLXVclUtils).
//
// Portable: the windowed hooks reach cursors and windows only through the
// UserInterface port.
#include "system/BusyState.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Checks.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kPleaseWait = L"Please Wait...";

// Empty until SetBusyStateHooks installs hooks; each public function below checks its own hook and
// uses the headless code only when that hook is empty.
TBusyStateHooks gHooks;
int gBusyCount = 0;  // headless nesting depth

// FForm is only compared by PopGlobalMessageHandler to find the matching pair, never dereferenced
// here.
struct TMessageHandlerPair {
  TMessageHandler FHandler;
  const void* FForm;
};
std::vector<TMessageHandlerPair> gMessageHandlers;  // the last one is current

bool HasCurrentMessageHandler() { return !gMessageHandlers.empty(); }

void WriteToConsole(std::wstring_view text) {
  UserInterface& ui = Current<UserInterface>();
  if (ui.IsConsoleProgram()) ui.WriteLine(text);
}

// --- the windowed hooks ---

class TVemFlashForm;

// Cursors saved by WindowedStartWait and restored by WindowedStopWait in reverse order, so nested
// waits put back the cursor each one found.
std::vector<TCursor> gCursorStack;
// Newest last: NotifyMessageHandler and PopGlobalMessageHandler both take back() as the current
// flash text.
std::vector<TVemFlashForm*> gFlashForms;  // open flash windows, oldest first

void NotifyMessageHandler(UserInterface& ui);

class TVemFlashForm final : public TFlashObject {
 public:
  explicit TVemFlashForm(UserInterface& ui)
      : FUserInterface(ui), FWindow(ui.CreateFlashWindow()), FActiveFocusWnd(ui.ActiveWindow()) {}

  // A detached form only frees its window. The active window is read before StopWait, so focus
  // goes back to the window active at construction only when this flash window held it. Unlist
  // runs outside both try blocks, so a failing StopWait never leaves a dangling pointer in
  // gFlashForms; the handler is then told the next newest text, or "" when none is left.
  ~TVemFlashForm() override {
    if (!FListed) return;
    WindowHandle active = 0;
    try {
      active = FUserInterface.ActiveWindow();
      if (FWaiting) StopWait();
    } catch (...) {
      ShowCurrentException();
    }
    Unlist();
    try {
      NotifyMessageHandler(FUserInterface);
      if (active == FWindow->Handle() && FActiveFocusWnd != 0) FUserInterface.ActivateWindow(FActiveFocusWnd);
    } catch (...) {
      ShowCurrentException();
    }
  }

  // Joins the flash-window list and the busy state.
  void List() {
    // FWaiting is set only after StartWait returns, so a StartWait that raises is not matched by a
    // StopWait in the destructor.
    gFlashForms.push_back(this);
    FListed = true;
    StartWait();
    FWaiting = true;
  }
  // Leaves the list without ending the busy state: the hooks are gone.
  void Detach() noexcept {
    FListed = false;
    FWaiting = false;
  }

  FlashWindow& Window() const noexcept { return *FWindow; }

  void SetMessage(std::wstring_view text) {
    // Off the main thread neither the stored text nor the window changes.
    if (!FUserInterface.IsMainThread()) return;
    SetMsg(text);
    FWindow->SetCaption(text);
    NotifyMessageHandler(FUserInterface);
    // While a handler is current it alone shows the text: the window is neither widened nor
    // refreshed.
    if (HasCurrentMessageHandler()) return;
    const int width = FWindow->CaptionWidth(text);
    // The window grows to fit a longer caption but never shrinks for a shorter one.
    if (width > FWindow->Width()) FWindow->SetWidth(width);
    if (FWindow->Visible()) FWindow->RefreshFrame();
  }

  void ShowWithFrame() {
    FWindow->Show();
    FWindow->RefreshFrame();
  }

 private:
  void Unlist() noexcept {
    gFlashForms.erase(std::remove(gFlashForms.begin(), gFlashForms.end(), this), gFlashForms.end());
    FListed = false;
  }

  UserInterface& FUserInterface;
  std::unique_ptr<FlashWindow> FWindow;
  WindowHandle FActiveFocusWnd;  // active when the form was made
  bool FListed = false;
  bool FWaiting = false;
};

// Gives the current handler the newest flash text ("" when there is none).
void NotifyMessageHandler(UserInterface& ui) {
  if (!ui.IsMainThread() || !HasCurrentMessageHandler()) return;
  // The newest window's caption, not necessarily the form being changed, so a handler always sees
  // the latest message.
  const std::wstring text = gFlashForms.empty() ? std::wstring() : gFlashForms.back()->Window().Caption();
  // A copy: the handler may push or pop handlers.
  const TMessageHandler handler = gMessageHandlers.back().FHandler;
  handler(text);
}

void WindowedStartWait() {
  UserInterface& ui = Current<UserInterface>();
  gCursorStack.push_back(ui.ScreenCursor());
  ui.SetScreenCursor(crHourGlass);
}

void WindowedStopWait() {
  TCursor cursor = crDefault;
  // A StopWait with no saved cursor, such as one after the stack was cleared, gets the default
  // cursor.
  if (!gCursorStack.empty()) {
    cursor = gCursorStack.back();
    gCursorStack.pop_back();
  }
  Current<UserInterface>().SetScreenCursor(cursor);
}

std::unique_ptr<TFlashObject> CreateFlashForm(std::wstring_view text) {
  auto form = std::make_unique<TVemFlashForm>(Current<UserInterface>());
  // From here on a failure frees the form, which leaves list and busy state.
  form->List();
  form->SetMessage(text);
  // The window stays hidden while a handler is current; PopGlobalMessageHandler shows it when the
  // last handler ends.
  if (!HasCurrentMessageHandler()) form->ShowWithFrame();
  return form;
}

void SetFlashFormText(TFlashObject& obj, std::wstring_view text) {
  auto* form = dynamic_cast<TVemFlashForm*>(&obj);
  Assert(form != nullptr);
  form->SetMessage(text);
}

std::wstring GetFlashFormText(const TFlashObject& obj) {
  // A plain TFlashObject made by the headless fallback before the hooks were installed still
  // answers with its stored text.
  if (const auto* form = dynamic_cast<const TVemFlashForm*>(&obj)) return form->Window().Caption();
  return obj.Msg();
}

}  // namespace

void StartWait() {
  if (gHooks.FStartWait) return gHooks.FStartWait();
  // "Please Wait..." is written only when the count leaves zero, so nested waits write it once.
  if (gBusyCount == 0) WriteToConsole(kPleaseWait);
  ++gBusyCount;
}

void StopWait() {
  if (gHooks.FStopWait) return gHooks.FStopWait();
  // The counter never goes below zero.
  if (gBusyCount > 0) --gBusyCount;
}

TWaitScope::~TWaitScope() {
  try {
    StopWait();
  } catch (...) {
    ShowCurrentException();
  }
}

std::unique_ptr<TFlashObject> FlashMessage(std::wstring_view text) {
  if (gHooks.FCreateFlashMessage) return gHooks.FCreateFlashMessage(text);
  auto obj = std::make_unique<TFlashObject>(std::wstring(text));
  WriteToConsole(text);
  return obj;
}

void UpdateFlashMessage(TFlashObject& obj, std::wstring_view text) {
  if (gHooks.FSetFlashMessage) return gHooks.FSetFlashMessage(obj, text);
  obj.SetMsg(text);
  WriteToConsole(text);
}

std::wstring GetFlashMessage(const TFlashObject& obj) {
  if (gHooks.FGetFlashMessage) return gHooks.FGetFlashMessage(obj);
  return obj.Msg();
}

void PushGlobalMessageHandler(TMessageHandler handler, const void* form) {
  Assert(static_cast<bool>(handler));
  gMessageHandlers.push_back({std::move(handler), form});
}

void PopGlobalMessageHandler(const void* form) {
  if (gMessageHandlers.empty()) throw EVemInternalError(L"Internal Error: No global message handlers to end.");
  if (gMessageHandlers.back().FForm != form)
    throw EVemInternalError(L"Internal Error: Last global message handlers has changed.");
  gMessageHandlers.pop_back();
  // Nothing to show while another handler is still current or no flash window is open.
  if (HasCurrentMessageHandler() || gFlashForms.empty()) return;
  TVemFlashForm& last = *gFlashForms.back();
  // Now that no handler is current, SetMessage resizes the window to its caption before it is
  // shown.
  last.SetMessage(last.Window().Caption());
  last.ShowWithFrame();
}

TBusyStateHooks SetBusyStateHooks(TBusyStateHooks hooks) { return std::exchange(gHooks, std::move(hooks)); }

void InstallWindowedBusyHooks() {
  // Cursors saved under earlier hooks are dropped so they cannot be restored by the new ones.
  gCursorStack.clear();
  SetBusyStateHooks({WindowedStartWait, WindowedStopWait, CreateFlashForm, SetFlashFormText, GetFlashFormText});
}

void RemoveWindowedBusyHooks() {
  // Hooks go first, then each form is detached, so forms freed later neither call StopWait nor
  // touch the cleared list.
  SetBusyStateHooks({});
  for (TVemFlashForm* form : gFlashForms) form->Detach();
  gFlashForms.clear();
  gCursorStack.clear();
}

}  // namespace ostrevin
