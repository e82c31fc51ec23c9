// MacAppMessageHandler.h - mouse clicks with the Mac's modifier keys, as Windows programs expect them (part of VemLXVclUtils).
//
// On a Mac the context-menu click is a click with the Control key, which
// Wine reports as the Alt key (IsKeyDown trades the two back). The handler
// sees every message before it is dispatched and turns such a left click into
// a right click, with a context menu when the window asks for one:
//
//   TMacAppMessageHandler handler(Current<UserInterface>().RegisterMessageName(kContextMenuOnMouseDownMessage));
//   bool handled = false;
//   handler.HandleMsg(message, handled);   // may change message
#pragma once

#include <cstdint>

#include "platform/WindowHandle.h"

namespace ostrevin {

// The registered message a window answers non-zero to when a simulated
// right button press is to open its context menu.
inline constexpr const wchar_t* kContextMenuOnMouseDownMessage =
    L"VemLXVclUtils.WM_WINE_SIMULATE_CONTEXTMENU_ON_MOUSE_DOWN";

// A window message as the message loop holds it.
struct TWindowMessage {
  WindowHandle Window = 0;
  std::uint32_t Message = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
};

class TMacAppMessageHandler {
 public:
  // ContextMenuMessage: the number of kContextMenuOnMouseDownMessage.
  explicit TMacAppMessageHandler(std::uint32_t contextMenuMessage) noexcept : FContextMenuMessage(contextMenuMessage) {}

  // Left button down with Alt: right button down without MK_CONTROL; when
  // the window answers the context-menu message, it also gets WM_CONTEXTMENU
  // at the click's screen point and the message is handled. Left button up
  // with Alt: right button up without MK_CONTROL. Left button down or up with
  // Control: MK_CONTROL set. Everything else passes unchanged.
  void HandleMsg(TWindowMessage& message, bool& handled);

 private:
  std::uint32_t FContextMenuMessage;
};

}  // namespace ostrevin
