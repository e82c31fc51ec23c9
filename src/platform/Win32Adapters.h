// Win32Adapters.h - the Win32 adapters of the platform ports (part of the platform ports).
//
// Each adapter is thin: it converts arguments, calls the platform and turns a
// failure into the port's result or the system's exception at the call.
// Win32Platform installs them all.
#pragma once

#include <memory>
#include <string>

#include "platform/AnsiCodePage.h"
#include "platform/Clock.h"
#include "platform/DragDrop.h"
#include "platform/Environment.h"
#include "platform/EventLog.h"
#include "platform/ExtendedMapi.h"
#include "platform/FileSystem.h"
#include "platform/KeyboardLayout.h"
#include "platform/Modules.h"
#include "platform/OutlookObjectModel.h"
#include "platform/Processes.h"
#include "platform/RaiseMonitor.h"
#include "platform/RegistryStore.h"
#include "platform/SimpleMapi.h"
#include "platform/StackWalker.h"
#include "platform/SystemInfo.h"
#include "platform/UrlMoniker.h"
#include "platform/UserInterface.h"
#include "platform/WinInet.h"

namespace ostrevin {

std::unique_ptr<RegistryStore> MakeWin32RegistryStore();
std::unique_ptr<FileSystem> MakeWin32FileSystem();
std::unique_ptr<Modules> MakeWin32Modules();
std::unique_ptr<Environment> MakeWin32Environment();
std::unique_ptr<AnsiCodePage> MakeWin32AnsiCodePage();
std::unique_ptr<SystemInfo> MakeWin32SystemInfo();
std::unique_ptr<Clock> MakeWin32Clock();
// RegisterEventSourceW on the local computer, for each report anew.
std::unique_ptr<EventLog> MakeWin32EventLog();
std::unique_ptr<Processes> MakeWin32Processes();
// OLE drag and drop. A registration initialises OLE on the calling thread,
// which must be the window's thread and a single-threaded apartment (or not
// yet initialised for COM); a thread in the multi-threaded apartment cannot
// register and gets EOleSysError.
std::unique_ptr<DragDrop> MakeWin32DragDrop();
// The layout of the calling thread, asked at every call, so a layout the
// user switches to while the program runs is the one used.
std::unique_ptr<KeyboardLayout> MakeWin32KeyboardLayout();
// Outlook through late-bound COM; each connection initialises COM on the
// calling thread as a single-threaded apartment while its objects live.
std::unique_ptr<OutlookServer> MakeWin32OutlookServer();
// MAPI32.DLL loaded at run time, its functions found by name.
std::unique_ptr<ExtendedMapi> MakeWin32ExtendedMapi();
// urlmon's CoInternetQueryInfo, linked to the program.
std::unique_ptr<UrlMoniker> MakeWin32UrlMoniker();
// wininet.dll, linked to the program. Error texts come from its message
// table, then the system's.
std::unique_ptr<WinInet> MakeWin32WinInet();

// The window class of the flash windows.
inline constexpr const wchar_t* kFlashWindowClassName = L"TVemFlashForm";
// A vectored exception handler, added while an observer watches.
std::unique_ptr<RaiseMonitor> MakeWin32RaiseMonitor();
// Raw stack scans, and the address map that the build puts into the program.
std::unique_ptr<StackWalker> MakeWin32StackWalker();
// MAPI32.DLL loaded for each message; or another library of the same
// entry points.
std::unique_ptr<SimpleMapi> MakeWin32SimpleMapi();
std::unique_ptr<SimpleMapi> MakeWin32SimpleMapi(const std::wstring& libraryName);

// Console, cursor and flash windows. The thread that calls this is the
// program's main thread for IsMainThread.
std::unique_ptr<UserInterface> MakeWin32UserInterface();

}  // namespace ostrevin
