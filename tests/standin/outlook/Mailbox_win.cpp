// Mailbox_win.cpp - reading mailbox.txt: lines into tokens, tokens into the mailbox.
//
// A line is decoded from UTF-8 as a whole, then split into tokens: words
// (runs of non-blank characters) and quoted texts with backslash escapes.
// "#" outside a quoted text starts a comment.
#include "standin/outlook/Mailbox_win.h"

#include <cerrno>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace ostrevin::standin {

namespace {

// Converts in two passes: the first call, with no buffer, returns the byte count, and the second
// fills a string of exactly that size. An empty input or a failed conversion makes the count 0, so
// the result is an empty string and the second call is skipped.
std::string Utf8Of(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

// One token of a line. Quoted separates a quoted text from a bare word, so Number refuses a quoted
// "123" and LoadMailbox refuses a quoted first token as a statement word.
struct TToken {
  std::wstring Text;
  bool Quoted = false;
};

// Keeps the file name and line number only to prefix each error it raises, which is why
// LoadMailbox makes a new reader for every line.
class TLineReader {
 public:
  TLineReader(std::wstring file, int line) : FFile(std::move(file)), FLine(line) {}

  // The message has the form FILE:LINE: reason, and TMailboxError carries it to the caller of
  // LoadMailbox.
  [[noreturn]] void Fail(const std::wstring& reason) const {
    throw TMailboxError(FFile + L":" + std::to_wstring(FLine) + L": " + reason);
  }

  // Blanks are skipped, including the carriage return that getline leaves at the end of CRLF
  // lines. "#" ends the line only where a token would begin, so a#b is one word. A quote starts a
  // quoted text, and QuotedText leaves i just past the closing quote. Any other character starts a
  // word that runs to the next blank, so ab"c is one bare word. Example: folder contacts "My
  // Contacts" # x gives folder, contacts and the quoted My Contacts.
  std::vector<TToken> Tokenize(const std::wstring& line) const {
    std::vector<TToken> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
      const wchar_t c = line[i];
      if (c == L' ' || c == L'\t' || c == L'\r') {
        ++i;
      } else if (c == L'#') {
        break;
      } else if (c == L'"') {
        tokens.push_back({QuotedText(line, i), true});
      } else {
        const std::size_t start = i;
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t' && line[i] != L'\r') ++i;
        tokens.push_back({line.substr(start, i - start), false});
      }
    }
    return tokens;
  }

  // A number: decimal, or hexadecimal after "0x"; HRESULTs such as
  // 0x80070005 are taken as their 32-bit pattern.
  std::int64_t Number(const TToken& token, std::int64_t minimum, std::int64_t maximum) const {
    const std::wstring& text = token.Text;
    wchar_t* end = nullptr;
    // errno is cleared because wcstoll and wcstoull report overflow only by setting ERANGE.
    errno = 0;
    // A text of exactly "0x" is too short to count as hexadecimal. It takes the decimal path and
    // fails at the "x".
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    // Hexadecimal is read as unsigned and then cast, so a full 32-bit pattern such as 0x80070005
    // arrives as 2147942405, and the range check applies to that value.
    const std::int64_t value = hex ? static_cast<std::int64_t>(std::wcstoull(text.c_str() + 2, &end, 16))
                                   : std::wcstoll(text.c_str(), &end, 10);
    // Refuses a quoted token, empty text, overflow, trailing characters (for example "12ms") and
    // any value outside minimum..maximum, all with the same message.
    if (token.Quoted || text.empty() || errno != 0 || end == nullptr || *end != L'\0' || value < minimum ||
        value > maximum)
      Fail(L"\"" + text + L"\" is not a number from " + std::to_wstring(minimum) + L" to " + std::to_wstring(maximum));
    return value;
  }

  HRESULT Failure(const TToken& token) const {
    // The range -2^31..2^32-1 accepts both spellings of one code. "0x80070005" and "-2147024891"
    // both become the 32-bit pattern 0x80070005 after the cast.
    const auto value = static_cast<std::uint32_t>(Number(token, -0x80000000LL, 0xFFFFFFFFLL));
    // A code with the top bit clear, such as 5 or 0 (S_OK), is not a failure HRESULT, so it is
    // refused.
    if ((value & 0x80000000u) == 0) Fail(L"\"" + token.Text + L"\" is not a failure code (its top bit is clear)");
    return static_cast<HRESULT>(value);
  }

 private:
  // On entry i is at the opening quote. On return i is just past the closing quote, which is where
  // Tokenize resumes. Example: "a\"b" yields a"b.
  std::wstring QuotedText(const std::wstring& line, std::size_t& i) const {
    std::wstring text;
    for (++i; i < line.size(); ++i) {
      const wchar_t c = line[i];
      if (c == L'"') {
        ++i;
        return text;
      }
      if (c != L'\\') {
        text += c;
        continue;
      }
      // A backslash as the last character of the line ends the loop, and the text is then reported
      // as not closed.
      if (++i >= line.size()) break;
      switch (line[i]) {
        case L'\\': text += L'\\'; break;
        case L'"': text += L'"'; break;
        case L'n': text += L'\n'; break;
        case L'r': text += L'\r'; break;
        case L't': text += L'\t'; break;
        case L'u': {
          // Exactly four hexadecimal digits: one UTF-16 unit, so that even
          // an unpaired surrogate can be written.
          const std::wstring digits = line.substr(i + 1, 4);
          wchar_t* end = nullptr;
          const unsigned long unit = std::wcstoul(digits.c_str(), &end, 16);
          if (digits.size() != 4 || end == nullptr || *end != L'\0') Fail(L"\\u needs four hexadecimal digits");
          text += static_cast<wchar_t>(unit);
          // Skips the four digits. The loop's ++i then steps past the last of them.
          i += 4;
          break;
        }
        default:
          Fail(std::wstring(L"unknown escape \\") + line[i]);
      }
    }
    // Reached when the line ends without a closing quote.
    Fail(L"a quoted text is not closed");
  }

  std::wstring FFile;
  int FLine;
};

// An empty line returns early because MultiByteToWideChar returns 0 for zero bytes, which would
// otherwise look like the failure case. With MB_ERR_INVALID_CHARS, any invalid UTF-8 sequence
// makes the sizing call return 0.
std::wstring Utf8Line(const std::string& bytes, const TLineReader& reader) {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, 0);
  if (size <= 0) reader.Fail(L"the line is not valid UTF-8");
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

// Binary mode keeps bytes unchanged, for both mailbox.txt and attachment content. The result is
// nullopt only when the file cannot be opened.
std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The folder at the path given innermost first ("Contacts" "Mailbox"),
// made where it is not there yet; folders with the same names along the
// same path are one folder.
int FolderOfPath(TMailbox& mailbox, const std::vector<TToken>& tokens, std::size_t first) {
  int parent = -1;
  // The test i-- > first counts down without unsigned wraparound. It walks from the last
  // (outermost) token inward, so each parent exists before its child is looked up. Example:
  // "Contacts" "Mailbox" in an empty mailbox creates Mailbox at 0 (parent -1), then Contacts at 1
  // (parent 0), and returns 1.
  for (std::size_t i = tokens.size(); i-- > first;) {
    int found = -1;
    for (std::size_t f = 0; f < mailbox.Folders.size(); ++f)
      if (mailbox.Folders[f].Parent == parent && mailbox.Folders[f].Name == tokens[i].Text) found = static_cast<int>(f);
    if (found < 0) {
      mailbox.Folders.push_back({tokens[i].Text, parent});
      found = static_cast<int>(mailbox.Folders.size() - 1);
    }
    parent = found;
  }
  return parent;
}

// The text of the selection line and its "FILE:LINE: " prefix, kept until every item has been
// read.
struct TPendingSelection {
  std::wstring Text;
  std::wstring Place;
};

}  // namespace

