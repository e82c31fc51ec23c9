// MapiHelpersTest.cpp - the MAPI helpers against the in-memory Extended MAPI.
#include "outlook/MapiHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "fakes/FakeExtendedMapi.h"
#include "fakes/FakePlatform.h"
#include "system/BusyState.h"
#include "system/OfficeInstall.h"
#include "system/Registry.h"
#include "platform/OleError.h"
#include "support/FlashJournal.h"
#include "support/OutlookInstall.h"

namespace ostrevin {
namespace {

// The exact text that MapiInitializeOnce raises on any thread other than the first one to call it.
// CheckMapiAvailable writes the same text into its errorText instead of raising.
constexpr const wchar_t* kThreadError =
    L"Internal Error: MAPIInitialize(nil) is not configured for multithreaded access.";
// Text that is put in front of the plain OLE error message, but only once the fake Outlook install
// is present. Tests compare it character for character, including the CR LF pairs, so any change
// here must match the helper's wording exactly.
constexpr const wchar_t* kOutlookHint =
    L"Could not initialize MAPI.  Perhaps you need to set\r\nMicrosoft Outlook 2000 as the default email "
    L"program.\r\nYou can set this on the \"Programs\" tab of the Internet\r\nExplorer options window.\r\n\r\n";

// --- Property values --------------------------------------------------------


TMapiPropValue Scalar(std::uint32_t typeOrTag, std::uint64_t bits) {
  TMapiPropValue value;
  // A value above 0xFFFF cannot be a bare property type, so it is taken as a whole tag. For
  // example, Scalar(PropType::Long, 1) gets MakePropTag(Long, 0x6001), while Scalar(0x30010000, 0)
  // keeps 0x30010000 as its tag.
  value.FPropTag = typeOrTag > 0xFFFF ? typeOrTag : MakePropTag(static_cast<std::uint16_t>(typeOrTag), 0x6001);
  value.FScalar = bits;
  return value;
}
TMapiPropValue Scalars(std::uint16_t type, std::vector<std::uint64_t> bits) {
  // Scalars, Blobs and Texts reuse Scalar only for the tag and leave FScalar at zero. For these
  // types the payload is carried by the vector field alone.
  TMapiPropValue value = Scalar(type, 0);
  value.FScalars = std::move(bits);
  return value;
}
TMapiPropValue Blobs(std::uint16_t type, std::vector<Bytes> bytes) {
  TMapiPropValue value = Scalar(type, 0);
  value.FBytes = std::move(bytes);
  return value;
}
TMapiPropValue Texts(std::uint16_t type, std::vector<std::wstring> texts) {
  TMapiPropValue value = Scalar(type, 0);
  value.FTexts = std::move(texts);
  return value;
}

// Each test starts with the cached Office install dropped and the MAPI helper library freshly
// initialised, and tears both down again. This keeps the thread recorded by MapiInitializeOnce and
// any earlier install lookup from carrying over into the next test.
class MapiUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    FinalizeOfficeInstall();
    InitializeMapiHelperLibrary();
  }
  void TearDown() override {
    FinalizeMapiHelperLibrary();
    FinalizeOfficeInstall();
  }

  void InstallOutlook() {
    // FinalizeOfficeInstall runs after installing, so the next helper call looks at the fake
    // install instead of reusing a state read before it existed.
    InstallFakeOutlook(platform, /*is64Bit=*/true);
    FinalizeOfficeInstall();
  }

  // The exception that `call` raises on a thread of its own, or null.
  template <class Call>
  static std::exception_ptr RaisedOnOtherThread(Call call) {
    // raised stays null when call returns normally. The lambda writes it by reference, which works
    // only because the thread is joined before this frame returns.
    std::exception_ptr raised;
    std::thread other([&] {
      try {
        call();
      } catch (...) {
        raised = std::current_exception();
      }
    });
    other.join();
    return raised;
  }

  // Only Exception is caught here, so an object of any other type thrown by the call propagates
  // out of the test.
  static std::wstring MessageOf(const std::exception_ptr& raised) {
    try {
      std::rethrow_exception(raised);
    } catch (const Exception& e) {
      return e.Message();
    }
  }

