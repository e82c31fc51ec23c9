// FakePlatform.h - every in-memory port, installed for the lifetime of a test.
//
//   class MyTest : public ::testing::Test {
//    protected:
//     FakePlatform platform;   // platform.Files, platform.Registry, ...
//   };
#pragma once

#include "fakes/FakeAnsiCodePage.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeEnvironment.h"
#include "fakes/FakeEventLog.h"
#include "fakes/FakeExtendedMapi.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeInternet.h"
#include "fakes/FakeKeyboardLayout.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeRaiseMonitor.h"
#include "fakes/FakeRegistryStore.h"
#include "fakes/FakeSimpleMapi.h"
#include "fakes/FakeStackWalker.h"
#include "fakes/FakeSystemInfo.h"
#include "fakes/FakeUserInterface.h"
#include "platform/Ports.h"

namespace ostrevin {

// The public fakes come before the private ScopedPort members, and members are built in
// declaration order, so each fake exists before the port member that refers to it. They are
// destroyed in reverse order, so every port member goes before its fake.
struct FakePlatform {
  FakeRegistryStore Registry;
  FakeFileSystem Files;
  FakeModules Modules;
  FakeEnvironment Environment;
  FakeAnsiCodePage Ansi;
  FakeSystemInfo System;
  FakeUserInterface Screen;
  FakeKeyboardLayout Keyboard;
  FakeExtendedMapi Mapi;
  FakeClock Ticks;
  FakeProcesses Programs;
  FakeEventLog Events;
  FakeWinInet Internet;
  FakeUrlMoniker Monikers;
  FakeRaiseMonitor Raises;
  FakeStackWalker Stacks;
  FakeSimpleMapi Mail;

 private:
  // Each ScopedPort is initialised from the fake declared above it. Moving these members above the
  // fakes would bind them to objects not yet constructed.
  ScopedPort<RegistryStore> FRegistryPort{Registry};
  ScopedPort<FileSystem> FFilesPort{Files};
  // The ostrevin:: qualification is needed because, inside the struct, the data members named
  // Modules and Environment hide the type names.
  ScopedPort<ostrevin::Modules> FModulesPort{Modules};
  ScopedPort<ostrevin::Environment> FEnvironmentPort{Environment};
  ScopedPort<AnsiCodePage> FAnsiPort{Ansi};
  ScopedPort<SystemInfo> FSystemPort{System};
  ScopedPort<UserInterface> FScreenPort{Screen};
  ScopedPort<KeyboardLayout> FKeyboardPort{Keyboard};
  ScopedPort<ExtendedMapi> FMapiPort{Mapi};
  ScopedPort<Clock> FTicksPort{Ticks};
  ScopedPort<Processes> FProgramsPort{Programs};
  ScopedPort<EventLog> FEventsPort{Events};
  ScopedPort<WinInet> FInternetPort{Internet};
  ScopedPort<UrlMoniker> FMonikersPort{Monikers};
  ScopedPort<RaiseMonitor> FRaisesPort{Raises};
  ScopedPort<StackWalker> FStacksPort{Stacks};
  ScopedPort<SimpleMapi> FMailPort{Mail};
};

}  // namespace ostrevin
