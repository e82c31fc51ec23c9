// ShellDropTarget.cpp - the drop target, the drop-handler registry and data-object helpers (part of VemFxShellDragDrop).
//
// Portable: no platform header. The registry and the active handler are
// unsynchronised process-wide state; every call runs on the main thread.
#include "dragdrop/ShellDropTarget.h"

#include <algorithm>
#include <utility>

#include "core/Checks.h"
#include "core/ExceptionDisplay.h"
#include "platform/Ports.h"
#include "platform/RaiseMonitor.h"

namespace ostrevin {

namespace {

// Owns every registered handler. It is null before InitializeVemFxShellDragDrop and after
// FinalizeVemFxShellDragDrop.
std::unique_ptr<TShellDropHandlerList> gDropHandlers;
// Points, without owning, to the handler that accepted the current DragEnter. It is cleared by
// DragLeave, Drop, unregistering that handler, and finalization.
TShellDropHandler* gActiveDropHandler = nullptr;

TShellDropHandlerList& RegisteredHandlers() {
  CheckAssigned(gDropHandlers.get(), L"DropHandlers");
  return *gDropHandlers;
}

// Runs one callback's work; an exception is shown and answered E_UNEXPECTED.
template <class Work>
OleResult Guarded(Work&& work) noexcept {
  // The catch-all turns any exception from the work into a shown message and kOleUnexpected. An
  // out parameter such as effect keeps whatever the work had set before the throw.
  try {
    TFaultGuard guard;
    work();
    return kOleOk;
  } catch (...) {
    ShowCurrentException();
    return kOleUnexpected;
  }
}

}  // namespace

// ---- The registry ----------------------------------------------------------

void InitializeVemFxShellDragDrop() {
  // Calling this again keeps the existing list and its handlers.
  if (!gDropHandlers) gDropHandlers = std::make_unique<TShellDropHandlerList>();
}

void FinalizeVemFxShellDragDrop() noexcept {
  // Cleared before the handlers are destroyed, so it does not point at a freed handler.
  gActiveDropHandler = nullptr;
  // Detached first, so a handler's destructor sees no registry.
  std::unique_ptr<TShellDropHandlerList> handlers = std::move(gDropHandlers);
  handlers.reset();
}

const TShellDropHandlerList* DropHandlers() noexcept { return gDropHandlers.get(); }

TShellDropHandler* ActiveDropHandler() noexcept { return gActiveDropHandler; }

int RegisterDropHandler(std::unique_ptr<TShellDropHandler> handler) {
  Assert(handler != nullptr);
  TShellDropHandlerList& handlers = RegisteredHandlers();
  handlers.push_back(std::move(handler));
  // The index is the position at registration. Unregistering an earlier handler shifts later ones
  // down.
  return static_cast<int>(handlers.size()) - 1;
}

std::unique_ptr<TShellDropHandler> UnregisterDropHandler(const TShellDropHandler* handler) {
  // Hands ownership back to the caller. A null pointer, a missing registry or an unknown handler
  // gives nullptr and changes nothing.
  if (handler == nullptr || !gDropHandlers) return nullptr;
  TShellDropHandlerList& handlers = *gDropHandlers;
  const auto found = std::find_if(handlers.begin(), handlers.end(),
                                  [handler](const auto& registered) { return registered.get() == handler; });
  if (found == handlers.end()) return nullptr;
  std::unique_ptr<TShellDropHandler> removed = std::move(*found);
  handlers.erase(found);
  // If this was the active handler it is forgotten, so later DragOver and Drop calls answer None
  // instead of using it.
  if (gActiveDropHandler == handler) gActiveDropHandler = nullptr;
  return removed;
}

// ---- Data-object helpers ---------------------------------------------------

const std::array<TCodeDescMap, 20> ClipboardFormatNames = {{
    {1, L"CF_TEXT"},
    {2, L"CF_BITMAP"},
    {3, L"CF_METAFILEPICT"},
    {4, L"CF_SYLK"},
    {5, L"CF_DIF"},
    {6, L"CF_TIFF"},
    {7, L"CF_OEMTEXT"},
    {8, L"CF_DIB"},
    {9, L"CF_PALETTE"},
    {10, L"CF_PENDATA"},
    {11, L"CF_RIFF"},
    {12, L"CF_WAVE"},
    {13, L"CF_UNICODETEXT"},
    {14, L"CF_ENHMETAFILE"},
    {15, L"CF_HDROP"},
    {16, L"CF_LOCALE"},
    {128, L"CF_OWNERDISPLAY"},
    {129, L"CF_DSPTEXT"},
    {130, L"CF_DSPBITMAP"},
    {131, L"CF_DSPMETAFILEPICT"},
}};

// Searches only the first lastIndex + 1 entries, capped at the table size, and takes the first
// match. A negative lastIndex, no match, or a null Desc all give an empty string, which callers
// treat as not found.
std::wstring LookupCodeDesc(std::uint32_t code, std::span<const TCodeDescMap> table, int lastIndex) {
  if (lastIndex < 0) return {};
  const std::size_t end = std::min(table.size(), static_cast<std::size_t>(lastIndex) + 1);
  for (std::size_t i = 0; i < end; ++i) {
    if (table[i].Code == code) return table[i].Desc != nullptr ? table[i].Desc : L"";
  }
  return {};
}

std::wstring ClipboardFormatName(std::uint16_t format) {
  std::wstring name = LookupCodeDesc(format, ClipboardFormatNames, static_cast<int>(ClipboardFormatNames.size()) - 1);
  // Codes missing from the table are named by Current<DragDrop>(). Code 15 gives "CF_HDROP"
  // without that call.
  if (name.empty()) name = Current<DragDrop>().RegisteredClipboardFormatName(format);
  return name;
}

bool HasRenPrivateSourceFolder(DataObject& dataObject) {
  const std::unique_ptr<ClipboardFormatEnumerator> formats = dataObject.EnumFormats();
  if (!formats) return false;
  std::uint16_t format = 0;
  while (formats->Next(format)) {
    const std::wstring name = ClipboardFormatName(format);
    // Each enumerated format's name is compared exactly, case included; no enumerator means false.
    if (std::wstring_view(name) == std::wstring_view(kRenPrivateSourceFolder)) return true;
  }
  return false;
}

// ---- The drop target -------------------------------------------------------

TShellDropTarget::TShellDropTarget(WindowHandle handle)
    : FHandle(handle), FRegistration(Current<DragDrop>().RegisterDropTarget(handle, *this)) {}

// Releasing the registration in the body ends it before any member is destroyed.
TShellDropTarget::~TShellDropTarget() { FRegistration.reset(); }

OleResult TShellDropTarget::DragEnter(DataObject& dataObject, std::uint32_t keyState,
                                      std::uint32_t& effect) noexcept {
  return Guarded([&] {
    // Copy is the default each handler sees and may change. The first handler that returns true
    // becomes active, and the rest are not asked.
    effect = DropEffect::Copy;
    gActiveDropHandler = nullptr;
    // Called only for its CheckAssigned check; the loop below re-reads gDropHandlers and stops if
    // it goes away.
    RegisteredHandlers();
    // By index and re-read each time: a handler may register or unregister
    // handlers while it is asked.
    for (std::size_t i = 0; gDropHandlers && i < gDropHandlers->size(); ++i) {
      TShellDropHandler* handler = (*gDropHandlers)[i].get();
      if (handler->DragEnter(dataObject, keyState, effect)) {
        gActiveDropHandler = handler;
        return;
      }
    }
    effect = DropEffect::None;
  });
}

OleResult TShellDropTarget::DragOver(std::uint32_t keyState, std::uint32_t& effect) noexcept {
  return Guarded([&] {
    if (gActiveDropHandler == nullptr) {
      effect = DropEffect::None;
      return;
    }
    // Reset to Copy on every move, so the handler's choice from the previous DragOver does not
    // carry over.
    effect = DropEffect::Copy;
    gActiveDropHandler->DragOver(keyState, effect);
  });
}

OleResult TShellDropTarget::DragLeave() noexcept {
  return Guarded([&] {
    if (gActiveDropHandler == nullptr) return;
    gActiveDropHandler->DragLeave();
    gActiveDropHandler = nullptr;
  });
}

OleResult TShellDropTarget::Drop(DataObject& dataObject, std::uint32_t keyState, std::uint32_t& effect) noexcept {
  return Guarded([&] {
    if (gActiveDropHandler == nullptr) {
      effect = DropEffect::None;
      return;
    }
    effect = DropEffect::Copy;
    gActiveDropHandler->Drop(dataObject, keyState, effect);
    // Forgotten after the drop, so the next drag starts over with DragEnter choosing among the
    // handlers.
    gActiveDropHandler = nullptr;
  });
}

}  // namespace ostrevin
