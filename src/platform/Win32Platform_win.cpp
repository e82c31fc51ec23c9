// Win32Platform_win.cpp - installs the Win32 adapter of every port (part of the platform ports).
#include "platform/Win32Platform.h"

#include "platform/Win32Adapters.h"
#include "platform/Ports.h"
#include "platform/Win32Adapters.h"

namespace ostrevin {

// Members are built in declaration order, so every adapter exists before any ScopedPort receives
// it. They are destroyed in reverse order, so every ScopedPort goes before the adapter it refers
// to.
struct Win32Platform::Adapters {
  std::unique_ptr<RegistryStore> Registry = MakeWin32RegistryStore();
  std::unique_ptr<FileSystem> Files = MakeWin32FileSystem();
  std::unique_ptr<Modules> Loader = MakeWin32Modules();
  std::unique_ptr<Environment> Variables = MakeWin32Environment();
  std::unique_ptr<AnsiCodePage> Ansi = MakeWin32AnsiCodePage();
  std::unique_ptr<SystemInfo> System = MakeWin32SystemInfo();
  std::unique_ptr<Clock> Ticks = MakeWin32Clock();
  std::unique_ptr<EventLog> Events = MakeWin32EventLog();
  std::unique_ptr<Processes> Programs = MakeWin32Processes();
  std::unique_ptr<KeyboardLayout> Keyboard = MakeWin32KeyboardLayout();
  std::unique_ptr<DragDrop> Dragging = MakeWin32DragDrop();
  std::unique_ptr<OutlookServer> Outlook = MakeWin32OutlookServer();
  std::unique_ptr<ExtendedMapi> Mapi = MakeWin32ExtendedMapi();
  std::unique_ptr<UrlMoniker> Monikers = MakeWin32UrlMoniker();
  std::unique_ptr<WinInet> Internet = MakeWin32WinInet();
  std::unique_ptr<RaiseMonitor> Raises = MakeWin32RaiseMonitor();
  std::unique_ptr<StackWalker> Stacks = MakeWin32StackWalker();
  // MakeWin32SimpleMapi is called without a name here, so this adapter uses the default library,
  // MAPI32.DLL.
  std::unique_ptr<SimpleMapi> Mail = MakeWin32SimpleMapi();
  // Made on the thread that makes the platform: the main thread.
  std::unique_ptr<UserInterface> Screen = MakeWin32UserInterface();

  // Each ScopedPort takes a reference to its adapter. The adapters are owned by the unique_ptrs
  // above, and those outlive the ports.
  ScopedPort<RegistryStore> RegistryPort{*Registry};
  ScopedPort<FileSystem> FilesPort{*Files};
  ScopedPort<Modules> LoaderPort{*Loader};
  ScopedPort<Environment> VariablesPort{*Variables};
  ScopedPort<AnsiCodePage> AnsiPort{*Ansi};
  ScopedPort<SystemInfo> SystemPort{*System};
  ScopedPort<Clock> TicksPort{*Ticks};
  ScopedPort<EventLog> EventsPort{*Events};
  ScopedPort<Processes> ProgramsPort{*Programs};
  ScopedPort<KeyboardLayout> KeyboardPort{*Keyboard};
  ScopedPort<DragDrop> DraggingPort{*Dragging};
  ScopedPort<OutlookServer> OutlookPort{*Outlook};
  ScopedPort<ExtendedMapi> MapiPort{*Mapi};
  ScopedPort<UrlMoniker> MonikersPort{*Monikers};
  ScopedPort<WinInet> InternetPort{*Internet};
  ScopedPort<RaiseMonitor> RaisesPort{*Raises};
  ScopedPort<StackWalker> StacksPort{*Stacks};
  ScopedPort<SimpleMapi> MailPort{*Mail};
  ScopedPort<UserInterface> ScreenPort{*Screen};
};

// Adapters lives on the heap behind a pointer, so the header needs none of the port headers.
// Constructing it makes all adapters and then installs every port in one step.
Win32Platform::Win32Platform() : FAdapters(std::make_unique<Adapters>()) {}

// The destructor is defined here, where Adapters is a complete type, as std::unique_ptr requires;
// the ports are removed first and the adapters are destroyed after them.
Win32Platform::~Win32Platform() = default;

}  // namespace ostrevin
