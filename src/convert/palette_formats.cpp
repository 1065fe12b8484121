// The palette formats: the editor's PALETTE file (read by the platform's own
// number input, as the editor reads it), GIMP, JASC-PAL, hex lists and DAC dumps.
#include "convert/palette_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "convert/text_helpers.h"
#include "platform/files/number_input.h"
#include "platform/text/ascii_text.h"

namespace {

// The size of the palette, shared by the readers: placeEntry refuses a 257th colour, readJasc
// accepts no count above it, and dacBytes is three bytes for each entry.
constexpr int entries = 256;
constexpr std::size_t dacBytes = 3 * entries;
constexpr std::uint8_t highestLevel = 63;

// The lookups compare with these words and extensions after lowering their argument, so both must
// stay in lower case here. The dac format has two rows, so that either word and either extension
// leads to it.
constexpr std::array<PaletteFormatName, 6> formatNames{{
    {PaletteFormat::editor, "palette", ""},
    {PaletteFormat::gimp, "gpl", ".gpl"},
    {PaletteFormat::jasc, "pal", ".pal"},
    {PaletteFormat::hex, "hex", ".hex"},
    {PaletteFormat::dac, "vga", ".vga"},
    {PaletteFormat::dac, "dac", ".dac"},
}};

// The lines of a text file (LF or CR LF ends), numbered from 1, each without the
// carriage returns and blanks at its end.
std::vector<std::string_view> linesOf(std::span<const std::uint8_t> bytes) {
  // The lines are views into the caller's bytes, so they are valid only as long as those bytes
  // are.
  std::string_view text = textOf(bytes);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Text without a final LF still gives its last line here. With one, the loop ends on the empty
    // remainder, so "a\n" is one line and not two.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The whole numbers of a line, separated by blanks; false when something else is there.
bool numbersOf(std::string_view text, std::vector<long>& numbers, std::size_t wanted, std::string_view& rest) {
  // Takes exactly `wanted` numbers and hands back what follows them, for the caller to accept or
  // refuse: "255 0 0 Red" with 3 wanted gives 255, 0, 0 and the rest "Red". `rest` is set only on
  // success.
  numbers.clear();
  while (numbers.size() < wanted) {
    text = trimmed(text);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text is an error of from_chars, so a line with too few numbers fails here. A number
    // must also end at a blank or at the end of the text: "12,5" is refused, not read as 12.
    if (error != std::errc() || (end != text.data() + text.size() && !isBlank(*end))) return false;
    numbers.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  rest = trimmed(text);
  return true;
}

// The levels must already lie within 0 to 255, since the casts would wrap others. rgbLine checks
// this, and two hexadecimal digits cannot exceed it.
PaletteEntry entryOfEightBit(long red, long green, long blue) {
  return {sixBitLevel(static_cast<std::uint8_t>(red)), sixBitLevel(static_cast<std::uint8_t>(green)),
          sixBitLevel(static_cast<std::uint8_t>(blue))};
}

// One "red green blue" line of 8-bit levels, as GIMP and JASC-PAL write them.
PaletteEntry rgbLine(std::string_view line, int number, bool nameAllowed) {
  std::vector<long> rgb;
  std::string_view rest;
  if (!numbersOf(line, rgb, 3, rest) || (!nameAllowed && !rest.empty())) {
    throw FormatError{number, "expected three levels, red, green and blue, 0 to 255"};
  }
  // from_chars takes a minus sign and values beyond a byte, so the range is checked before the
  // narrowing, where 256 would turn into 0.
  for (long level : rgb) {
    if (level < 0 || level > 255) {
      throw FormatError{number, "the level " + std::to_string(level) + " lies outside 0 to 255"};
    }
  }
  return entryOfEightBit(rgb[0], rgb[1], rgb[2]);
}

// Fills the entries in file order and moves `next` on, so that after the loop it is the number of
// colours read. `line` serves only the message.
void placeEntry(Palette& colours, int& next, const PaletteEntry& entry, int line) {
  if (next >= entries) throw FormatError{line, "more than 256 colours"};
  colours[static_cast<std::size_t>(next++)] = entry;
}

// Colours go to entries 0, 1, 2 and so on. Starting from the default palette is what lets a
// shorter file leave the remaining entries at their defaults.
Palette readGimp(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = linesOf(bytes);
  if (lines.empty() || trimmed(lines[0]) != "GIMP Palette") {
    throw FormatError{1, "a GIMP palette starts with the line \"GIMP Palette\""};
  }
  Palette colours = defaultPalette();
  int next = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = trimmed(lines[i]);
    const int number = static_cast<int>(i + 1);
    // These lines take up no entry, so the colours after them keep their places.
    if (line.empty() || line.front() == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) continue;
    placeEntry(colours, next, rgbLine(line, number, true), number);
  }
  return colours;
}

Palette readJasc(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = linesOf(bytes);
  if (lines.empty() || trimmed(lines[0]) != "JASC-PAL") {
    throw FormatError{1, "a JASC-PAL palette starts with the line \"JASC-PAL\""};
  }
  // The line reported is the last one the file has, 1 or 2.
  if (lines.size() < 3) throw FormatError{static_cast<int>(lines.size()), "the version and count lines are missing"};
  std::vector<long> count;
  std::string_view rest;
  if (!numbersOf(lines[2], count, 1, rest) || !rest.empty() || count[0] < 1 || count[0] > entries) {
    throw FormatError{3, "the colour count must be a number from 1 to 256"};
  }
  Palette colours = defaultPalette();
  int next = 0;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::string_view line = trimmed(lines[i]);
    const int number = static_cast<int>(i + 1);
    if (line.empty()) continue;
    // Checked before the colour is placed. As the count is at most 256, the limit in placeEntry is
    // not reached from here.
    if (next == count[0]) throw FormatError{number, "more colours than the count " + std::to_string(count[0])};
    placeEntry(colours, next, rgbLine(line, number, false), number);
  }
  if (next != count[0]) {
    throw FormatError{3, "the count says " + std::to_string(count[0]) + " colours, " + std::to_string(next) +
                             " follow"};
  }
  return colours;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBB, or AARRGGBB as Paint.NET writes it (the alpha is dropped); an optional #;
// ; starts a comment.
Palette readHex(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = linesOf(bytes);
  Palette colours = defaultPalette();
  int next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = trimmed(lines[i]);
    const int number = static_cast<int>(i + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '#') line.remove_prefix(1);
    const bool digitsOnly = std::all_of(line.begin(), line.end(), [](char c) { return hexDigit(c) >= 0; });
    // The length test also refuses a lone #, which is empty by now and passes the digit test.
    if (!digitsOnly || (line.size() != 6 && line.size() != 8)) {
      throw FormatError{number, "expected a colour as six hexadecimal digits, RRGGBB"};
    }
    // The alpha comes first, so dropping two characters leaves RRGGBB: "FF102030" becomes
    // "102030".
    if (line.size() == 8) line.remove_prefix(2);
    // The digits were checked above, so hexDigit cannot give -1 here. "3f" gives 3 * 16 + 15 = 63.
    const auto level = [&](std::size_t at) { return hexDigit(line[at]) * 16 + hexDigit(line[at + 1]); };
    placeEntry(colours, next, entryOfEightBit(level(0), level(2), level(4)), number);
  }
  return colours;
}

Palette readDac(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != dacBytes) {
    throw FormatError{0, "a VGA DAC dump is 768 bytes; this is " + std::to_string(bytes.size())};
  }
  Palette colours{};
  // A byte above 63 is refused rather than masked or scaled, so that a dump of 8-bit levels is not
  // taken for a very different palette.
  for (std::size_t i = 0; i < dacBytes; ++i) {
    if (bytes[i] > highestLevel) {
      throw FormatError{0, "the byte at offset " + std::to_string(i) + " is " + std::to_string(bytes[i]) +
                               ", above the 6-bit level 63"};
    }
  }
  for (std::size_t e = 0; e < colours.size(); ++e) colours[e] = {bytes[3 * e], bytes[3 * e + 1], bytes[3 * e + 2]};
  return colours;
}

