// OutlookDragDropHandler.cpp - the drop handler for mails dragged from Outlook (part of OutlookDragDropHandler).
//
// Portable: Outlook is reached through the OutlookServer port (by way of the
// broker), the folder browser through the Shell port, the time through the
// Clock port.
#include "outlook/OutlookDragDropHandler.h"

#include <optional>
#include <string>
#include <utility>

#include "outlook/AttachmentSaver.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Shell.h"
#include "system/Paths.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kFolderDialogCaption = L"Choose a folder where you'd like save the attachements.";

TOutlookEmailDragDropHandler* gHandler = nullptr;

// The selection of Outlook's front window; null when Outlook shows no
// explorer or gives no selection.
std::unique_ptr<OutlookSelection> ExplorerSelection(OutlookNameSpace& nameSpace) {
  std::unique_ptr<OutlookExplorer> explorer = nameSpace.Application()->ActiveExplorer();
  return explorer ? explorer->Selection() : nullptr;
}

// Whether the probe takes the drag: a mail item among the selected items,
// or a look through them that takes longer than the budget.
bool SelectionOffersMail(OutlookNameSpace& nameSpace) {
  std::unique_ptr<OutlookSelection> selection = ExplorerSelection(nameSpace);
  if (!selection || selection->Count() <= 0) return false;
  const Clock& clock = Current<Clock>();
  const std::uint32_t start = clock.TickCount();
  const std::int32_t count = selection->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (selection->Item(i)->AsMailItem()) return true;
    if (clock.TickCount() - start > kProbeTimeBudgetMs) return true;
  }
  return false;
}

// The folder the user picks, the desktop preselected; none when cancelled.
std::optional<std::wstring> AskForFolder() {
  const std::wstring desktop = GetDesktopFolder();
  TFolderBrowseRequest request;
  request.Caption = kFolderDialogCaption;
  if (Current<FileSystem>().FolderExists(desktop)) request.InitialFolder = desktop;
  return Current<Shell>().BrowseForFolder(request);
}

}  // namespace

bool TOutlookEmailDragDropHandler::DragEnter(DataObject& dataObject, std::uint32_t, std::uint32_t&) {
  // A use left over from a drag whose DragLeave never came goes first,
  // whatever this drag brings.
  FLease.Release();
  if (!HasRenPrivateSourceFolder(dataObject)) return false;
  // Given back when the probe refuses or fails.
  TOutlookSessionLease lease;
  try {
    lease.Acquire();
  } catch (...) {
    // Outlook is not there or will not log on: the user sees the no-drop cursor.
    return false;
  }
  if (!lease.NameSpace() || !SelectionOffersMail(*lease.NameSpace())) return false;
  FLease = std::move(lease);
  return true;
}

void TOutlookEmailDragDropHandler::DragOver(std::uint32_t, std::uint32_t&) {}

void TOutlookEmailDragDropHandler::DragLeave() { FLease.Release(); }

void TOutlookEmailDragDropHandler::Drop(DataObject&, std::uint32_t, std::uint32_t&) {
  // Given back however the drop ends; an error of giving it back after a
  // successful save propagates.
  TOutlookSessionLease lease = std::move(FLease);
  std::unique_ptr<OutlookSelection> selection = lease.NameSpace() ? ExplorerSelection(*lease.NameSpace()) : nullptr;
  if (selection && selection->Count() > 0) {
    if (std::optional<std::wstring> folder = AskForFolder()) SaveAttachments(*selection, *folder);
  }
  selection.reset();
  lease.Release();
}

// --- module state ----------------------------------------------------------------

void InitializeOutlookDragDropHandler() {
  auto handler = std::make_unique<TOutlookEmailDragDropHandler>();
  TOutlookEmailDragDropHandler* registered = handler.get();
  RegisterDropHandler(std::move(handler));
  gHandler = registered;
}

void FinalizeOutlookDragDropHandler() noexcept {
  // The registry hands the handler back, and it goes here.
  std::unique_ptr<TShellDropHandler> handler = UnregisterDropHandler(gHandler);
  gHandler = nullptr;
}

}  // namespace ostrevin
