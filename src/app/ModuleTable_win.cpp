// ModuleTable_win.cpp - the program's modules in the order they start (part of the program's entry point).
#include "app/ModuleTable_win.h"

#include <optional>

#include "app/ProductStartUp.h"
#include "dragdrop/ShellDropTarget.h"
#include "errors/ExceptionDialog_win.h"
#include "errors/StackInfo.h"
#include "forms/WindowUtilities_win.h"
#include "internet/ConnectionSettingsDialogs_win.h"
#include "internet/InternetPolicy.h"
#include "internet/WinInetUtils.h"
#include "forms/PlainForm_win.h"
#include "forms/SystemColorRelay_win.h"
#include "forms/ModalForm_win.h"
#include "outlook/OutlookDragDropHandler.h"
#include "outlook/MapiHelpers.h"
#include "outlook/OutlookSession.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/OfficeInstall.h"
#include "core/Exceptions.h"
#include "core/Crc32.h"
#include "system/FileVersion.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "platform/ComPtr_win.h"
#include "translation/FormResourceConverters.h"
#include "translation/TranslationTypes.h"

namespace ostrevin {

namespace {

// The main thread is a single-threaded apartment with OLE, from
// InitializeComObj to FinalizeComObj.
std::optional<OleInitialization> gMainThreadOle;

void InitializeComObj() {
  gMainThreadOle.emplace();
  if (FAILED(gMainThreadOle->Result())) {
    gMainThreadOle.reset();
    throw EVemGeneralError(L"OLE cannot be initialised on the main thread.");
  }
}
void FinalizeComObj() { gMainThreadOle.reset(); }

// The window utilities, and with them the connection settings windows in
// the internet layer's hooks: the window utilities own those hooks, but
// their folder lies below the internet layer, so the program joins the two.
void InitializeVemLXVclUtilsRow() {
  InitializeVemLXVclUtils();
  InstallConnectionSettingsDialogs();
}
void FinalizeVemLXVclUtilsRow() {
  RemoveConnectionSettingsDialogs();
  FinalizeVemLXVclUtils();
}

// System information, the host, the data and temporary folders and the
// Office table. Finalizing the folders deletes the run's temporary files.
void InitializeVemLXUtils() {
  InitializeVemLXVerUtils();
  InitializeWineDetection();
  InitializeHostScripts();
  InitializeWineHost();
  InitializeDataFolders();
  InitializeOfficeInstall();
}
void FinalizeVemLXUtils() {
  FinalizeOfficeInstall();
  FinalizeDataFolders();
  FinalizeWineHost();
  FinalizeHostScripts();
  FinalizeWineDetection();
  FinalizeVemLXVerUtils();
}

const TModuleRow kModules[] = {
    {L"ComObj", InitializeComObj, FinalizeComObj},
    {L"Forms", InitializeApplication, FinalizeApplication},
    {L"VemLXUtils", InitializeVemLXUtils, FinalizeVemLXUtils},
    {L"VemFxShellDragDrop", InitializeVemFxShellDragDrop, FinalizeVemFxShellDragDrop},
    {L"VemForms", InitializeVemForms, FinalizeVemForms},
    {L"VemLXForms", InitializeVemLXForms, FinalizeVemLXForms},
    // Sets WinInet's time-outs for the process; a failure ends the start.
    {L"VemLXFetchUrl", InitializeVemLXFetchUrl, FinalizeVemLXFetchUrl},
    {L"VemLXSafeInternet", InitializeVemLXSafeInternet, FinalizeVemLXSafeInternet},
    {L"VemLXVclUtils", InitializeVemLXVclUtilsRow, FinalizeVemLXVclUtilsRow},
    {L"VemLXCRC32", InitializeVemLXCRC32, nullptr},
    {L"VemKartoUtils", InitializeVemKartoUtils, nullptr},
    // Every raise from here on carries its stack record.
    {L"VemTrxStackInfo", InitializeVemTrxStackInfo, FinalizeVemTrxStackInfo},
    // From here on every exception shown ends in the exception dialog.
    {L"VemTrxExceptDlg", InitializeVemTrxExceptDlg, FinalizeVemTrxExceptDlg},
    {L"VemTrxTypes", InitializeVemTrxTypes, FinalizeVemTrxTypes},
    {L"VemTrxDfmUtils", InitializeVemTrxDfmUtils, FinalizeVemTrxDfmUtils},
    {L"VemMapiUtils", InitializeMapiHelperLibrary, FinalizeMapiHelperLibrary},
    // Its finalisation logs the shared session off, before MAPI stops.
    {L"VemOutlookUtils", nullptr, FinalizeVemOutlookUtils},
    {L"OutlookDragDropHandler", InitializeOutlookDragDropHandler, FinalizeOutlookDragDropHandler},
};

}  // namespace

std::span<const TModuleRow> ProgramModules() { return kModules; }

}  // namespace ostrevin
