// AttachmentSaver.h - saves the attachments of Outlook's selected mails into a folder (part of OutlookDragDropHandler).
//
// The main job of the program, once a drop has a folder:
//
//   SaveAttachments(*selection, L"C:\\Users\\ada\\Desktop");
//
// Every attachment of every mail item of the selection is saved under a
// safe, unique name (AttachmentNames.h) while the cancelable progress window
// counts the messages; items that are not mails are passed over.
#pragma once

#include <cstdint>
#include <string>

#include "platform/OutlookObjectModel.h"

namespace ostrevin {

// "Processing %d of %d messages from Outlook": the progress window's text
// while message `current` of `total` is saved (0 before the first).
std::wstring SaveProgressText(std::int32_t current, std::int32_t total);

// Saves into Folder in the progress window. Each name is reserved before
// Outlook saves over the reservation; a failed save removes its reservation
// and propagates, and the files saved before it stay. A Cancel in the
// progress window raises EAbort at the next message.
void SaveAttachments(OutlookSelection& selection, const std::wstring& folder);

}  // namespace ostrevin
