// OutlookDragDropHandlerTest.cpp - the Outlook drop handler against in-memory Outlook, files and windows.
#include "outlook/OutlookDragDropHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeProgressWindowViews.h"
#include "fakes/FakeDragDrop.h"
#include "fakes/FakeOutlook.h"
#include "fakes/FakeOutlookSyncWindows.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeShell.h"
#include "core/ExceptionDisplay.h"
#include "system/OfficeInstall.h"
#include "outlook/SyncLaunchWindow.h"
#include "outlook/AttachmentNames.h"
#include "outlook/MapiHelpers.h"
#include "outlook/OutlookSession.h"
#include "platform/OleError.h"

namespace ostrevin {
namespace {

using Strings = std::vector<std::wstring>;
using Bytes = std::vector<std::uint8_t>;
// The folder the fake platform reports for special folder 16. The folder dialog is expected to
// start there.
constexpr const wchar_t* kDesktop = L"C:\\Users\\Ada\\Desktop";
// The folder the fake shell's dialog returns, and so the folder every save lands in.
constexpr const wchar_t* kChosen = L"C:\\Saved";
// A failure code the fake raises from one attachment's save. The same code must come back
// unchanged in the EOleSysError.
constexpr std::int32_t kSaveFailed = static_cast<std::int32_t>(0x80070020u);

// The bytes of a C string, without its terminator.
Bytes Text(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }
// The third member is left empty, so this attachment's save succeeds. The failing-save test sets
// that member as SaveFailure.
FakeOutlookAttachment Attachment(std::wstring name, const char* content = "x") {
  return {std::move(name), Text(content), std::nullopt};
}

class OutlookDropHandler : public ::testing::Test {
 protected:
  // Builds a mailbox with default Contacts, Tasks and Calendar folders, a default MAPI profile,
  // the desktop and chosen folders, and a drag that offers format 1 plus the registered private
  // Outlook format.
  OutlookDropHandler() {
    const int top = outlook.AddFolder(L"Mailbox - Ada");
    for (OutlookFolderKind kind : {OutlookFolderKind::Contacts, OutlookFolderKind::Tasks, OutlookFolderKind::Calendar})
      outlook.DefaultFolders[kind] = outlook.AddFolder(L"Folder", top);
    platform.Mapi.AddProfile("Outlook", true);
    platform.Files.AddFolder(kDesktop);
    platform.Files.SetSpecialFolder(16, kDesktop);
    platform.Files.AddFolder(kChosen);
    shell.Answer = kChosen;
    // Outlook drags are recognised by this registered format. A data object without it is refused
    // before Outlook is ever contacted.
    fromOutlook.Formats = {1, dragDrop.RegisterFormat(L"RenPrivateSourceFolder")};
    FinalizeOfficeInstall();
    InitializeMapiHelperLibrary();
    // Exceptions that the code shows instead of raising are collected in Shown. The previous
    // routine is kept so it can be restored.
    FPreviousDisplay = SetShowExceptionRoutine([this](const std::exception& e) { Shown.push_back(ExceptionMessage(e)); });
  }
  ~OutlookDropHandler() override {
    // The handler is destroyed first, so that any use it still holds is given back before the
    // Outlook utilities and the MAPI library are finalised.
    handler.reset();
    FinalizeVemOutlookUtils();
    FinalizeMapiHelperLibrary();
    FinalizeOfficeInstall();
    SetShowExceptionRoutine(std::move(FPreviousDisplay));
  }

  // The mailbox, all of it selected.
  void Select(std::vector<FakeOutlookItem> items) {
    outlook.Mailbox = std::move(items);
    outlook.Selected.clear();
    // Selection indices start at 1, so three items are selected as 1, 2 and 3.
    for (std::size_t i = 1; i <= outlook.Mailbox.size(); ++i) outlook.Selected.push_back(static_cast<int>(i));
  }
  bool Enter(DataObject& data) {
    // DragEnter reports acceptance through its return value. The offered effect is always Copy.
    std::uint32_t effect = DropEffect::Copy;
    return handler->DragEnter(data, 0, effect);
  }
  bool Enter() { return Enter(fromOutlook); }
  void Drop() {
    std::uint32_t effect = DropEffect::Copy;
    handler->Drop(fromOutlook, 0, effect);
  }
  // A drag that enters and drops; false when the probe refused it.
  bool DragAndDrop() {
    // Drop is sent only after an accepted probe, as happens in a real drag.
    if (!Enter()) return false;
    Drop();
    return true;
  }
  // The number of users holding the shared Outlook session. A finished or refused drag must leave
  // it at 0.
  int UseCount() { return GetOutlookSyncLaunchForm().RefCount(); }
  Strings Saved() const { return platform.Files.FileNames(kChosen); }
  Bytes SavedContent(const wchar_t* name) const {
    return platform.Files.ReadAllBytes(std::wstring(kChosen) + L"\\" + name);
  }

