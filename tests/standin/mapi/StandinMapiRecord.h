// StandinMapiRecord.h - reads the stand-in MAPI provider's record file, for the tests.
//
//   const std::vector<TMapiRecordBlock> blocks = ParseMapiRecord(fileText);
//   const TMapiRecordBlock* mail = LastMapiRecordBlock(blocks, "MAPISendMailW");
//   mail->Value("Subject");                          // UTF-8, escapes undone
//   std::string bytes = mail->Bytes("File1.Bytes");   // the attachment as sent
//
// Portable: no platform header, so a native tool can read a record too.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin::standin {

// One block of the record file: "[Name]" and its "Key=Value" lines, the
// values with their %XX escapes undone.
struct TMapiRecordBlock {
  std::string Name;
  std::map<std::string, std::string> Fields;

  bool Has(const std::string& key) const { return Fields.count(key) != 0; }
  // The value; "" when the key is missing (see Has).
  std::string Value(const std::string& key) const {
    const auto it = Fields.find(key);
    return it == Fields.end() ? std::string() : it->second;
  }
  // A value of hexadecimal digit pairs (File<n>.Bytes) as the bytes.
  std::string Bytes(const std::string& key) const {
    const std::string hex = Value(key);
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
  }
};

// A value with "%" and two hexadecimal digits turned back into that byte.
inline std::string UnescapeMapiRecordValue(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      value += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      value += text[i];
    }
  }
  return value;
}

// The blocks of a record file's text, in order.
inline std::vector<TMapiRecordBlock> ParseMapiRecord(std::string_view text) {
  std::vector<TMapiRecordBlock> blocks;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 2;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      blocks.push_back({UnescapeMapiRecordValue(line.substr(1, line.size() - 2)), {}});
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos && !blocks.empty()) {
      blocks.back().Fields[UnescapeMapiRecordValue(line.substr(0, equals))] =
          UnescapeMapiRecordValue(line.substr(equals + 1));
    }
  }
  return blocks;
}

// The last block of that name; null when there is none.
inline const TMapiRecordBlock* LastMapiRecordBlock(const std::vector<TMapiRecordBlock>& blocks,
                                                   std::string_view name) {
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->Name == name) return &*it;
  return nullptr;
}

}  // namespace ostrevin::standin
