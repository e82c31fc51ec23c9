// ErrorLog.cpp - errors in the system's event log, and in log files under Wine (part of VemLXUtils).
#include "system/ErrorLog.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/StringList.h"
#include "platform/EventLog.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/WineDetection.h"

namespace ostrevin {

void LogErrorEvent(const std::wstring& text) noexcept {
  try {
    if (IsWine()) WriteErrorLogFile(text);
  } catch (...) {
  }
  try {
    Current<EventLog>().ReportError(ExtractFileBaseName(GetAppExeName()), text);
  } catch (...) {
  }
}

void WriteErrorLogFile(const std::wstring& text) {
  const std::wstring folder = GetAppDataFolder() + L"EventLogs\\";
  ForceFolder(folder);
  FileSystem& files = Current<FileSystem>();
  const TDateTimeParts now = DecodeFileTime(files.ToLocalFileTime(files.CurrentFileTime()));
  const std::wstring prefix = folder + Format(L"Log_%.4d%.2d%.2d_%.2d%.2d%.2d_",
                                              {now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second});
  // Taking the name by creating the file leaves no gap in which another
  // error of the same second could take it too.
  std::wstring name;
  for (int i = 0; name.empty(); ++i) {
    const std::wstring candidate = prefix + Format(L"%.3d.txt", {i});
    if (files.CreateNewFile(candidate)) name = candidate;
  }
  TVemStringList lines;
  lines.SetText(text);
  lines.SaveToFile(name, TextEncoding::Utf16LE);
}

}  // namespace ostrevin
