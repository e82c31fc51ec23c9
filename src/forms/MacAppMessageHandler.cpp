// MacAppMessageHandler.cpp - mouse clicks with the Mac's modifier keys, as Windows programs expect them (part of VemLXVclUtils).
#include "forms/MacAppMessageHandler.h"

#include "platform/Ports.h"
#include "platform/UserInterface.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

constexpr std::uint32_t kLeftButtonDown = 0x0201;
constexpr std::uint32_t kLeftButtonUp = 0x0202;
constexpr std::uint32_t kRightButtonDown = 0x0204;
constexpr std::uint32_t kRightButtonUp = 0x0205;
constexpr std::uint32_t kContextMenu = 0x007B;
constexpr std::uintptr_t kMkControl = 0x0008;

// The signed 16-bit coordinate in bits Shift.. of a mouse message's lParam.
int Coordinate(std::intptr_t lParam, int shift) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(lParam) >> shift) & 0xFFFF));
}

// A screen point as WM_CONTEXTMENU carries it: x in the low 16 bits, y in
// the high 16 bits, each as a signed 16-bit value (as the system packs it).
std::intptr_t PointParam(const TScreenPoint& point) {
  const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.X));
  const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.Y));
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) << 16) | x);
}

}  // namespace

void TMacAppMessageHandler::HandleMsg(TWindowMessage& message, bool& handled) {
  if (message.Message != kLeftButtonDown && message.Message != kLeftButtonUp) return;
  if (IsKeyDown(kVkMenu)) {
    const bool down = message.Message == kLeftButtonDown;
    message.Message = down ? kRightButtonDown : kRightButtonUp;
    message.WParam &= ~kMkControl;
    if (!down) return;
    UserInterface& ui = Current<UserInterface>();
    if (ui.SendToWindow(message.Window, FContextMenuMessage, 0, 0) == 0) return;
    const TScreenPoint point =
        ui.ClientToScreenPoint(message.Window, Coordinate(message.LParam, 0), Coordinate(message.LParam, 16));
    ui.SendToWindow(message.Window, kContextMenu, message.Window, PointParam(point));
    handled = true;
  } else if (IsKeyDown(kVkControl)) {
    message.WParam |= kMkControl;
  }
}

}  // namespace ostrevin