// The bytes of the editor's PALETTE file as its number input takes them, counting
// the lines taken so far (a line ends at CR LF, LF or CR).
class PaletteBytes final : public ByteSource {
 public:
  explicit PaletteBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  int peek() override {
    // Byte 26 ends the input just as the end of the bytes does. take() does not pass it, so once
    // -1 is returned it is returned from then on.
    if (at_ >= bytes_.size() || bytes_[at_] == 26) return -1;
    return bytes_[at_];
  }
  void take() override {
    if (peek() < 0) return;
    const std::uint8_t byte = bytes_[at_++];
    // at_ has already moved on, so peek() sees the byte after a CR. In CR LF the CR is not counted
    // and the LF is, which makes one line; a CR on its own counts at once.
    if (byte == '\n' || (byte == '\r' && peek() != '\n')) ++line_;
  }
  int line() const { return line_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// Reads the next number, which must fit in `bits` bits. The line is noted before reading, since
// taking the item may pass a line end and the message would then name a later line.
std::int32_t paletteNumber(PaletteBytes& source, int bits) {
  const int line = source.line();
  std::string item;
  if (readNumberItem(source, item) != 0) throw FormatError{line, "the file ends inside a pair (Input past end of file)"};
  std::int32_t value = 0;
  if (convertNumberItem(item, bits, value) != 0) {
    throw FormatError{line, "the number \"" + std::string(trimmed(item)) + "\" does not fit (Overflow)"};
  }
  return value;
}

// As the editor reads it at start: pairs of a 16-bit attribute (its low 8 bits
// name the entry) and a 32-bit colour, -1 leaving the entry as it is.
Palette readEditorPalette(std::span<const std::uint8_t> bytes) {
  Palette colours = defaultPalette();
  PaletteBytes source(bytes);
  while (source.peek() >= 0) {
    const std::int32_t attribute = paletteNumber(source, 16);
    const int line = source.line();
    const std::int32_t colour = paletteNumber(source, 32);
    // The colour has been read by now, so skipping it keeps the following pairs in step.
    if (colour == -1) continue;
    PaletteEntry entry{};
    if (!decodeColour(colour, entry)) {
      throw FormatError{line, "the colour " + std::to_string(colour) +
                                  " is not red + 256 * green + 65536 * blue with levels 0 to 63 (Illegal function call)"};
    }
    // Only the low 8 bits choose the entry, so the index stays within the palette: 257 sets entry
    // 1 and -1 sets entry 255. A later pair for the same entry replaces the earlier one.
    colours[static_cast<std::size_t>(attribute & 0xff)] = entry;
  }
  return colours;
}

// The format must take exactly three numbers, red, green and blue, and its result must fit in 31
// characters, as snprintf cuts off the rest. The widest used here gives 11.
std::string rgbText(const PaletteEntry& e, const char* format) {
  char line[32];
  std::snprintf(line, sizeof line, format, eightBitLevel(e.red), eightBitLevel(e.green), eightBitLevel(e.blue));
  return line;
}

}  // namespace

PaletteFormat paletteFormatOfName(std::string_view name) {
  // The directory is cut off first, so that a point in its name does not count: "my.pal/PALETTE"
  // is the editor's format.
  const std::size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t point = base.rfind('.');
  if (point == std::string_view::npos) return PaletteFormat::editor;
  const std::string extension = lowerAscii(base.substr(point));
  for (const PaletteFormatName& f : formatNames) {
    if (!f.extension.empty() && f.extension == extension) return f.format;
  }
  return PaletteFormat::editor;
}

std::optional<PaletteFormat> paletteFormatOfWord(std::string_view word) {
  const std::string lower = lowerAscii(word);
  for (const PaletteFormatName& f : formatNames) {
    if (f.word == lower) return f.format;
  }
  return std::nullopt;
}

std::span<const PaletteFormatName> paletteFormatNames() { return formatNames; }

std::vector<std::size_t> changedEntries(const Palette& colours) {
  std::vector<std::size_t> changed;
  for (std::size_t a = 0; a < colours.size(); ++a) {
    if (colours[a] != defaultPalette()[a]) changed.push_back(a);
  }
  return changed;
}

// Adding 127, half of 255 rounded down, makes the integer division round to the nearest level: 2
// gives 253 / 255 = 0, 3 gives 316 / 255 = 1, and 255 gives 16192 / 255 = 63.
std::uint8_t sixBitLevel(std::uint8_t level) { return static_cast<std::uint8_t>((level * 63u + 127) / 255); }

Palette readPalette(std::span<const std::uint8_t> bytes, PaletteFormat format) {
  switch (format) {
    case PaletteFormat::editor: return readEditorPalette(bytes);
    case PaletteFormat::gimp: return readGimp(bytes);
    case PaletteFormat::jasc: return readJasc(bytes);
    case PaletteFormat::hex: return readHex(bytes);
    case PaletteFormat::dac: return readDac(bytes);
  }
  // Reached only by a value that is none of the enumerators, as each case returns.
  return defaultPalette();
}

std::string paletteText(const Palette& colours, PaletteFormat format) {
  std::string text;
  switch (format) {
    case PaletteFormat::editor:
      // A palette equal to the default gives an empty text, which readEditorPalette reads back as
      // the default palette.
      for (std::size_t a : changedEntries(colours)) {
        text += std::to_string(a) + " " + std::to_string(encodeColour(colours[a])) + "\r\n";
      }
      break;
    case PaletteFormat::gimp:
      text = "GIMP Palette\nName: Varnoke\nColumns: 16\n#\n";
      for (std::size_t a = 0; a < colours.size(); ++a) {
        // The text after the tab is the colour's name, which readGimp allows after the three
        // levels.
        text += rgbText(colours[a], "%3u %3u %3u") + "\tIndex " + std::to_string(a) + "\n";
      }
      break;
    case PaletteFormat::jasc:
      // The count is fixed at 256 because every entry is written, changed or not; readJasc refuses
      // a file whose count and colours differ.
      text = "JASC-PAL\r\n0100\r\n256\r\n";
      for (const PaletteEntry& e : colours) text += rgbText(e, "%u %u %u") + "\r\n";
      break;
    case PaletteFormat::hex:
      for (const PaletteEntry& e : colours) text += rgbText(e, "%02x%02x%02x") + "\n";
      break;
    case PaletteFormat::dac:
      for (const PaletteEntry& e : colours) {
        // The mask keeps each byte within the 0 to 63 that readDac accepts. A level of 0 is a NUL
        // byte, so the result must be handled by its size and not as a C string.
        text += static_cast<char>(e.red & highestLevel);
        text += static_cast<char>(e.green & highestLevel);
        text += static_cast<char>(e.blue & highestLevel);
      }
      break;
  }
  return text;
}