  FakePlatform platform;
  FakeExtendedMapi mapi;
  // The port routes the helper library's MAPI calls to mapi for the fixture's lifetime. Tests
  // reset the fake by assigning to mapi, which keeps the same object the port refers to.
  ScopedPort<ExtendedMapi> mapiPort{mapi};
};

TEST_F(MapiUtils, InitializesOnceAndOnlyOnTheFirstThread) {
  // The same checks run twice, once with MAPI initialising and once with it refusing. Each round
  // first finalises and re-initialises the library and resets the fake, so the thread and the
  // counts start fresh.
  for (const bool initialized : {true, false}) {
    SCOPED_TRACE(initialized ? "initialised" : "initialisation failed");
    FinalizeMapiHelperLibrary();
    mapi = FakeExtendedMapi();
    InitializeMapiHelperLibrary();
    // The result is set after InitializeMapiHelperLibrary. Only MapiInitializeOnce reads it,
    // because starting the library makes no MAPIInitialize call; the finalisation test shows this.
    mapi.InitializeResult = initialized ? 0 : kMapiENotInitialized;

    // The first call records the thread even when MAPI refuses.
    for (int call = 0; call < 2; ++call) {
      if (initialized) EXPECT_NO_THROW(MapiInitializeOnce());
      else EXPECT_THROW(MapiInitializeOnce(), EOleSysError);
    }
    // A success is remembered, so two calls make a single MAPIInitialize. A failure is not
    // remembered, so each call tries again and the count reaches 2.
    EXPECT_EQ(mapi.InitializeCalls, initialized ? 1 : 2);  // a failure is tried again

    // From a second thread the call is refused before MAPI is reached, in both rounds. That is why
    // the count checked below has not moved.
    const std::exception_ptr raised = RaisedOnOtherThread([] { MapiInitializeOnce(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(MessageOf(raised), kThreadError);
    EXPECT_THROW(std::rethrow_exception(raised), EVemInternalError);
    EXPECT_EQ(mapi.InitializeCalls, initialized ? 1 : 2);

    std::wstring errorText = L"stale";
    // CheckMapiAvailable reports the thread error through errorText and returns false rather than
    // raising. The outer lambda therefore sees no exception, and the stale text is overwritten.
    EXPECT_FALSE(RaisedOnOtherThread([&] { EXPECT_FALSE(CheckMapiAvailable(errorText)); }));
    EXPECT_EQ(errorText, kThreadError);
  }
}

TEST_F(MapiUtils, FailureCarriesTheOutlookHintOnlyWhenOutlookIsInstalled) {
  // Only initialisation is broken here. With no install present, the message is the plain OLE
  // error text with the code written in hex.
  mapi.InitializeResult = kMapiENotInitialized;
  std::wstring plain;
  try {
    MapiInitializeOnce();
    FAIL() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), kMapiENotInitialized);
    plain = e.Message();
  }
  EXPECT_EQ(plain, L"OLE error 80040605");

  // After the fake Outlook is installed, the same failure comes back from CheckMapiAvailable with
  // kOutlookHint put in front.
  InstallOutlook();
  std::wstring errorText;
  EXPECT_FALSE(CheckMapiAvailable(errorText));
  EXPECT_EQ(errorText, kOutlookHint + plain);

  // A failed logon reports the same when initialisation was the cause.
  std::shared_ptr<MapiSession> session;
  try {
    // MapiLogon initialises first. When that fails, it raises with the hinted message and never
    // attempts a logon, so Logons stays empty.
    MapiLogon(session, L"Work", false);
    FAIL() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.Message(), kOutlookHint + plain);
  }
  EXPECT_TRUE(mapi.Logons.empty());

  // Once MAPI initialises, CheckMapiAvailable returns true and clears errorText rather than
  // leaving the earlier message in it.
  mapi.InitializeResult = 0;
  EXPECT_TRUE(CheckMapiAvailable(errorText));
  EXPECT_EQ(errorText, L"");
}