  FakePlatform platform;
  FakeOutlook outlook;
  ScopedPort<OutlookServer> outlookPort{outlook};
  FakeOutlookSyncWindows syncWindows;
  ScopedPort<OutlookSyncWindows> syncWindowsPort{syncWindows};
  FakeProgressWindowViews progress;
  ScopedPort<ProgressWindowViews> progressPort{progress};
  FakeShell shell;
  ScopedPort<Shell> shellPort{shell};
  FakeDragDrop dragDrop;
  ScopedPort<DragDrop> dragDropPort{dragDrop};
  FakeDataObject fromOutlook;
  std::unique_ptr<TOutlookEmailDragDropHandler> handler = std::make_unique<TOutlookEmailDragDropHandler>();
  Strings Shown;

 private:
  ShowExceptionRoutine FPreviousDisplay;
};

// --- The probe ---------------------------------------------------------------------

TEST_F(OutlookDropHandler, ADragWithoutOutlooksFormatNeverTouchesOutlook) {
  // This data object offers formats 1 and 13 but not the private Outlook format.
  FakeDataObject text({1, 13});
  EXPECT_FALSE(Enter(text));
  // The format check comes first: no connection is made and no sync window is created.
  EXPECT_EQ(outlook.Connects(), 0);
  EXPECT_EQ(syncWindows.Created, 0);
}

TEST_F(OutlookDropHandler, TheProbeAcceptsAMailOrALongLookAndRefusesEverythingElse) {
  // Each case gives the mailbox items and the milliseconds the fake clock advances per
  // Selection.Item call. It also says whether an explorer and a selection exist, and whether the
  // probe should accept.
  struct Case {
    const char* Name;
    std::vector<FakeOutlookItem> Items;
    std::uint32_t MillisecondsPerItem;
    bool HasExplorer, HasSelection, Accepted;
  };
  // The probe accepts as soon as it meets a mail item. With only non-mail items it accepts only
  // when looking at them took long enough: two looks of 400 ms each are refused and three are
  // accepted.
  const Case cases[] = {
      {"a mail", {FakeOutlookItem::Mail()}, 0, true, true, true},
      {"a mail after other items", {FakeOutlookItem::Other(), FakeOutlookItem::Mail()}, 0, true, true, true},
      {"other items, quickly", {FakeOutlookItem::Other(), FakeOutlookItem::Other()}, 400, true, true, false},
      {"other items, slowly", {FakeOutlookItem::Other(), FakeOutlookItem::Other(), FakeOutlookItem::Other()}, 400,
       true, true, true},
      {"nothing selected", {}, 0, true, true, false},
      {"no explorer", {FakeOutlookItem::Mail()}, 0, false, true, false},
      {"no selection", {FakeOutlookItem::Mail()}, 0, true, false, false},
  };
  for (const Case& c : cases) {
    Select(c.Items);
    outlook.HasActiveExplorer = c.HasExplorer;
    outlook.HasSelection = c.HasSelection;
    // OnCall runs on every fake Outlook operation. Here only Selection.Item moves the platform's
    // tick clock, which simulates slow item access.
    outlook.OnCall = [&](std::wstring_view operation) {
      if (operation == L"Selection.Item") platform.Ticks.Advance(c.MillisecondsPerItem);
    };
    EXPECT_EQ(Enter(), c.Accepted) << c.Name;
    // An accepted probe keeps one use and the namespace for the drop to come. A refused probe
    // gives both back at once.
    EXPECT_EQ(UseCount(), c.Accepted ? 1 : 0) << c.Name;
    EXPECT_EQ(handler->NameSpace() != nullptr, c.Accepted) << c.Name;
    // DragLeave gives the use back, so each case starts again from 0.
    handler->DragLeave();
    EXPECT_EQ(UseCount(), 0) << c.Name;
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(OutlookDropHandler, EveryDragEnterFirstGivesBackAUseWhoseDragLeaveNeverCame) {
  Select({FakeOutlookItem::Mail()});
  EXPECT_TRUE(Enter());
  EXPECT_TRUE(Enter());  // no DragLeave in between: still one use
  EXPECT_EQ(UseCount(), 1);
  FakeDataObject text({1, 13});
  EXPECT_FALSE(Enter(text));  // a drag of something else
  // Entering with the other data object first gives back the use the earlier Enter kept, and then
  // refuses the drag.
  EXPECT_EQ(UseCount(), 0);
  EXPECT_FALSE(handler->NameSpace());
}

TEST_F(OutlookDropHandler, AnOutlookThatCannotBeReachedRefusesSilently) {
  // Every connection attempt to Outlook fails. Each Enter then refuses rather than raising.
  outlook.Fail(L"Server.Connect", static_cast<std::int32_t>(0x80080005u));
  Select({FakeOutlookItem::Mail()});
  EXPECT_FALSE(Enter());
  EXPECT_FALSE(Enter());
  EXPECT_EQ(UseCount(), 0);
  EXPECT_EQ(Shown.size(), 1u);  // only the window's creation shows its error
}

TEST_F(OutlookDropHandler, AFailingCallInTheProbeRaisesAndGivesTheSessionBack) {
  Select({FakeOutlookItem::Mail()});
  // Here the connection succeeds and a later call in the probe fails. That failure is raised
  // rather than turned into a refusal, and the use and the namespace are still given back.
  outlook.Fail(L"Selection.Item", static_cast<std::int32_t>(0x80010108u));
  EXPECT_THROW(Enter(), EOleSysError);
  EXPECT_EQ(UseCount(), 0);
  EXPECT_FALSE(handler->NameSpace());
}

// --- The save ------------------------------------------------------------------------

TEST_F(OutlookDropHandler, AttachmentsAreSavedUnderNamesNoFileHad) {
  // b.txt already exists in the chosen folder with content that must survive the drop.
  platform.Files.AddFile(std::wstring(kChosen) + L"\\b.txt", Text("kept"));
  Select({FakeOutlookItem::Mail({Attachment(L"a.txt", "one"), Attachment(L"README")}),
          FakeOutlookItem::Other(),
          FakeOutlookItem::Mail({Attachment(L"a.txt", "two"), Attachment(L"b.txt", "new b")}),
          FakeOutlookItem::Mail(), FakeOutlookItem::Mail({Attachment(L"A.TXT", "three"), Attachment(L"README")})});
  ASSERT_TRUE(DragAndDrop());

  // Names are compared without regard to case. A.TXT collides with a.txt and a (2).txt and becomes
  // a (3).txt, the existing b.txt pushes the new one to b (2).txt, and a name without an extension
  // takes the suffix at its end. The listing shows names in lower case.
  EXPECT_EQ(Saved(), (Strings{L"a (2).txt", L"a (3).txt", L"a.txt", L"b (2).txt", L"b.txt", L"readme",
                              L"readme (2)"}));
  EXPECT_EQ(SavedContent(L"a.txt"), Text("one"));
  EXPECT_EQ(SavedContent(L"a (2).txt"), Text("two"));
  EXPECT_EQ(SavedContent(L"a (3).txt"), Text("three"));
  EXPECT_EQ(SavedContent(L"b.txt"), Text("kept"));
  // The fifth save is A.TXT, after a.txt, README, a.txt and b.txt. The path Outlook is given keeps
  // the attachment's own case around the suffix.
  EXPECT_EQ(outlook.SavePaths[4], L"C:\\Saved\\A (3).TXT");
  EXPECT_EQ(UseCount(), 0);
  EXPECT_EQ(progress.Open(), nullptr);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(OutlookDropHandler, TheFolderDialogOffersTheDesktopAndTheProgressCountsMessages) {
  Select({FakeOutlookItem::Mail({Attachment(L"a.txt")}), FakeOutlookItem::Mail()});
  ASSERT_TRUE(DragAndDrop());
  // One folder dialog is shown for the whole drop, not one per message.
  ASSERT_EQ(shell.Requests.size(), 1u);
  EXPECT_EQ(shell.Requests[0].Caption, L"Choose a folder where you'd like save the attachements.");
  EXPECT_EQ(shell.Requests[0].InitialFolder, kDesktop);
  // The progress counts messages, not attachments. It starts at 0 of 2, moves on after each mail,
  // and ends with the wait line.
  EXPECT_EQ(progress.Messages, (Strings{L"Processing 0 of 2 messages from Outlook",
                                        L"Processing 1 of 2 messages from Outlook",
                                        L"Processing 2 of 2 messages from Outlook", L"Please wait..."}));

  // When the reported desktop does not exist, the dialog is given no initial folder at all.
  platform.Files.SetSpecialFolder(16, L"C:\\Users\\Ada\\Gone");  // a desktop that does not exist
  ASSERT_TRUE(DragAndDrop());
  EXPECT_EQ(shell.Requests[1].InitialFolder, L"");
}

TEST_F(OutlookDropHandler, CancellingTheFolderDialogSavesNothing) {
  // An empty answer stands for a cancelled dialog. The drop still counts as made, but no progress
  // window is created.
  shell.Answer.reset();
  Select({FakeOutlookItem::Mail({Attachment(L"a.txt")})});
  ASSERT_TRUE(DragAndDrop());
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(progress.Created, 0);
  EXPECT_EQ(UseCount(), 0);
}

TEST_F(OutlookDropHandler, AFileChosenAsTheFolderFailsTheFirstSaveAndSavesNothing) {
  // The chosen path is an existing file. Creating the first target file under it fails with
  // EFCreateError before Outlook is asked to save anything.
  platform.Files.AddFile(L"C:\\Notes\\todo.txt", Text("mine"));
  shell.Answer = L"C:\\Notes\\todo.txt";
  Select({FakeOutlookItem::Mail({Attachment(L"a.txt"), Attachment(L"b.txt")})});
  ASSERT_TRUE(Enter());
  EXPECT_THROW(Drop(), EFCreateError);
  // No save reached Outlook, and the existing file and its folder are left untouched.
  EXPECT_TRUE(outlook.SavePaths.empty());
  EXPECT_EQ(platform.Files.FileNames(L"C:\\Notes"), (Strings{L"todo.txt"}));
  EXPECT_EQ(platform.Files.ReadAllBytes(L"C:\\Notes\\todo.txt"), Text("mine"));
  EXPECT_EQ(progress.Open(), nullptr);
  EXPECT_EQ(UseCount(), 0);
}

TEST_F(OutlookDropHandler, NonMailItemsAcceptedByASlowLookSaveNothingButShowProgress) {
  // Neither item is a mail, so the first item's attachment is not saved. The 700 ms per look is
  // still enough for the probe to accept.
  Select({FakeOutlookItem::Other(), FakeOutlookItem::Other()});
  outlook.Mailbox[0].Attachments = {Attachment(L"agenda.txt")};
  outlook.OnCall = [&](std::wstring_view operation) {
    if (operation == L"Selection.Item") platform.Ticks.Advance(700);
  };
  ASSERT_TRUE(DragAndDrop());
  EXPECT_TRUE(Saved().empty());
  // The progress window is created anyway and is closed again by the end of the drop.
  EXPECT_EQ(progress.Created, 1);
  EXPECT_EQ(progress.Open(), nullptr);
}

TEST_F(OutlookDropHandler, CancelInTheProgressWindowStopsBeforeTheNextMessageAndKeepsTheFiles) {
  Select({FakeOutlookItem::Mail({Attachment(L"first.txt")}), FakeOutlookItem::Mail({Attachment(L"second.txt")})});
  int updates = 0;
  // The click is handled at the second update, before the second message.
  progress.OnProcessMessages = [&] {
    if (++updates == 2) progress.Open()->PressCancel();
  };
  // The cancel leaves the drop as EAbort after first.txt was saved, and that file is kept.
  EXPECT_THROW(DragAndDrop(), EAbort);
  EXPECT_EQ(Saved(), (Strings{L"first.txt"}));
  EXPECT_EQ(progress.Open(), nullptr);
  EXPECT_EQ(UseCount(), 0);
}

TEST_F(OutlookDropHandler, AFailingSaveStopsThereKeepsEarlierFilesAndLeavesNoReservation) {
  Select({FakeOutlookItem::Mail({Attachment(L"one.txt")}),
          FakeOutlookItem::Mail({Attachment(L"locked.txt"), Attachment(L"never.txt")})});
  // The second mail's first attachment fails to save, so its second attachment is never attempted.
  outlook.Mailbox[1].Attachments[0].SaveFailure = kSaveFailed;
  ASSERT_TRUE(Enter());
  try {
    Drop();
    FAIL() << "the failing save raised nothing";
  } catch (const EOleSysError& e) {
    // The save's own failure code is raised unchanged.
    EXPECT_EQ(e.ErrorCode(), kSaveFailed);
  }
  // Only one.txt is left. No file remains for locked.txt, not even an empty one created to reserve
  // its name.
  EXPECT_EQ(Saved(), (Strings{L"one.txt"}));
  EXPECT_EQ(progress.Open(), nullptr);
  EXPECT_EQ(UseCount(), 0);
}

TEST_F(OutlookDropHandler, AFileMadeBetweenTheCheckAndTheSaveIsNotOverwritten) {
  const std::wstring intruder = std::wstring(kChosen) + L"\\a.txt";
  // This runs just before the handler creates a file. It makes a.txt once, after the name check
  // has passed but before creation.
  platform.Files.BeforeCreateNewFile = [&](std::wstring_view path) {
    if (path == intruder && !platform.Files.FileExists(intruder)) platform.Files.AddFile(intruder, Text("theirs"));
  };
  Select({FakeOutlookItem::Mail({Attachment(L"a.txt", "ours")})});
  ASSERT_TRUE(DragAndDrop());
  // Creation fails on the file that appeared meanwhile, so the handler moves on to a (2).txt, and
  // the other file keeps its content.
  EXPECT_EQ(SavedContent(L"a.txt"), Text("theirs"));
  EXPECT_EQ(SavedContent(L"a (2).txt"), Text("ours"));
}

TEST_F(OutlookDropHandler, HostileNamesStayInTheChosenFolder) {
  // 300 characters plus an extension, more than a path may hold.
  const std::wstring tooLong = std::wstring(300, L'n') + L".pdf";
  // Names with traversal, a drive path, a forward slash, a reserved device name, an empty name,
  // "..", a stream colon, and the same over-long name twice.
  Select({FakeOutlookItem::Mail({Attachment(L"..\\..\\evil.txt"), Attachment(L"C:\\Windows\\system.ini"),
                                 Attachment(L"../up.txt"), Attachment(L"CON"), Attachment(L""), Attachment(L".."),
                                 Attachment(L"a:stream"), Attachment(tooLong), Attachment(tooLong)})});
  ASSERT_TRUE(DragAndDrop());
  for (const std::wstring& path : outlook.SavePaths) {
    EXPECT_EQ(path.rfind(L"C:\\Saved\\", 0), 0u) << path;
    EXPECT_EQ(path.find(L'\\', 9), std::wstring::npos) << path;
    EXPECT_LE(path.size(), TUniquePaths::kMaxPath) << path;
  }
  const Strings saved = Saved();
  EXPECT_EQ(saved.size(), 9u);
  // Directory parts are dropped down to the last component and CON gains a leading underscore. The
  // empty name and ".." become attachment and attachment (2), and "a:stream" keeps only what
  // follows the colon.
  for (const wchar_t* name : {L"evil.txt", L"system.ini", L"up.txt", L"_con", L"attachment", L"attachment (2)",
                              L"stream"})
    EXPECT_NE(std::find(saved.begin(), saved.end(), name), saved.end()) << name;
  // The over-long names are shortened but keep .pdf. The second, colliding name gets " (2)" before
  // the extension.
  EXPECT_EQ(outlook.SavePaths[7].substr(outlook.SavePaths[7].size() - 4), L".pdf");
  EXPECT_EQ(outlook.SavePaths[8].substr(outlook.SavePaths[8].size() - 8), L" (2).pdf");
}

// --- Module ------------------------------------------------------------------------------

TEST(OutlookDragDropHandlerModule, RegistersOneHandlerUntilFinalised) {
  // The shell drag-and-drop module is started first, and then this module registers exactly one
  // handler of this type. Finalising the module removes it again.
  InitializeVemFxShellDragDrop();
  InitializeOutlookDragDropHandler();
  ASSERT_EQ(DropHandlers()->size(), 1u);
  EXPECT_NE(dynamic_cast<TOutlookEmailDragDropHandler*>(DropHandlers()->front().get()), nullptr);
  FinalizeOutlookDragDropHandler();
  EXPECT_TRUE(DropHandlers()->empty());
  FinalizeVemFxShellDragDrop();
}

}  // namespace
}  // namespace ostrevin
