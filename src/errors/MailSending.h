// MailSending.h - one e-mail with an optional attachment, through the user's mail program (part of VemLXMapiUtils).
//
//   SendMail(L"Ostrevin Issue: ...", body, L"C:\\...\\Error Details.txt",
//            L"", L"", L"Ostrevin Support", L"", false);
//
// On Windows (and under Wine) Simple MAPI hands it to the mail client's
// compose window; under Wine on a Mac host the Mac's Mail makes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ostrevin {

// Sends or prepares the message. Simple MAPI is used when Shift is down,
// or SendWithoutDialog is set, or the host is no Mac, or the Wine
// work-arounds are off; otherwise SendMailViaAppleMail makes the message.
//
// Empty texts are left out: no originator without FromAddress (FromName
// alone does nothing), no recipients without ToAddresses (ToNames is then
// ignored; with addresses it is the name of entries that have none), no
// file without AttachmentPath. SendWithoutDialog sends without the compose
// window (flags MAPI_LOGON_UI only).
//
// A missing MAPI32.DLL or entry point raises Exception (see SimpleMapi.h);
// the user's cancel (result 1) raises the silent abort EAbort; any other
// failing result raises Exception with MapiErrorText.
void SendMail(const std::wstring& Subject, const std::wstring& Body, const std::wstring& AttachmentPath,
              const std::wstring& FromName, const std::wstring& FromAddress, const std::wstring& ToNames,
              const std::wstring& ToAddresses, bool SendWithoutDialog);

// The message for a failed MAPISendMail result: the results Simple MAPI
// documents (1, 2, 3, 5, 9 to 12, 14, 15, 18, 21, 25) have their own texts,
// any other "MAPISendMail resulted in an error (<n>).". 0 is no failure: it
// raises EAssertionFailed.
std::wstring MapiErrorText(std::uint32_t result);

// The Mac host's way: Mail makes the message visibly and the user sends it.
// An attachment is copied first into a new temporary folder (which stays
// after the run, as Mail may still read it) and the body gains two line
// breaks and a space after which Mail places it. The sender arguments are
// not used. Raises the copy's error, or EAppleScriptError when one of the
// two scripts prints anything.
void SendMailViaAppleMail(const std::wstring& Subject, const std::wstring& Body, const std::wstring& AttachmentPath,
                          const std::wstring& FromName, const std::wstring& FromAddress,
                          const std::wstring& ToNames, const std::wstring& ToAddresses);

// How SendMailViaAppleMail waits (2000 ms) for Mail to open the new
// message before it switches it to plain text; the default sleeps. The
// tests replace it; an empty function restores the default.
void SetAppleMailPause(std::function<void(std::uint32_t milliseconds)> pause);

}  // namespace ostrevin