// std::runtime_error receives the UTF-8 form for what(), and the wide message is kept unchanged
// for Message().
TMailboxError::TMailboxError(const std::wstring& message)
    : std::runtime_error(Utf8Of(message)), FMessage(message) {}

// Each comma-separated part is trimmed of spaces and must be a whole decimal number in
// 1..itemCount. It is stored minus one, and order and repeats are kept: " 3, 1,3" gives {2, 0, 2}.
// An empty text has no parts and gives the empty selection. With itemCount 0, every number is
// refused.
std::vector<std::size_t> ParseSelection(const std::wstring& text, std::size_t itemCount) {
  std::vector<std::size_t> selection;
  std::wstringstream parts(text);
  std::wstring part;
  bool any = false;
  while (std::getline(parts, part, L',')) {
    any = true;
    const std::size_t start = part.find_first_not_of(L' ');
    const std::size_t end = part.find_last_not_of(L' ');
    const std::wstring number = start == std::wstring::npos ? L"" : part.substr(start, end - start + 1);
    wchar_t* stop = nullptr;
    // wcstoul turns "-1" into a very large value, so the range check refuses it.
    const unsigned long value = number.empty() ? 0 : std::wcstoul(number.c_str(), &stop, 10);
    if (number.empty() || stop == nullptr || *stop != L'\0' || value < 1 || value > itemCount)
      throw TMailboxError(L"\"" + text + L"\" is not a list of item numbers from 1 to " + std::to_wstring(itemCount));
    selection.push_back(value - 1);
  }
  if (!any && text.find_first_not_of(L' ') != std::wstring::npos)
    throw TMailboxError(L"\"" + text + L"\" is not a list of item numbers");
  return selection;
}

