// WindowUtilities_win.cpp - the window utilities' start-up in the program (part of VemLXVclUtils).
#include "forms/WindowUtilities_win.h"

#include "forms/PlainForm_win.h"
#include "forms/WindowUtilities.h"
#include "system/BusyState.h"

namespace ostrevin {

void InitializeVemLXVclUtils() {
  InstallWindowedBusyHooks();
  InitializeWindowUtilities();
  // Without a Mac click handler, the application's OnMessage is left as it was.
  TMacAppMessageHandler* handler = InstalledMacAppMessageHandler();
  if (handler == nullptr) return;
  Application().OnMessage = [handler](MSG& msg, bool& handled) {
    TWindowMessage message{reinterpret_cast<WindowHandle>(msg.hwnd), msg.message, msg.wParam, msg.lParam};
    handler->HandleMsg(message, handled);
    // The handler may rewrite Message and WParam, and these are copied back so the loop goes on
    // with the rewritten message.
    msg.message = message.Message;
    msg.wParam = message.WParam;
  };
}

void FinalizeVemLXVclUtils() {
  // This is cleared first because the lambda holds the handler that FinalizeWindowUtilities frees
  // next, which reverses the start-up order.
  if (HasApplication()) Application().OnMessage = nullptr;
  FinalizeWindowUtilities();
  RemoveWindowedBusyHooks();
}

}  // namespace ostrevin
