// ProductStartUp.h - the program's own start-up step: its texts, its window message, the date-entry order check (part of VemKartoUtils).
#pragma once

namespace ostrevin {

inline constexpr const wchar_t* kProductInternetNotAllowedMsg =
    L"VemKarto's connection to Internet is currently disabled.\r\nYou may change this under Tools | Options...";
inline constexpr const wchar_t* kFindSyncDataHandlerMessage = L"VemKarto.FindSyncDataHandlerWnd";

// Puts the program's internet-disabled message in place, registers its
// window message, and checks that the date-entry order resource (the order
// in which dates are typed, "MDY") is three
// letters, "M", "D" and "Y". A failure is shown in a message box captioned
// "Error" and then ends the start-up with a silent EAbort.
void InitializeVemKartoUtils();

}  // namespace ostrevin
