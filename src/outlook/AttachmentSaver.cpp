// AttachmentSaver.cpp - saves the attachments of Outlook's selected mails into a folder (part of OutlookDragDropHandler).
//
// Portable: Outlook is reached through the OutlookServer port's objects,
// files through the FileSystem port, the progress window through its port.
#include "outlook/AttachmentSaver.h"

#include <memory>

#include "core/Format.h"
#include "outlook/AttachmentNames.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "progress/ProgressWindow.h"
#include "system/Paths.h"

namespace ostrevin {

std::wstring SaveProgressText(std::int32_t current, std::int32_t total) {
  return Format(L"Processing %d of %d messages from Outlook", {current, total});
}

void SaveAttachments(OutlookSelection& selection, const std::wstring& folder) {
  TCancelableMessageScope progress(SaveProgressText(0, selection.Count()));
  TUniquePaths paths;
  FileSystem& files = Current<FileSystem>();
  const std::int32_t messages = selection.Count();
  for (std::int32_t i = 1; i <= messages; ++i) {
    UpdateCancelableMessage(SaveProgressText(i, selection.Count()));
    std::unique_ptr<OutlookMailItem> mail = selection.Item(i)->AsMailItem();
    if (!mail) continue;
    const std::int32_t attachments = mail->Attachments()->Count();
    for (std::int32_t j = 1; j <= attachments; ++j) {
      std::wstring path = AddBackslash(folder) + SafeAttachmentFileName(mail->Attachments()->Item(j)->FileName());
      paths.MakePathUnique(path);
      try {
        mail->Attachments()->Item(j)->SaveAsFile(path);
      } catch (...) {
        // The reservation is ours; nothing of the user's is lost.
        files.RemoveFile(path);
        throw;
      }
    }
  }
}

}  // namespace ostrevin
