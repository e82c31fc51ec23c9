// OutlookIds_win.h - Outlook's class and interface identifiers (part of the platform ports).
//
// The identifiers Outlook registers, the same for every version and
// bitness, so that no Outlook header or type library is needed. The
// adapter asks for the application class when the ProgID is not
// registered, queries objects for the mail item and folder dispinterfaces
// to tell them from other objects, and subscribes to the application
// events dispinterface; the stand-in Outlook registers and answers the
// same identifiers.
#pragma once

#include "platform/WinApi_win.h"

#include <oaidl.h>

namespace ostrevin {

// The ProgID that names the application class.
inline constexpr const wchar_t* kOutlookProgId = L"Outlook.Application";

// {0006F03A-0000-0000-C000-000000000046}: the Outlook.Application class.
inline constexpr CLSID kOutlookApplicationClsid = {0x0006F03A, 0x0000, 0x0000,
                                                   {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00063001-0000-0000-C000-000000000046}: the _Application dispinterface.
inline constexpr IID kApplicationIid = {0x00063001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00063006-0000-0000-C000-000000000046}: the MAPIFolder dispinterface.
inline constexpr IID kMapiFolderIid = {0x00063006, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00063034-0000-0000-C000-000000000046}: the MailItem dispinterface.
inline constexpr IID kMailItemIid = {0x00063034, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0006304E-0000-0000-C000-000000000046}: the ApplicationEvents dispinterface.
inline constexpr IID kApplicationEventsIid = {0x0006304E, 0x0000, 0x0000,
                                              {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The DISPID of ApplicationEvents' Quit.
inline constexpr DISPID kQuitDispId = 0xF007;

}  // namespace ostrevin
