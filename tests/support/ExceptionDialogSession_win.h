// ExceptionDialogSession_win.h - what a Wine test of the exception dialog runs in: the modules it needs, a main window, fake mail and event log.
//
//   class TMain : public TForm {
//    public:
//     static constexpr const wchar_t* kClassName = L"TMyTestMain";
//     std::vector<std::wstring> ClassChain() const override { return {kClassName, L"TForm"}; }
//   };
//   class MyTest : public ExceptionDialogSession<TMain> {};
//   TEST_F(MyTest, ...) { ShowMeanwhile(error, [&] { /* find and press */ }); }
//
// The main thread reports the exception through ShowCurrentException, as the
// program does, and waits in the dialog's modal loop, while `act` runs on a
// thread of its own.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "core/ExceptionDisplay.h"
#include "errors/ExceptionDialog_win.h"
#include "errors/MemoInputQuery_win.h"
#include "fakes/FakeEventLog.h"
#include "fakes/FakeSimpleMapi.h"
#include "forms/ModalForm_win.h"
#include "forms/PlainForm_win.h"
#include "platform/Ports.h"
#include "platform/WinApi_win.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {

template <class TMain>
class ExceptionDialogSession : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
    InitializeDataFolders();
    InitializeHostScripts();
    InitializeApplication();
    InitializeVemForms();
    InitializeVemLXForms();
    InitializeVemTrxExceptDlg();
    SetApplicationTitle(L"Ostrevin");
    FormDesign design;
    design.ClassName = TMain::kClassName;
    design.Caption.Literal = L"Exception dialog test";
    RegisterFormDesign(design);
    FMain = CreateForm<TMain>();
    Application().SetMainForm(FMain.get());
    FMain->Show();
    Application().ProcessMessages();
  }

  void TearDown() override {
    if (FHelper.joinable()) FHelper.join();
    FMain.reset();
    UnregisterFormDesign(TMain::kClassName);
    SetApplicationTitle(L"");
    FinalizeVemTrxExceptDlg();
    FinalizeVemLXForms();
    FinalizeVemForms();
    FinalizeApplication();
    FinalizeHostScripts();
    FinalizeDataFolders();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  // Runs `act` on a thread of its own while the main thread shows the
  // dialog for `e`; whatever stays open afterwards is closed.
  void ShowMeanwhile(const std::exception& e, std::function<void()> act) {
    FHelper = std::thread([act = std::move(act)] {
      act();
      for (const wchar_t* windowClass : {kMemoInputQueryClassName, kExceptionDialogClassName})
        if (HWND window = FindWindowW(windowClass, nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
    });
    ShowCurrentException(&e);
    FHelper.join();
  }

  std::unique_ptr<TMain> FMain;
  std::thread FHelper;
  Win32Platform FPlatform;
  FakeSimpleMapi FMail;
  ScopedPort<SimpleMapi> FMailPort{FMail};
  FakeEventLog FEvents;
  ScopedPort<EventLog> FEventsPort{FEvents};
};

}  // namespace ostrevin