// Writes each index plus one, joined by commas without spaces. An empty selection gives "".
std::wstring FormatSelection(const std::vector<std::size_t>& selection) {
  std::wstring text;
  for (const std::size_t index : selection) {
    if (!text.empty()) text += L',';
    text += std::to_wstring(index + 1);
  }
  return text;
}

// Reads the whole file into memory first, then parses it line by line. Items and attachments are
// appended in file order, and the first error stops the load.
TMailbox LoadMailbox(const std::wstring& folder) {
  std::wstring base = folder;
  // An empty folder leaves base empty, so mailbox.txt and content paths are opened relative to the
  // current directory.
  if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
  const std::wstring fileName = base + L"mailbox.txt";
  const std::optional<std::string> content = ReadFileBytes(fileName);
  if (!content) throw TMailboxError(fileName + L": cannot be read");

  TMailbox mailbox;
  std::optional<TPendingSelection> selection;
  std::istringstream lines(*content);
  std::string bytes;
  int lineNumber = 0;
  while (std::getline(lines, bytes)) {
    ++lineNumber;
    const TLineReader reader(fileName, lineNumber);
    if (lineNumber == 1 && bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const std::vector<TToken> tokens = reader.Tokenize(Utf8Line(bytes, reader));
    // Blank lines and lines that hold only a comment are skipped.
    if (tokens.empty()) continue;
    const std::wstring& statement = tokens[0].Text;
    const std::size_t arguments = tokens.size() - 1;
    // Counts only the arguments after the statement word. The message reads, for example,
    // "version" takes 1 arguments, or "selection" takes 0 to 1 arguments.
    auto expect = [&](std::size_t minimum, std::size_t maximum) {
      if (arguments < minimum || arguments > maximum)
        reader.Fail(L"\"" + statement + L"\" takes " +
                    (minimum == maximum ? std::to_wstring(minimum)
                                        : std::to_wstring(minimum) + L" to " + std::to_wstring(maximum)) +
                    L" arguments");
    };
    if (tokens[0].Quoted) reader.Fail(L"a line begins with a statement word, not a quoted text");

    if (statement == L"mail" || statement == L"appointment" || statement == L"contact" ||
        statement == L"meeting-request") {
      expect(1, 1);
      TItemData item;
      item.Kind = statement == L"mail"          ? TItemKind::Mail
                  : statement == L"appointment" ? TItemKind::Appointment
                  : statement == L"contact"     ? TItemKind::Contact
                                                : TItemKind::MeetingRequest;
      item.Subject = tokens[1].Text;
      mailbox.Items.push_back(std::move(item));
    } else if (statement == L"attachment") {
      if (mailbox.Items.empty()) reader.Fail(L"an attachment needs an item line before it");
      // NAME, the source word and its value come first. A fourth argument is the lone save-crashes
      // flag, and a fifth makes save-fails CODE.
      if (arguments < 3 || arguments > 5)
        reader.Fail(L"attachment NAME (file PATH | text TEXT | size N) [save-fails CODE | save-crashes]");
      TAttachmentData attachment;
      attachment.FileName = tokens[1].Text;
      const std::wstring& source = tokens[2].Text;
      if (source == L"file") {
        // The content file is relative to the fixture folder. Slashes in the whole path become
        // backslashes, so fixtures may write a/b.txt.
        std::wstring path = base + tokens[3].Text;
        for (wchar_t& c : path)
          if (c == L'/') c = L'\\';
        const std::optional<std::string> bytesOfFile = ReadFileBytes(path);
        if (!bytesOfFile) reader.Fail(L"the content file \"" + path + L"\" cannot be read");
        attachment.Bytes = *bytesOfFile;
      } else if (source == L"text") {
        attachment.Bytes = Utf8Of(tokens[3].Text);
      } else if (source == L"size") {
        attachment.UsesPattern = true;
        // Up to 0x7FFFFFFFFFFF bytes. No content is stored; WriteAttachment generates the pattern
        // when it saves.
        attachment.PatternSize = static_cast<std::uint64_t>(reader.Number(tokens[3], 0, 0x7FFFFFFFFFFFLL));
      } else {
        reader.Fail(L"the content of an attachment is \"file\", \"text\" or \"size\", not \"" + source + L"\"");
      }
      if (arguments == 4) {
        if (tokens[4].Text != L"save-crashes") reader.Fail(L"expected \"save-crashes\", not \"" + tokens[4].Text + L"\"");
        attachment.SaveCrashes = true;
      } else if (arguments == 5) {
        if (tokens[4].Text != L"save-fails") reader.Fail(L"expected \"save-fails\", not \"" + tokens[4].Text + L"\"");
        attachment.SaveFailure = reader.Failure(tokens[5]);
      }
      // The attachment belongs to the most recent item line above it.
      mailbox.Items.back().Attachments.push_back(std::move(attachment));
    } else if (statement == L"folder") {
      if (arguments < 2) reader.Fail(L"folder KIND NAME [PARENT...]");
      LONG kind = 0;
      if (tokens[1].Text == L"contacts") {
        kind = kFolderContacts;
      } else if (tokens[1].Text == L"tasks") {
        kind = kFolderTasks;
      } else if (tokens[1].Text == L"calendar") {
        kind = kFolderCalendar;
      } else {
        // Any other kind must be a number in 0..0x7FFFFFFF. A later folder line for the same kind
        // replaces the earlier one.
        kind = static_cast<LONG>(reader.Number(tokens[1], 0, 0x7FFFFFFF));
      }
      mailbox.DefaultFolders[kind] = FolderOfPath(mailbox, tokens, 2);
    } else if (statement == L"pick-folder") {
      if (arguments < 1) reader.Fail(L"pick-folder NAME [PARENT...]");
      // A later pick-folder line replaces the earlier one. Folders named only here are still added
      // to Folders.
      mailbox.PickedFolder = FolderOfPath(mailbox, tokens, 1);
    } else if (statement == L"selection") {
      expect(0, 1);
      // Only the last selection line counts. With no argument the text is empty, which parses to
      // the empty selection. The place is recorded now so that an error found later still points
      // to this line.
      selection = TPendingSelection{arguments == 0 ? L"" : tokens[1].Text,
                                    fileName + L":" + std::to_wstring(lineNumber) + L": "};
    } else if (statement == L"selection-delay") {
      expect(1, 1);
      // At most 600000 ms, which is ten minutes.
      mailbox.SelectionDelay = static_cast<DWORD>(reader.Number(tokens[1], 0, 600000));
    } else if (statement == L"logon-fails") {
      expect(1, 1);
      mailbox.LogonFailure = reader.Failure(tokens[1]);
    } else if (statement == L"no-explorer") {
      expect(0, 0);
      mailbox.NoExplorer = true;
    } else if (statement == L"window") {
      expect(1, 1);
      if (tokens[1].Text != L"hidden" && tokens[1].Text != L"shown") reader.Fail(L"window hidden | shown");
      mailbox.WindowHidden = tokens[1].Text == L"hidden";
    } else if (statement == L"version") {
      expect(1, 1);
      mailbox.Version = tokens[1].Text;
    } else if (statement == L"profile") {
      expect(1, 1);
      mailbox.Profile = tokens[1].Text;
    } else {
      reader.Fail(L"unknown statement \"" + statement + L"\"");
    }
  }

  // Items may come after the selection line, so it is checked at the end.
  if (selection) {
    // ParseSelection's message carries no place, so it is thrown again with the recorded
    // "FILE:LINE: " in front.
    try {
      mailbox.Selection = ParseSelection(selection->Text, mailbox.Items.size());
    } catch (const TMailboxError& error) {
      throw TMailboxError(selection->Place + error.Message());
    }
  }
  return mailbox;
}

}  // namespace ostrevin::standin
