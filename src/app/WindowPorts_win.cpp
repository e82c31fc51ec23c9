// WindowPorts_win.cpp - installs the Win32 adapters of the ports that show the program's windows (part of the program's entry point).
#include "app/WindowPorts_win.h"

#include "forms/FolderBrowser_win.h"
#include "outlook/OutlookSyncWindow_win.h"
#include "platform/Ports.h"
#include "progress/ProgressWindowView_win.h"

namespace ostrevin {

struct Win32WindowPorts::Adapters {
  std::unique_ptr<ProgressWindowViews> Progress = MakeWin32ProgressWindowViews();
  std::unique_ptr<OutlookSyncWindows> OutlookSync = MakeWin32OutlookSyncWindows();
  std::unique_ptr<Shell> Dialogs = MakeWin32Shell();

  ScopedPort<ProgressWindowViews> ProgressPort{*Progress};
  ScopedPort<OutlookSyncWindows> OutlookSyncPort{*OutlookSync};
  ScopedPort<Shell> DialogsPort{*Dialogs};
};

Win32WindowPorts::Win32WindowPorts() : FAdapters(std::make_unique<Adapters>()) {}

Win32WindowPorts::~Win32WindowPorts() = default;

}  // namespace ostrevin
