// Reading a merge file: its lines, the DATA values on them, and the sprite that
// the count and the words give.
#include "files/merge_reader.h"

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "files/merge_file.h"
#include "platform/display/image_block.h"
#include "platform/text/ascii_text.h"

namespace {

// Turns the text of a merge file back into a sprite and rejects whatever does not fit, with the
// line concerned. The text is split into numbered lines, each line is stripped to its statement,
// and the DATA items become one flat list of numbers that remember their lines. The first number
// is the count, the second is the image block's header, and the rest carry the cells four to a
// word. Sizes are checked before any cell is unpacked, so the unpacking itself needs no bounds
// tests. A cheaper scan tells whether a text holds DATA at all.
constexpr char endOfFileByte = 26;

// The line travels with the number because the count and header checks run after all lines are
// read, yet still have to name the line at fault.
struct Value {
  std::int32_t number;
  int line;
};

// The values of a file's DATA statements as far as a sprite needs them: the first
// `kept` (the count, the header word and the most words a 32 x 32 block takes, with
// room to spare), then only how many there are and the line of the first one past
// the count's words, so that a file of millions of values takes no memory for them.
class DataValues {
 public:
  static constexpr std::size_t kept = 264;
  void add(std::int32_t number, int line) {
    if (first_.size() < kept) first_.push_back({number, line});
    const std::int64_t past = std::int64_t{first_[0].number} + 2;  // the index past the count's words
    if (total_ == past) pastLine_ = line;
    ++total_;
  }
  bool empty() const { return total_ == 0; }
  std::int64_t total() const { return total_; }
  const Value& operator[](std::size_t i) const { return first_[i]; }
  int pastLine() const { return pastLine_; }

