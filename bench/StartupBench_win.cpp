// StartupBench_win.cpp - how fast two builds of ostrevin.exe start: from process creation to the main window shown.
//
//   ostrevin_startup_bench.exe FIRST_EXE SECOND_EXE [--repeats N]
//
// Starts each program N times (9 by default), the two in turns, and times
// each start from CreateProcess until a visible top-level window of class
// TForm1 belongs to the new process (looked for every millisecond); then
// closes that window and waits for the process to end before the next
// start. Prints the median of each and the ratio second / first.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/WinApi_win.h"

namespace {

constexpr int kDefaultRepeats = 9;
constexpr DWORD kShowTimeoutMilliseconds = 60'000;
constexpr DWORD kExitTimeoutMilliseconds = 30'000;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct WindowSearch {
  DWORD ProcessId;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchMainWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (owner == search->ProcessId && IsWindowVisible(window) && std::wcscmp(className, L"TForm1") == 0) {
    search->Found = window;
    return FALSE;
  }
  return TRUE;
}

// Seconds from the start of `program` until its main window shows; a
// negative number when it did not start, show or end in time.
double TimeOneStart(const std::wstring& program) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double start = Seconds();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  WindowSearch search{process.dwProcessId};
  double shown = -1;
  while (Seconds() - start < kShowTimeoutMilliseconds / 1000.0) {
    EnumWindows(MatchMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.Found != nullptr) {
      shown = Seconds() - start;
      break;
    }
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  if (search.Found != nullptr) PostMessageW(search.Found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, kExitTimeoutMilliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    shown = -1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: ostrevin_startup_bench FIRST_EXE SECOND_EXE [--repeats N]\n");
    return 1;
  }
  const std::wstring programs[2] = {argv[1], argv[2]};
  int repeats = kDefaultRepeats;
  if (argc >= 5 && std::wstring(argv[3]) == L"--repeats") repeats = std::max(1, _wtoi(argv[4]));

  // One start of each first, not counted: it brings the files into the
  // cache and the Wine session up.
  for (const std::wstring& program : programs)
    if (TimeOneStart(program) < 0) {
      std::fwprintf(stderr, L"%ls did not start, show its window and end\n", program.c_str());
      return 2;
    }
  std::vector<double> times[2];
  for (int round = 0; round < repeats; ++round)
    for (int which = 0; which < 2; ++which) {
      const double time = TimeOneStart(programs[which]);
      if (time < 0) {
        std::fwprintf(stderr, L"%ls did not start, show its window and end\n", programs[which].c_str());
        return 2;
      }
      times[which].push_back(time);
    }
  const double first = Median(times[0]), second = Median(times[1]);
  std::wprintf(L"start to window shown, median of %d\n", repeats);
  std::wprintf(L"  first   %8.1f ms  %ls\n", first * 1000, programs[0].c_str());
  std::wprintf(L"  second  %8.1f ms  %ls\n", second * 1000, programs[1].c_str());
  std::wprintf(L"  second / first  %.2f\n", second / first);
  return 0;
}
