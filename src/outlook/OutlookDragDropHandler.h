// OutlookDragDropHandler.h - the drop handler for mails dragged from Outlook (part of OutlookDragDropHandler).
//
// TOutlookEmailDragDropHandler recognises a drag out of Outlook by Outlook's
// private clipboard format "RenPrivateSourceFolder" and never reads the
// dragged data: it works on Outlook's current selection, over the session
// the broker hands out. On drop it asks for a folder and saves every
// attachment of every selected mail item into it (AttachmentSaver.h):
//
//   InitializeOutlookDragDropHandler();   // start-up table: registers the handler
//   ...                                   // drags over the main window reach it
//   FinalizeOutlookDragDropHandler();
#pragma once

#include <cstdint>
#include <memory>

#include "dragdrop/ShellDropTarget.h"
#include "outlook/OutlookSession.h"
#include "platform/ExtendedMapi.h"
#include "platform/OutlookObjectModel.h"

namespace ostrevin {

// How long the probe may look for a mail item among the selected items
// before it accepts the drag anyway, in milliseconds.
inline constexpr std::uint32_t kProbeTimeBudgetMs = 1000;

class TOutlookEmailDragDropHandler final : public TShellDropHandler {
 public:
  // First gives back a use still held from an earlier drag whose DragLeave
  // never came (OLE can skip it). Accepts a drag from Outlook whose explorer
  // has a mail item selected, or one whose selected items take longer than
  // kProbeTimeBudgetMs to look through; from then until DragLeave or Drop
  // the handler holds one use of the broker's session. A session that cannot be had refuses the drag
  // silently; a failing Outlook call raises (after giving the session back).
  bool DragEnter(DataObject& dataObject, std::uint32_t keyState, std::uint32_t& effect) override;
  void DragOver(std::uint32_t keyState, std::uint32_t& effect) override;
  // Gives the session back.
  void DragLeave() override;
  // Asks for a folder (the desktop preselected) and saves the attachments
  // of the selected mail items into it in a cancelable progress window. A
  // failure stops the save there and propagates; the files saved before it
  // stay. The session is given back however the drop ends.
  void Drop(DataObject& dataObject, std::uint32_t keyState, std::uint32_t& effect) override;

  // The session held for the drag; both empty while no drag is accepted
  // (Session also while MAPI is not used).
  const std::shared_ptr<MapiSession>& Session() const noexcept { return FLease.Session(); }
  const std::shared_ptr<OutlookNameSpace>& NameSpace() const noexcept { return FLease.NameSpace(); }

 private:
  // The use held from an accepted DragEnter until DragLeave or Drop.
  TOutlookSessionLease FLease;
};

// Module state, last in the start-up table: registers one handler with the
// drop-handler registry; finalisation unregisters and frees it.
void InitializeOutlookDragDropHandler();
void FinalizeOutlookDragDropHandler() noexcept;

}  // namespace ostrevin
