// Reading the sectioned case files shared by the script runner and the
// terminal driver, and showing bytes readably in their reports.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cases {

// A malformed case file: reported as a failure of the case, never ignored.
class CaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Section {
  std::string kind;     // the word after "==="
  std::string arg;      // e.g. the path of a file section; may be empty
  std::string content;  // flags already applied
  int line = 0;         // line of the header, for messages
  std::string host;     // the one host the section is for, or empty for every host
  bool writtenOnOneLine = true;  // as written, before escapes: one line at most
};

inline std::string atLine(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// C escapes \r \n \t \e \\ \xHH. Anything else is a typo in the case (a
// DOS path written without doubling its backslashes, say), so it is refused.
inline std::string unescape(const std::string& text, int line) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') ++line;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= text.size()) throw CaseError(atLine(line, "backslash at end of section"));
    char e = text[++i];
    switch (e) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'e': out += '\x1b'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw CaseError(atLine(line, "\\x needs two hex digits"));
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        throw CaseError(atLine(line, std::string("unknown escape \\") + e +
                                         " (write \\\\ for a backslash)"));
    }
  }
  return out;
}

inline std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

struct Header {
  std::string kind, arg, host;
  bool escaped = false, noNewline = false;
};

// The hosts a build can be for: a case or a section may be for one alone.
inline bool isHostName(const std::string& name) { return name == "posix" || name == "win32"; }

// "=== kind [arg] [flag,flag]"
inline Header parseHeader(const std::string& line, int number) {
  Header header;
  std::string rest = trim(line.substr(3));
  if (!rest.empty() && rest.back() == ']') {
    size_t open = rest.rfind('[');
    if (open == std::string::npos) throw CaseError(atLine(number, "']' without '['"));
    std::stringstream flags(rest.substr(open + 1, rest.size() - open - 2));
    for (std::string flag; std::getline(flags, flag, ',');) {
      flag = trim(flag);
      if (flag == "escaped") header.escaped = true;
      else if (flag == "no-newline") header.noNewline = true;
      else if (isHostName(flag) && header.host.empty()) header.host = flag;
      else throw CaseError(atLine(number, "unknown flag '" + flag + "'"));
    }
    rest = trim(rest.substr(0, open));
  }
  size_t space = rest.find_first_of(" \t");
  header.kind = rest.substr(0, space);
  if (space != std::string::npos) header.arg = trim(rest.substr(space));
  if (header.kind.empty()) throw CaseError(atLine(number, "section without a kind"));
  return header;
}

inline Section finishSection(const Header& header, std::string raw, int line) {
  if (header.noNewline && !raw.empty() && raw.back() == '\n') raw.pop_back();
  Section section;
  section.kind = header.kind;
  section.arg = header.arg;
  section.host = header.host;
  section.line = line;
  section.content = header.escaped ? unescape(raw, line + 1) : raw;
  const size_t feed = raw.find('\n');
  section.writtenOnOneLine = feed == std::string::npos || feed + 1 == raw.size();
  return section;
}

inline bool isHeader(const std::string& line) {
  return line == "===" || line == "===\n" || line.compare(0, 4, "=== ") == 0;
}

inline std::vector<Section> parseText(const std::string& text) {
  std::vector<Section> sections;
  Header header;
  std::string raw;
  int headerLine = 0, number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    pos = end;
    ++number;
    if (isHeader(line)) {
      if (headerLine) sections.push_back(finishSection(header, raw, headerLine));
      std::string bare = line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
      header = parseHeader(bare, number);
      headerLine = number;
      raw.clear();
    } else if (headerLine) {
      raw += line;
    }
  }
  if (headerLine) sections.push_back(finishSection(header, raw, headerLine));
  return sections;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CaseError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<Section> parseCaseFile(const std::string& path) {
  return parseText(readFile(path));
}

// The one-line content of a section such as "=== exit" or "=== size",
// without its line feed; the escapes of an escaped one (args) may put
// line feeds in it.
inline std::string singleLine(const Section& section) {
  std::string text = section.content;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!section.writtenOnOneLine)
    throw CaseError(atLine(section.line, "'" + section.kind + "' takes one line"));
  return text;
}

inline int parseInt(const std::string& text, int line) {
  std::string digits = trim(text);
  try {
    size_t used = 0;
    int value = std::stoi(digits, &used);
    if (used == digits.size()) return value;
  } catch (const std::exception&) {
  }
  throw CaseError(atLine(line, "not a number: '" + digits + "'"));
}

// Words as /bin/sh splits them: blanks separate, 'single' quotes are literal,
// "double" quotes honour \" \\ \$ \`, a backslash outside quotes takes the
// next character literally.
inline std::vector<std::string> splitShellWords(const std::string& line, int number) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (++i >= line.size()) throw CaseError(atLine(number, "backslash at end of args"));
      word += line[i];
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) throw CaseError(atLine(number, "unterminated ' in args"));
      word += line.substr(i + 1, close - i - 1);
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) throw CaseError(atLine(number, "unterminated \" in args"));
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string("\"\\$`").find(line[i + 1]) != std::string::npos)
          ++i;
        word += line[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The sections of a case as a build for `host` runs it: those for another
// host are left out, and so is the "hosts" section, which names the hosts
// the whole case is for (words on one line; absent: every host). Returns
// false when the case is not for `host`.
inline bool selectForHost(std::vector<Section>& sections, const std::string& host) {
  std::vector<Section> kept;
  bool forHost = true;
  for (Section& section : sections) {
    if (!section.host.empty() && section.host != host) continue;
    if (section.kind != "hosts") {
      kept.push_back(section);
      continue;
    }
    bool named = false;
    for (const std::string& word : splitShellWords(section.content, section.line)) {
      if (!isHostName(word)) throw CaseError(atLine(section.line, "no host '" + word + "' (posix, win32)"));
      named = named || word == host;
    }
    forHost = forHost && named;
  }
  sections = kept;
  return forHost;
}

// Non-printable bytes as \r \t \e \xHH and the backslash doubled, so that
// a shown text has one reading.
inline std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == 0x1b) out += "\\e";
    else if (c == '\n') out += "\\n";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline std::string quoteWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "'" : " '") + visible(word) + "'";
  return out;
}

}  // namespace cases