 private:
  std::vector<Value> first_;
  std::int64_t total_ = 0;
  int pastLine_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when `text` starts with `keyword` in any case.
bool startsWithKeyword(std::string_view text, std::string_view keyword) {
  // Only `text` is raised to upper case, so `keyword` must be passed in capitals. What follows the
  // keyword is not looked at.
  if (text.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (upperAscii(text[i]) != keyword[i]) return false;
  }
  return true;
}

bool isComment(std::string_view statement) {
  if (statement.starts_with('\'')) return true;
  // A letter after REM makes it part of a longer word, so "REMARK" is no comment, while "REM",
  // "REM x" and "rem: x" are. The size test comes first because statement[3] does not exist for a
  // bare REM.
  return startsWithKeyword(statement, "REM") && (statement.size() == 3 || !isLetter(statement[3]));
}

// The statement of a line: blanks and a leading line number taken off.
std::string_view statementOf(std::string_view line) {
  line = trimmed(line);
  std::size_t digits = 0;
  while (digits < line.size() && isDigit(line[digits])) ++digits;
  // Digits count as a line number only when a blank follows: "10 DATA 5" becomes "DATA 5", but
  // "10DATA 5" or a lone "10" stays whole and is later refused as neither DATA nor comment.
  if (digits > 0 && digits < line.size() && isBlank(line[digits])) line = trimmed(line.substr(digits));
  return line;
}

// One DATA item: a decimal integer with an optional sign and an optional & (the
// LONG suffix), that fits a signed 32-bit word.
std::int32_t numberOf(std::string_view item, int line) {
  std::string_view digits = item;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.ends_with('&')) digits.remove_suffix(1);
  if (digits.empty()) throw FormatError{line, "DATA value " + quotedExcerpt(item) + " is not a number"};
  for (char c : digits) {
    if (!isDigit(c)) throw FormatError{line, "DATA value " + quotedExcerpt(item) + " is not a whole number"};
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::int64_t magnitude = 0;
  const bool tooLong = digits.size() > 10;
  if (!tooLong) std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (tooLong || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw FormatError{line, "DATA value " + quotedExcerpt(item) +
                                " does not fit a 32-bit word (-2147483648 to 2147483647)"};
  }
  return static_cast<std::int32_t>(value);
}

// The values of one DATA statement (after the keyword), up to a comment.
void readDataItems(std::string_view items, int line, DataValues& values) {
  const std::size_t comment = items.find('\'');
  if (comment != std::string_view::npos) items = items.substr(0, comment);
  for (;;) {
    const std::size_t comma = items.find(',');
    const std::string_view item = trimmed(items.substr(0, comma));
    if (item.empty()) throw FormatError{line, "empty DATA item"};
    values.add(numberOf(item, line), line);
    if (comma == std::string_view::npos) break;
    items.remove_prefix(comma + 1);
  }
}

// Calls take(line, number) for each line of the text, numbered from 1. A line ends
// at CR LF, LF or CR; a Ctrl-Z ends the text.
template <class Take>
void forEachLine(std::string_view text, Take&& take) {
  const std::size_t end = text.find(endOfFileByte);
  if (end != std::string_view::npos) text = text.substr(0, end);
  int number = 0;
  while (!text.empty()) {
    const std::size_t stop = text.find_first_of("\r\n");
    take(text.substr(0, stop), ++number);
    if (stop == std::string_view::npos) break;
    // CR LF is stepped over as one line end; otherwise each such line would count twice and the
    // reported line numbers would run ahead.
    const std::size_t next = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? stop + 2 : stop + 1;
    text.remove_prefix(next);
  }
}

DataValues dataValues(std::string_view text) {
  DataValues values;
  forEachLine(text, [&](std::string_view line, int number) {
    const std::string_view statement = statementOf(line);
    if (statement.empty() || isComment(statement)) return;
    if (!startsWithKeyword(statement, "DATA")) {
      throw FormatError{number, "neither a DATA statement nor a comment: " + quotedExcerpt(statement)};
    }
    readDataItems(statement.substr(4), number, values);
  });
  return values;
}

}  // namespace

// Looks only at how each statement begins and parses no values, so it does not throw FormatError
// on malformed text; a true result does not mean that readMergeFile will accept the file.
bool looksLikeMergeFile(std::string_view text) {
  bool found = false;
  forEachLine(text, [&](std::string_view line, int) {
    if (startsWithKeyword(statementOf(line), "DATA")) found = true;
  });
  return found;
}

MergeFileContent readMergeFile(std::string_view text) {
  const DataValues values = dataValues(text);
  if (values.empty()) throw FormatError{0, "no DATA statements"};
  MergeFileContent content;
  content.count = values[0].number;
  content.countLine = values[0].line;
  const std::int64_t words = values.total() - 1;
  if (content.count < 1) {
    throw FormatError{content.countLine, "the count " + std::to_string(content.count) +
                                             " leaves no room for a sprite (at least 1)"};
  }
  if (words > std::int64_t{content.count} + 1) {
    throw FormatError{values.pastLine(), "more DATA values than the count " + std::to_string(content.count) +
                                      " gives (" + std::to_string(std::int64_t{content.count} + 1) + " words)"};
  }
  if (words < std::int64_t{content.count} + 1) {
    throw FormatError{content.countLine, "the count " + std::to_string(content.count) + " gives " +
                                             std::to_string(std::int64_t{content.count} + 1) + " words, but " +
                                             std::to_string(words) + " follow"};
  }

  const ImageBlockHeader header = ImageBlockHeader::ofWord(static_cast<std::uint32_t>(values[1].number));
  const int widthBits = header.widthBits;
  const int height = header.height;
  const int headerLine = values[1].line;
  if (widthBits % 8 != 0) {
    throw FormatError{headerLine, "the header's width of " + std::to_string(widthBits) +
                                      " bits is not a multiple of 8"};
  }
  const int width = widthBits / 8;
  if (width == 0 || height == 0) {
    throw FormatError{headerLine, "the header gives an empty sprite of " + sizeText(width, height)};
  }
  if (width > gridSize || height > gridSize) {
    throw FormatError{headerLine, "the header's " + sizeText(width, height) + " is larger than the editor's " +
                                      sizeText(gridSize, gridSize)};
  }
  const std::size_t blockSize = header.blockSize();
  if (4 * static_cast<std::size_t>(words) < blockSize) {
    throw FormatError{content.countLine, "the count " + std::to_string(content.count) + " gives " +
                                             std::to_string(words) + " words, too few for the header's " +
                                             sizeText(width, height) + " block of " + std::to_string(blockSize) +
                                             " bytes"};
  }

  content.sprite = SpriteCells(width, height);
  for (std::size_t i = 0; i < content.sprite.cells.size(); ++i) {
    const std::size_t at = ImageBlockHeader::size + i;  // byte of the block
    const auto word = static_cast<std::uint32_t>(values[1 + at / 4].number);
    content.sprite.cells[i] = static_cast<std::uint8_t>(word >> (8 * (at % 4)));
  }
  content.countAsWritten = content.count == wordCount(width, height);
  return content;
}