TEST_F(MapiUtils, WithoutTheLibraryMapiIsNotAvailable) {
  // The library is restarted with the MAPI library absent. Starting must not throw; the absence
  // shows only through CheckMapiAvailable's text and an empty profile answer.
  FinalizeMapiHelperLibrary();
  mapi.LibraryPresent = false;
  EXPECT_NO_THROW(InitializeMapiHelperLibrary());
  std::wstring errorText;
  EXPECT_FALSE(CheckMapiAvailable(errorText));
  EXPECT_EQ(errorText, L"Mapi32.dll is not available at this time.");

  TVemStringList profiles;
  std::wstring defaultProfile = L"stale";
  // GetMapiProfiles stays silent here as well, and still empties defaultProfile.
  EXPECT_NO_THROW(GetMapiProfiles(&profiles, defaultProfile));
  EXPECT_EQ(defaultProfile, L"");
}

TEST_F(MapiUtils, LogonLogsOffTheOldSessionFirstWithTheirFlashMessages) {
  // The value the fake reports as the foreground window. Both logon and logoff are expected to
  // pass it to MAPI as their parent window.
  mapi.Foreground = 0x4711;
  // The journal records each show and end of a flash message while it lives. The final true
  // argument of MapiLogon and MapiLogoff is what turns these messages on, as the last block of
  // this test checks.
  FlashJournal flashes;
  std::shared_ptr<MapiSession> session;
  MapiLogon(session, L"Wörk", true);
  ASSERT_TRUE(session);
  ASSERT_EQ(mapi.Logons.size(), 1u);
  EXPECT_EQ(mapi.Logons[0].Profile, "W\xF6rk");  // the ANSI code page's bytes
  EXPECT_EQ(mapi.Logons[0].Flags, 0x21u);
  EXPECT_EQ(mapi.Logons[0].Parent, 0x4711u);

  // A logon while a session is already held first logs that session off, using its own profile and
  // parent, and then logs on anew. An empty profile name reaches MAPI as an empty string.
  MapiLogon(session, L"", true);
  ASSERT_EQ(mapi.Logoffs.size(), 1u);
  EXPECT_EQ(mapi.Logoffs[0].Profile, "W\xF6rk");
  EXPECT_EQ(mapi.Logoffs[0].Flags, 2u);
  EXPECT_EQ(mapi.Logoffs[0].Parent, 0x4711u);
  EXPECT_EQ(mapi.Logons.at(1).Profile, "");
  EXPECT_EQ(mapi.LiveObjects(), 2);  // the library and the new session

  // MapiLogoff clears the shared_ptr and releases the session object, leaving only the library
  // live.
  MapiLogoff(session, true);
  EXPECT_FALSE(session);
  EXPECT_EQ(mapi.LiveObjects(), 1);
  MapiLogoff(session, true);  // nothing to log off: no message
  // The second logoff, on an empty session, makes no MAPI call either. Logoffs stays at two: the
  // one made by the relogon and the explicit one.
  EXPECT_EQ(mapi.Logoffs.size(), 2u);
  // Both logons shared a single MAPIInitialize.
  EXPECT_EQ(mapi.InitializeCalls, 1);

  // Each MAPI step brackets itself with show and end, in call order: logon, logoff of the old
  // session during the relogon, logon, then the explicit logoff. The final logoff of an empty
  // session adds nothing.
  const std::vector<std::wstring> expected = {
      L"show Connecting to MAPI...", L"end Connecting to MAPI...",  //
      L"show Logging off MAPI...",   L"end Logging off MAPI...",    //
      L"show Connecting to MAPI...", L"end Connecting to MAPI...",  //
      L"show Logging off MAPI...",   L"end Logging off MAPI..."};
  EXPECT_EQ(flashes.Events, expected);

  flashes.Events.clear();
  MapiLogon(session, L"Work", false);
  MapiLogoff(session, false);
  EXPECT_TRUE(flashes.Events.empty());
}

