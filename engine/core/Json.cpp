/*
 * Turns content text into a JSON tree plus a table from each value's address to the line it starts
 * on. The parser builds the tree and, alongside it, a flat list of start lines; once the tree sits
 * in its final place, a second walk pairs the two by position. The pairing holds only while both
 * visit values in the same order, so a change to how values are read must keep that order. Syntax
 * errors leave as ContentError with file and line.
 */
#include "engine/core/Json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace fw {

namespace {

// Recursive descent over the text. Values are recorded in the order they
// start; that is also the order of a pre-order walk of the finished tree,
// because ordered_json keeps keys in insertion order.
class Parser {
 public:
  // Both strings are held by reference, so they must outlive the parser.
  Parser(const std::string& text, const std::string& file) : s_(text), file_(file) {}

  Json parseRoot(std::vector<int>& lines) {
    lines_ = &lines;
    skipSpace();
    Json v = parseValue(0);
    skipSpace();
    if (pos_ < s_.size()) fail("unexpected text after the end of the document");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ContentError(file_ + ":" + std::to_string(line_) + ": " + what);
  }

  // Moves past blanks and comments and counts line breaks on the way, so line_ matches pos_
  // whenever a value or an error is recorded.
  void skipSpace() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        const int startLine = line_;
        // Both opening characters are passed first, so the star of the opening mark cannot also
        // serve as the star of the closing one.
        pos_ += 2;
        while (pos_ + 1 < s_.size() && !(s_[pos_] == '*' && s_[pos_ + 1] == '/')) {
          if (s_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ + 1 >= s_.size()) {
          // Reports the line where the comment opened, not the end of the text that the search ran
          // to.
          line_ = startLine;
          fail("unterminated comment");
        }
        pos_ += 2;
      } else {
        break;
      }
    }
  }

  Json parseValue(int depth) {
    // The root has depth 0, so 200 levels below it are accepted. The limit bounds the recursion
    // here and in assignLines.
    if (depth > 200) fail("nesting too deep");
    if (pos_ >= s_.size()) fail("unexpected end of file");
    // Recorded before the children are parsed, so a container's line comes ahead of theirs.
    lines_->push_back(line_);
    const char c = s_[pos_];
    if (c == '{') return parseObject(depth);
    if (c == '[') return parseArray(depth);
    if (c == '"') return Json(parseString());
    if (c == '-' || (c >= '0' && c <= '9')) return parseNumber();
    // compare stops at the end of the text, so a cut-off word such as "tru" fails to match and
    // reaches the error below.
    if (s_.compare(pos_, 4, "true") == 0) return pos_ += 4, Json(true);
    if (s_.compare(pos_, 5, "false") == 0) return pos_ += 5, Json(false);
    if (s_.compare(pos_, 4, "null") == 0) return pos_ += 4, Json(nullptr);
    fail(std::string("unexpected character '") + c + "'");
  }

  Json parseObject(int depth) {
    Json obj = Json::object();
    ++pos_;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, obj;
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') fail("expected a key in quotes");
      std::string key = parseString();
      // A second entry under the same key would overwrite the first while both left lines in the
      // list, and the values after it would be paired with wrong lines.
      if (obj.contains(key)) fail("duplicate key \"" + key + "\"");
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') fail("expected ':' after key \"" + key + "\"");
      ++pos_;
      skipSpace();
      obj[key] = parseValue(depth + 1);
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, obj;  // trailing comma
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, obj;
      fail("expected ',' or '}' in object");
    }
  }

  Json parseArray(int depth) {
    Json arr = Json::array();
    ++pos_;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, arr;
    for (;;) {
      skipSpace();
      arr.push_back(parseValue(depth + 1));
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, arr;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, arr;
      fail("expected ',' or ']' in array");
    }
  }

  // Splits a code point into UTF-8: each trailing byte takes six bits, the lead byte the rest.
  // 0xE9 becomes C3 A9.
  static void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  // Reads four hex digits, the first one highest, and leaves pos_ just after them.
  uint32_t parseHex4() {
    if (pos_ + 4 > s_.size()) fail("bad \\u escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= uint32_t(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= uint32_t(c - 'A' + 10);
      else
        fail("bad \\u escape");
    }
    return v;
  }

  // Expects pos_ on the opening quote and leaves it after the closing one. A raw line break is
  // refused, so line_ needs no update in here.
  std::string parseString() {
    ++pos_;
    std::string out;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\n') fail("line break inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = parseHex4();
          // Code points above 0xFFFF come as two escapes, each carrying ten bits. D83D then DE00
          // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp < 0xDC00 && pos_ + 1 < s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
            pos_ += 2;
            const uint32_t lo = parseHex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default: fail(std::string("unknown escape \\") + e);
      }
    }
    fail("unterminated string");
  }

  Json parseNumber() {
    const size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    bool isFloat = false;
    while (pos_ < s_.size()) {
      // A sign inside a number counts only right after an exponent mark: "1e-5" is one number,
      // while "1-5" stops after the 1 and leaves the rest for the caller to refuse.
      const char c = s_[pos_];
      if (c >= '0' && c <= '9') {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '+' || c == '-') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))) {
        isFloat = true;
        ++pos_;
      } else {
        break;
      }
    }
    const std::string text = s_.substr(start, pos_ - start);
    char* end = nullptr;
    if (!isFloat) {
      // strtoll reports overflow through errno, so it is cleared first. A whole number beyond 64
      // bits, such as 9223372036854775808, goes on to strtod and becomes a double.
      errno = 0;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      if (end && *end == '\0' && errno == 0 && text != "-") return Json(int64_t(v));
    }
    const double d = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || text == "-") fail("bad number '" + text + "'");
    return Json(d);
  }

  const std::string& s_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<int>* lines_ = nullptr;
};

// The whole recursion shares next, which steps once per value. For [1, [2]] the order is outer
// array, 1, inner array, 2.
void assignLines(const Json& v, const std::vector<int>& lines, size_t& next,
                 std::unordered_map<const Json*, int>& out) {
  if (next < lines.size()) out[&v] = lines[next];
  ++next;
  if (v.is_object() || v.is_array()) {
    for (const auto& child : v) assignLines(child, lines, next, out);
  }
}

}  // namespace

JsonDocument JsonDocument::parse(const std::string& text, const std::string& fileName) {
  JsonDocument doc;
  doc.fileName_ = fileName;
  std::vector<int> lines;
  *doc.root_ = Parser(text, fileName).parseRoot(lines);
  size_t next = 0;
  // Runs after the tree has moved into root_, since the keys are addresses. Moving the document
  // keeps them valid, because root_ points at a heap object that stays put.
  assignLines(*doc.root_, lines, next, doc.lines_);
  return doc;
}

JsonDocument JsonDocument::parseFile(const std::string& path) {
  // Binary mode passes the bytes on unchanged; skipSpace treats the carriage return of a CRLF
  // ending as a blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot open the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path);
}

// Looks the value up by address, so an equal copy held elsewhere is not found. Real lines start at
// 1, which leaves 0 free for that case.
int JsonDocument::lineOf(const Json& value) const {
  const auto it = lines_.find(&value);
  return it == lines_.end() ? 0 : it->second;
}

std::string JsonDocument::where(const Json& value) const {
  const int line = lineOf(value);
  return line > 0 ? fileName_ + ":" + std::to_string(line) : fileName_;
}

}  // namespace fw
