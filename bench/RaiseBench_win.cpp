// RaiseBench_win.cpp - what the stack record costs each raise: silent aborts raised and caught with and without it.
//
//   ostrevin_raise_bench.exe [--repeats N]
//
// Raises and catches 10,000 silent aborts (EAbort) from 24 calls deep, once
// with the raise monitor watching (every raise captures its stack) and once
// without, in turns, and prints the medians of N rounds (5 by default). The
// event-log budget is used up first, as it is after the first 50 raises of a
// run. Then the parts: one raw stack capture at that depth, and the deferred
// symbol lookup (rendering one recorded trace, which locates every frame).
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "errors/StackInfo.h"
#include "platform/Ports.h"
#include "platform/StackWalker.h"
#include "platform/WinApi_win.h"
#include "platform/Win32Platform.h"

namespace {

using namespace ostrevin;

constexpr int kRaises = 10'000;
constexpr int kDepth = 24;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Keeps the calls from being folded into one frame.
volatile int gSink = 0;

[[gnu::noinline]] void RaiseFrom(int depth) {
  if (depth == 0) throw EAbort();
  RaiseFrom(depth - 1);
  gSink = gSink + 1;
}

[[gnu::noinline]] std::vector<std::uintptr_t> CaptureFrom(int depth) {
  if (depth == 0) return Current<StackWalker>().CaptureStack(true, 0, 0);
  std::vector<std::uintptr_t> frames = CaptureFrom(depth - 1);
  gSink = gSink + 1;
  return frames;
}

// Seconds for kRaises raises.
double RaiseRound() {
  const double start = Seconds();
  for (int i = 0; i < kRaises; ++i) {
    try {
      RaiseFrom(kDepth);
    } catch (const EAbort&) {
    }
  }
  return Seconds() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int repeats = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--repeats") == 0) repeats = std::max(1, _wtoi(argv[i + 1]));

  Win32Platform platform;
  SetRemainingEventLogEntries(0);

  std::vector<double> bare, recorded;
  for (int round = 0; round < repeats; ++round) {
    bare.push_back(RaiseRound());
    InitializeVemTrxStackInfo();
    recorded.push_back(RaiseRound());
    FinalizeVemTrxStackInfo();
  }

  std::vector<double> captures;
  std::size_t frames = 0;
  for (int round = 0; round < repeats; ++round) {
    const double start = Seconds();
    for (int i = 0; i < kRaises; ++i) frames = CaptureFrom(kDepth).size();
    captures.push_back(Seconds() - start);
  }

  InitializeVemTrxStackInfo();
  std::wstring trace;
  std::vector<double> renders;
  try {
    RaiseFrom(kDepth);
  } catch (const EAbort& e) {
    for (int round = 0; round < repeats; ++round) {
      const double start = Seconds();
      trace = e.StackTrace();
      renders.push_back(Seconds() - start);
    }
  }
  FinalizeVemTrxStackInfo();

  const double bareRaise = Median(bare) / kRaises * 1e6;
  const double recordedRaise = Median(recorded) / kRaises * 1e6;
  std::printf("raises of EAbort from %d calls deep, %d per round, median of %d rounds\n", kDepth, kRaises, repeats);
  std::printf("| figure | value |\n|---|---|\n");
  std::printf("| bare raise and catch | %.2f us |\n", bareRaise);
  std::printf("| with the stack record | %.2f us |\n", recordedRaise);
  std::printf("| ratio record / bare | %.2f |\n", recordedRaise / bareRaise);
  std::printf("| cost of the record per raise | %.2f us |\n", recordedRaise - bareRaise);
  std::printf("| one raw capture (%zu frames) | %.2f us |\n", frames, Median(captures) / kRaises * 1e6);
  std::printf("| rendering one trace (symbol lookup of every frame) | %.1f us |\n", Median(renders) * 1e6);
  return 0;
}