TEST_F(MapiUtils, FailingLogonLeavesTheSessionEmpty) {
  std::shared_ptr<MapiSession> session;
  // A first session is set up so that the failing second logon has an old session to log off
  // first.
  MapiLogon(session, L"Work", false);
  mapi.LogonResult = kMapiELogonFailed;
  try {
    MapiLogon(session, L"Other", false);
    FAIL() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), kMapiELogonFailed);
  }
  // The caller ends up with no session even though it held one before the attempt. The old session
  // was already gone by the time the logon failed.
  EXPECT_FALSE(session);
  EXPECT_EQ(mapi.Logoffs.size(), 1u);  // the old session was logged off first
  EXPECT_EQ(mapi.LiveObjects(), 1);    // only the library
}

TEST_F(MapiUtils, LogoffIgnoresMapisAnswer) {
  std::shared_ptr<MapiSession> session;
  MapiLogon(session, L"Work", false);
  // MAPI's failure answer to the logoff is swallowed, and the caller's session is still cleared.
  mapi.LogoffResult = kMapiECallFailed;
  EXPECT_NO_THROW(MapiLogoff(session, true));
  EXPECT_FALSE(session);
}

TEST_F(MapiUtils, ProfilesWithTheDefaultWhereverItSorts) {
  // The default profile is added first and sorts last. The default is therefore found by the row's
  // flag, not by where the name lands in the sorted list.
  mapi.AddProfile("Zeta", true);
  mapi.AddProfile("Alpha", false);
  mapi.AddProfile("Mid", false);
  TVemStringList sorted;
  sorted.SetSorted(true);
  std::wstring defaultProfile;
  GetMapiProfiles(&sorted, defaultProfile);
  EXPECT_EQ(sorted.Text(), L"Alpha\r\nMid\r\nZeta\r\n");
  EXPECT_EQ(defaultProfile, L"Zeta");
  // Only the library remains live after the call, so the profile admin object and its table were
  // both released.
  EXPECT_EQ(mapi.LiveObjects(), 1);  // admin and table released

  // Without a marked row the first of the list is the default.
  mapi.ProfileRows.erase(mapi.ProfileRows.begin());
  GetMapiProfiles(&sorted, defaultProfile);
  EXPECT_EQ(sorted.Text(), L"Alpha\r\nMid\r\n");
  EXPECT_EQ(defaultProfile, L"Alpha");

  // With no rows at all, the list's earlier contents are gone and the default is empty. The
  // function therefore clears the list before it fills it.
  mapi.ProfileRows.clear();
  GetMapiProfiles(&sorted, defaultProfile);
  EXPECT_EQ(sorted.Count(), 0);
  EXPECT_EQ(defaultProfile, L"");

  try {
    // A null list counts as a programming error and raises. MAPI failures, by contrast, stay
    // silent, as the error-case test shows.
    GetMapiProfiles(nullptr, defaultProfile);
    FAIL() << "no exception";
  } catch (const EVemInternalError& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: GetMapiProfiles.Profiles not assigned.");
  }
}

TEST_F(MapiUtils, ProfilesAreReadUntilTheTableHasNoMoreRows) {
  // 5000 rows are more than one batch. Only the last row is marked as default, so it is found in
  // the final batch read.
  for (int i = 0; i < 5000; ++i) mapi.AddProfile("P" + std::to_string(10000 + i), i == 4999);
  TVemStringList profiles;
  std::wstring defaultProfile;
  GetMapiProfiles(&profiles, defaultProfile);
  EXPECT_EQ(profiles.Count(), 5000);
  EXPECT_EQ(defaultProfile, L"P14999");
  // Rows are asked for 4096 at a time until a query returns none. The first query returns 4096
  // rows, the second the remaining 904, and an empty third query ends the loop.
  EXPECT_EQ(mapi.QueryRowsMaxRows, (std::vector<std::int32_t>{4096, 4096, 4096}));
}

TEST_F(MapiUtils, ProfileErrorsAreSilentAndKeepWhatWasRead) {
  // Each case breaks one step of profile reading on a fresh fake that holds Work and the default
  // Home.
  struct Case {
    const char* Name;
    void (*Break)(FakeExtendedMapi& mapi);
    std::wstring Names;
  };
  const Case cases[] = {
      {"initialisation fails", [](FakeExtendedMapi& m) { m.InitializeResult = kMapiENotInitialized; }, L""},
      {"no profile admin", [](FakeExtendedMapi& m) { m.AdminProfilesResult = kMapiECallFailed; }, L""},
      {"no profile table", [](FakeExtendedMapi& m) { m.GetProfileTableResult = kMapiECallFailed; }, L""},
      {"the query fails", [](FakeExtendedMapi& m) { m.QueryRowsFailAfter = 0; }, L""},
      {"a display name cannot be read",
       [](FakeExtendedMapi& m) {
         // This inserts a row between Work and Home whose display name is a PT_ERROR value.
         // Reading stops at that row, so only Work, read before it, is kept, and Home, the
         // default, is never reached.
         m.ProfileRows.insert(m.ProfileRows.begin() + 1,
                              TMapiRow{Scalar(MakePropTag(PropType::Error, kPrDisplayNameId), 0x8004010F)});
       },
       L"Work\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The library and the fake are reset for each case, so a failed initialisation or the object
    // counts from the previous case do not carry over.
    FinalizeMapiHelperLibrary();
    mapi = FakeExtendedMapi();
    InitializeMapiHelperLibrary();
    mapi.AddProfile("Work", false);
    mapi.AddProfile("Home", true);
    c.Break(mapi);
    // Both the list and the default start out holding stale values. Both must be replaced even
    // when reading fails at the first step.
    TVemStringList profiles{L"stale"};
    std::wstring defaultProfile = L"stale";
    EXPECT_NO_THROW(GetMapiProfiles(&profiles, defaultProfile));
    EXPECT_EQ(profiles.Text(), c.Names);
    // The default is empty in every case. In the last case this is because Home, the default, sits
    // after the failing row.
    EXPECT_EQ(defaultProfile, L"");
    // Whichever step failed, every admin and table object that had been opened is released again.
    EXPECT_EQ(mapi.LiveObjects(), 1);
  }
}

// The raw IEEE bits of a double, in the form FScalar stores them.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }
// The 32 bits of a float, widened with zero high bits, as a PT_R4 value is expected to sit in
// FScalar.
std::uint64_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Builds the expected array that multi-valued string, binary and CLSID properties convert to, with
// String elements.
TVariant Strings(std::vector<std::wstring> texts) {
  std::vector<TVariant> elements;
  for (auto& text : texts) elements.push_back(TVariant::String(std::move(text)));
  return TVariant::Array(TVarType::String, std::move(elements));
}

// Sets the multi-value flag on a base type. For example, Mv(PropType::Long) is the type of a
// PT_MV_LONG tag.
constexpr std::uint16_t Mv(std::uint16_t type) { return PropType::MvFlag | type; }

// 2024-03-01 12:00:00 UTC as a file time; one hour in file-time ticks.
constexpr std::uint64_t kMarch1Noon = (1709294400ull + 11644473600ull) * 10000000ull;
// Worked out as 3600 seconds times 10,000,000 ticks per second, which gives 36,000,000,000.
constexpr std::int64_t kHour = 36000000000;
// The same moment one hour east of UTC, as an OLE date.
const double kMarch1OnePm = 45352.0 + 13.0 / 24.0;

// {00020300-0000-0000-C000-000000000046} in the platform's GUID layout.
const Bytes kGuid = {0x00, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// The braced text the CLSID conversion is expected to produce from kGuid.
constexpr const wchar_t* kGuidText = L"{00020300-0000-0000-C000-000000000046}";

TEST_F(MapiUtils, PropertyValuesAcrossTheTypeTable) {
  // The fake's local time is one hour ahead of UTC. SysTime values therefore convert to OLE dates
  // one hour later than the stored moment.
  mapi.LocalOffsetTicks = kHour;
  // A case holds the value, whether 32-bit integers are read as unsigned, and the variant the
  // conversion must produce.
  struct Case {
    const char* Name;
    TMapiPropValue Value;
    bool Unsigned;
    TVariant Expected;
  };
  // 16-bit and 32-bit values are read from the low bits of FScalar as signed unless Unsigned is
  // set. So 0xFFFF becomes -1, and PT_BOOLEAN looks at only 16 bits, which makes 0x10000 false. A
  // single PT_R4 widens to a Double, while PT_MV_R4 elements stay Single. Currency stays a raw
  // Int64. Binary becomes upper-case hex. Empty arrays keep their element type.
  const Case cases[] = {
      {"PT_NULL", Scalar(PropType::Null, 0), false, TVariant::Null()},
      {"PT_I2", Scalar(PropType::I2, 0xFFFF), false, TVariant::SmallInt(-1)},
      {"PT_LONG signed", Scalar(PropType::Long, 0xFFFFFFFF), false, TVariant::Integer(-1)},
      {"PT_LONG unsigned", Scalar(PropType::Long, 0xFFFFFFFF), true, TVariant::LongWord(4294967295u)},
      {"PT_R4 as a double", Scalar(PropType::R4, Bits(1.25f)), false, TVariant::Double(1.25)},
      {"PT_DOUBLE", Scalar(PropType::Double, Bits(-2.5)), false, TVariant::Double(-2.5)},
      {"PT_CURRENCY raw", Scalar(PropType::Currency, 123456789), false, TVariant::Int64(123456789)},
      {"PT_APPTIME", Scalar(PropType::AppTime, Bits(45352.25)), false, TVariant::Double(45352.25)},
      {"PT_BOOLEAN true", Scalar(PropType::Boolean, 0x0100), false, TVariant::Boolean(true)},
      {"PT_BOOLEAN reads 16 bits", Scalar(PropType::Boolean, 0x10000), false, TVariant::Boolean(false)},
      {"PT_OBJECT", Scalar(PropType::Object, 0xFFFFFFFE), false, TVariant::Integer(-2)},
      {"PT_I8", Scalar(PropType::I8, 0x8000000000000000), false, TVariant::Int64(INT64_MIN)},
      {"PT_STRING8 from ANSI", Blobs(PropType::String8, {{'c', 'a', 'f', 0xE9}}), false, TVariant::String(L"café")},
      {"PT_UNICODE", Texts(PropType::Unicode, {L"\u4E2D"}), false, TVariant::String(L"\u4E2D")},
      {"PT_SYSTIME to local time", Scalar(PropType::SysTime, kMarch1Noon), false, TVariant::Date(kMarch1OnePm)},
      {"PT_CLSID", Blobs(PropType::Clsid, {kGuid}), false, TVariant::String(kGuidText)},
      {"PT_BINARY", Blobs(PropType::Binary, {{0x0A, 0xFF}}), false, TVariant::String(L"0AFF")},
      {"PT_BINARY count 0", Blobs(PropType::Binary, {{}}), false, TVariant::String(L"")},
      {"PT_MV_I2", Scalars(Mv(PropType::I2), {1, 0x8000}), false,
       TVariant::Array(TVarType::SmallInt, {TVariant::SmallInt(1), TVariant::SmallInt(-32768)})},
      {"PT_MV_LONG signed", Scalars(Mv(PropType::Long), {0xFFFFFFFF}), false,
       TVariant::Array(TVarType::Integer, {TVariant::Integer(-1)})},
      {"PT_MV_LONG unsigned", Scalars(Mv(PropType::Long), {0xFFFFFFFF}), true,
       TVariant::Array(TVarType::LongWord, {TVariant::LongWord(4294967295u)})},
      {"PT_MV_R4 as singles", Scalars(Mv(PropType::R4), {Bits(0.5f)}), false,
       TVariant::Array(TVarType::Single, {TVariant::Single(0.5f)})},
      {"PT_MV_DOUBLE", Scalars(Mv(PropType::Double), {Bits(0.1)}), false,
       TVariant::Array(TVarType::Double, {TVariant::Double(0.1)})},
      {"PT_MV_CURRENCY", Scalars(Mv(PropType::Currency), {10000}), false,
       TVariant::Array(TVarType::Int64, {TVariant::Int64(10000)})},
      {"PT_MV_APPTIME", Scalars(Mv(PropType::AppTime), {Bits(1.5)}), false,
       TVariant::Array(TVarType::Double, {TVariant::Double(1.5)})},
      {"PT_MV_I8", Scalars(Mv(PropType::I8), {~0ull}), false,
       TVariant::Array(TVarType::Int64, {TVariant::Int64(-1)})},
      {"PT_MV_STRING8", Blobs(Mv(PropType::String8), {{'a'}, {}}), false, Strings({L"a", L""})},
      {"PT_MV_UNICODE", Texts(Mv(PropType::Unicode), {L"x", L"y"}), false, Strings({L"x", L"y"})},
      {"PT_MV_SYSTIME", Scalars(Mv(PropType::SysTime), {kMarch1Noon}), false,
       TVariant::Array(TVarType::Date, {TVariant::Date(kMarch1OnePm)})},
      {"PT_MV_CLSID", Blobs(Mv(PropType::Clsid), {kGuid}), false, Strings({kGuidText})},
      {"PT_MV_BINARY", Blobs(Mv(PropType::Binary), {{0x0A, 0xFF}, {}}), false, Strings({L"0AFF", L""})},
      {"PT_MV_LONG count 0", Scalars(Mv(PropType::Long), {}), false, TVariant::Array(TVarType::Integer, {})},
      {"PT_MV_SYSTIME count 0", Scalars(Mv(PropType::SysTime), {}), false, TVariant::Array(TVarType::Date, {})},
      {"PT_MV_BINARY count 0", Blobs(Mv(PropType::Binary), {}), false, Strings({})},
      {"PT_MV_UNICODE count 0", Texts(Mv(PropType::Unicode), {}), false, Strings({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // SCOPED_TRACE attaches the case name to any mismatch, so a failure in this loop names the
    // type that converted wrongly.
    EXPECT_EQ(PropValueToVariant(c.Value, c.Unsigned), c.Expected);
  }
}

TEST_F(MapiUtils, PropertyValuesThatCannotBeConverted) {
  struct Case {
    const char* Name;
    std::uint32_t Tag;
    const wchar_t* Message;
  };
  // A PT_ERROR value reports its error code in hex, taken from the FScalar passed below. Every
  // other case names the whole tag in hex. PT_MV_BOOLEAN is rejected even though a single
  // PT_BOOLEAN converts.
  const Case cases[] = {
      {"PT_ERROR", MakePropTag(PropType::Error, kPrDisplayNameId),
       L"Internal Error: Error reading property PT_ERROR (8004010F)."},
      {"PT_UNSPECIFIED", 0x30010000, L"Internal Error: Unexpected type in PROP TAG: 0x30010000"},
      {"an unknown type", 0x3001FFFF, L"Internal Error: Unexpected type in PROP TAG: 0x3001FFFF"},
      {"PT_MV_ERROR", 0x3001100A, L"Internal Error: Unexpected type in PROP TAG: 0x3001100A"},
      {"PT_MV_BOOLEAN", 0x3001100B, L"Internal Error: Unexpected type in PROP TAG: 0x3001100B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      // Every case passes the same FScalar, but only the PT_ERROR message shows it.
      PropValueToVariant(Scalar(c.Tag, 0x8004010F), false);
      ADD_FAILURE() << "no exception";
    } catch (const EVemInternalError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST_F(MapiUtils, FinalizationUninitializesOnlyWhatWasInitialized) {
  // Finalising when MapiInitializeOnce never ran makes no MAPIUninitialize call and leaves nothing
  // live.
  FinalizeMapiHelperLibrary();
  EXPECT_EQ(mapi.UninitializeCalls, 0);
  EXPECT_EQ(mapi.LiveObjects(), 0);

  InitializeMapiHelperLibrary();
  // After one successful initialise, finalising uninitialises exactly once and releases every
  // object.
  MapiInitializeOnce();
  FinalizeMapiHelperLibrary();
  EXPECT_EQ(mapi.UninitializeCalls, 1);
  EXPECT_EQ(mapi.LiveObjects(), 0);

  // A new start forgets the MAPI thread: another thread may initialise now.
  InitializeMapiHelperLibrary();
  // After the restart, a different thread may initialise, and InitializeCalls reaches 2.
  EXPECT_FALSE(RaisedOnOtherThread([] { MapiInitializeOnce(); }));
  EXPECT_EQ(mapi.InitializeCalls, 2);
}

}  // namespace
}  // namespace ostrevin
