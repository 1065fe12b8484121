// The palette formats: the editor's PALETTE file (read by the platform's own
// number input, as the editor reads it), GIMP, JASC-PAL, hex lists and DAC dumps.
#include "convert/palette_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "convert/png_codec.h"
#include "convert/text_helpers.h"
#include "platform/files/number_input.h"
#include "platform/text/ascii_text.h"

namespace {

// An int, so that it compares directly with the running index in placeEntry and with the count
// line of a JASC-PAL file, which may not exceed it.
constexpr int entries = 256;
constexpr std::size_t dacBytes = 3 * entries;
constexpr std::uint8_t highestLevel = 63;

// Both lookups lower the case of what they are given and then compare exactly, so words and
// extensions here must be lower case. The DAC format has two rows because it answers to two names.
constexpr std::array<PaletteFormatName, 7> formatNames{{
    {PaletteFormat::editor, "palette", ""},
    {PaletteFormat::gimp, "gpl", ".gpl"},
    {PaletteFormat::jasc, "pal", ".pal"},
    {PaletteFormat::hex, "hex", ".hex"},
    {PaletteFormat::dac, "vga", ".vga"},
    {PaletteFormat::dac, "dac", ".dac"},
    {PaletteFormat::png, "png", ".png"},
}};

// The lines of a text file (LF or CR LF ends), numbered from 1, each without the
// carriage returns and blanks at its end; taken one at a time, so that a file of
// millions of empty lines costs no more than the file.
class TextLines {
 public:
  // Only a view is kept, so the bytes must outlive this object and each line taken from it.
  explicit TextLines(std::span<const std::uint8_t> bytes) : text_(textOf(bytes)) {}
  // The next line, false after the last one.
  bool next(std::string_view& line) {
    // An empty file gives no line at all, since done_ then starts out true.
    if (done_) return false;
    const std::size_t end = text_.find('\n');
    line = text_.substr(0, end);
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    ++number_;
    if (end == std::string_view::npos) {
      done_ = true;
    } else {
      text_.remove_prefix(end + 1);
      // A line end that closes the file starts no further line: "a\n" gives one line, "a\n\n"
      // gives "a" and an empty one.
      done_ = text_.empty();
    }
    return true;
  }
  // The number of the line last taken, 0 before the first.
  int number() const { return number_; }

 private:
  std::string_view text_;
  int number_ = 0;
  // Initialised from text_, so it must stay declared after it.
  bool done_ = text_.empty();
};

// The whole numbers of a line, separated by blanks; false when something else is there.
bool numbersOf(std::string_view text, std::vector<long>& numbers, std::size_t wanted, std::string_view& rest) {
  numbers.clear();
  // Reading stops at the wanted count, and what follows goes to `rest` for the caller to accept or
  // refuse. With 3 wanted, "255 0 0 Red" gives 255, 0, 0 and the rest "Red".
  while (numbers.size() < wanted) {
    text = trimmed(text);
    long value = 0;
    // from_chars skips no leading blanks, hence the trimming before each number. An empty text or
    // a number too large for a long comes back as an error, so a short line ends here with false.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must end at a blank or at the end of the text, which refuses "12abc" and "1,2,3".
    // The end is compared first so that *end is not read past the text.
    if (error != std::errc() || (end != text.data() + text.size() && !isBlank(*end))) return false;
    numbers.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  rest = trimmed(text);
  return true;
}

// The casts keep only the low 8 bits, so callers must have the levels within 0 to 255 already:
// rgbLine checks them, and readHex builds each from two hexadecimal digits.
Colour colourOf(long red, long green, long blue) {
  return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

// One "red green blue" line of 8-bit levels, as GIMP and JASC-PAL write them.
Colour rgbLine(std::string_view line, int number, bool nameAllowed) {
  std::vector<long> rgb;
  std::string_view rest;
  if (!numbersOf(line, rgb, 3, rest) || (!nameAllowed && !rest.empty())) {
    throw FormatError{number, "expected three levels, red, green and blue, 0 to 255"};
  }
  // Checked while the levels are still long: once cast to 8 bits, 256 would pass as 0.
  for (long level : rgb) {
    if (level < 0 || level > 255) {
      throw FormatError{number, "the level " + std::to_string(level) + " lies outside 0 to 255"};
    }
  }
  return colourOf(rgb[0], rgb[1], rgb[2]);
}

// `next` is both the entry to fill and the number filled so far. The test comes before the store,
// so a 257th colour throws instead of writing past the table.
void placeEntry(ColourTable& colours, int& next, const Colour& entry, int line) {
  if (next >= entries) throw FormatError{line, "more than 256 colours"};
  colours[static_cast<std::size_t>(next++)] = entry;
}

// The first line of a text palette, which names its format.
void checkFirstLine(TextLines& lines, std::string_view wanted, std::string_view format) {
  std::string_view line;
  if (!lines.next(line) || trimmed(line) != wanted) {
    throw FormatError{1, "a " + std::string(format) + " palette starts with the line \"" + std::string(wanted) + "\""};
  }
}

ColourTable readGimp(std::span<const std::uint8_t> bytes) {
  TextLines lines(bytes);
  checkFirstLine(lines, "GIMP Palette", "GIMP");
  // Starting from the default palette is what leaves the entries past the file's last colour at
  // their VGA values.
  ColourTable colours = coloursOf(defaultPalette());
  int next = 0;
  std::string_view text;
  while (lines.next(text)) {
    const std::string_view line = trimmed(text);
    // Header and comment lines are skipped wherever they stand and use up no entry.
    if (line.empty() || line.front() == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) continue;
    placeEntry(colours, next, rgbLine(line, lines.number(), true), lines.number());
  }
  return colours;
}

ColourTable readJasc(std::span<const std::uint8_t> bytes) {
  TextLines lines(bytes);
  checkFirstLine(lines, "JASC-PAL", "JASC-PAL");
  std::string_view version, countLine;
  // The version line must be there, but its text is not examined. The failure carries the number
  // of the last line that could be taken: 1 when both are missing, 2 when only the count is.
  if (!lines.next(version) || !lines.next(countLine)) {
    throw FormatError{lines.number(), "the version and count lines are missing"};
  }
  std::vector<long> count;
  std::string_view rest;
  // numbersOf has to come first: count[0] exists only once it has returned true.
  if (!numbersOf(countLine, count, 1, rest) || !rest.empty() || count[0] < 1 || count[0] > entries) {
    throw FormatError{3, "the colour count must be a number from 1 to 256"};
  }
  ColourTable colours = coloursOf(defaultPalette());
  int next = 0;
  std::string_view text;
  while (lines.next(text)) {
    const std::string_view line = trimmed(text);
    const int number = lines.number();
    if (line.empty()) continue;
    // Tested before placeEntry, so that a file with too many colours is measured against its own
    // count, not against 256. Empty lines were skipped above and do not count.
    if (next == count[0]) throw FormatError{number, "more colours than the count " + std::to_string(count[0])};
    placeEntry(colours, next, rgbLine(line, number, false), number);
  }
  if (next != count[0]) {
    throw FormatError{3, "the count says " + std::to_string(count[0]) + " colours, " + std::to_string(next) +
                             " follow"};
  }
  return colours;
}

// The value of one digit in either case, or -1, which readHex uses to recognise anything that is
// not a digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBB, or AARRGGBB as Paint.NET writes it (the alpha is dropped); an optional #;
// ; starts a comment.
ColourTable readHex(std::span<const std::uint8_t> bytes) {
  TextLines lines(bytes);
  ColourTable colours = coloursOf(defaultPalette());
  int next = 0;
  std::string_view text;
  while (lines.next(text)) {
    std::string_view line = trimmed(text);
    const int number = lines.number();
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '#') line.remove_prefix(1);
    // This is also true for an empty text, such as a line holding only "#"; the length test below
    // refuses that one.
    const bool digitsOnly = std::all_of(line.begin(), line.end(), [](char c) { return hexDigit(c) >= 0; });
    if (!digitsOnly || (line.size() != 6 && line.size() != 8)) {
      throw FormatError{number, "expected a colour as six hexadecimal digits, RRGGBB"};
    }
    // The alpha comes first, so dropping two digits leaves RRGGBB: "ff102030" becomes "102030".
    if (line.size() == 8) line.remove_prefix(2);
    // Two digits make one level: "1f" is 1 * 16 + 15 = 31. The checks above guarantee six valid
    // digits here, so neither the index nor hexDigit can fail.
    const auto level = [&](std::size_t at) { return hexDigit(line[at]) * 16 + hexDigit(line[at + 1]); };
    placeEntry(colours, next, colourOf(level(0), level(2), level(4)), number);
  }
  return colours;
}

ColourTable readDac(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != dacBytes) {
    throw FormatError{0, "a VGA DAC dump is 768 bytes; this is " + std::to_string(bytes.size())};
  }
  Palette colours{};
  for (std::size_t i = 0; i < dacBytes; ++i) {
    if (bytes[i] > highestLevel) {
      throw FormatError{0, "the byte at offset " + std::to_string(i) + " is " + std::to_string(bytes[i]) +
                               ", above the 6-bit level 63"};
    }
  }
  // Three bytes an entry, red, green, blue: entry 255 takes the bytes at 765, 766 and 767.
  for (std::size_t e = 0; e < colours.size(); ++e) colours[e] = {bytes[3 * e], bytes[3 * e + 1], bytes[3 * e + 2]};
  return coloursOf(colours);
}

// An indexed PNG's palette (PLTE): its entries' 8-bit levels; entries past its
// last keep the VGA default. A PNG of any other colour type has none.
ColourTable readPngPalette(std::span<const std::uint8_t> bytes) {
  // This decodes the pixels too, so a PNG whose image data breaks off is refused even when its
  // palette is whole.
  const PngPicture picture = readPng(bytes);
  if (!picture.indexed) {
    throw FormatError{0, "a PNG of colour type " + std::to_string(picture.colourType) +
                             " has no palette: only an indexed PNG (colour type 3) has one"};
  }
  ColourTable colours = coloursOf(defaultPalette());
  // The colour map may hold fewer than 256 entries, so both sizes bound the loop. The fourth value
  // of an entry, its alpha, is not used.
  for (std::size_t a = 0; a < picture.colourMap.size() && a < colours.size(); ++a) {
    const Rgba& entry = picture.colourMap[a];
    colours[a] = {entry[0], entry[1], entry[2]};
  }
  return colours;
}

// The bytes of the editor's PALETTE file as its number input takes them, counting
// the lines taken so far (a line ends at CR LF, LF or CR).
class PaletteBytes final : public ByteSource {
 public:
  explicit PaletteBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  int peek() override {
    // A byte of 26 ends the input just as the end of the bytes does. The position stays on it, so
    // every later peek gives -1 too and nothing after it is read.
    if (at_ >= bytes_.size() || bytes_[at_] == 26) return -1;
    return bytes_[at_];
  }
  void take() override {
    // Taking at the end does nothing, which keeps at_ within the bytes and the span in takenSince
    // valid.
    if (peek() < 0) return;
    const std::uint8_t byte = bytes_[at_++];
    // at_ has already moved on, so peek sees the byte after the carriage return. CR LF is thus
    // counted once, at its LF, and a lone CR is counted itself.
    if (byte == '\n' || (byte == '\r' && peek() != '\n')) ++line_;
  }
  int line() const { return line_; }
  // The bytes taken since `from` (an offset that at() gave), as text.
  std::size_t at() const { return at_; }
  std::string_view takenSince(std::size_t from) const { return textOf(bytes_.subspan(from, at_ - from)); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// Reads one number that must fit in `bits` bits. Line and offset are noted before reading, because
// reading moves the source on, possibly to a later line, and a failure should point to where the
// number began.
std::int32_t paletteNumber(PaletteBytes& source, int bits) {
  const int line = source.line();
  const std::size_t from = source.at();
  std::string item;
  if (readNumberItem(source, item) != 0) throw FormatError{line, "the file ends inside a pair (Input past end of file)"};
  std::int32_t value = 0;
  if (convertNumberItem(item, bits, value) != 0) {
    // The number as the file holds it, without the separator after it.
    std::string_view text = source.takenSince(from);
    text = text.substr(0, text.find_first_of(",\r"));
    throw FormatError{line, "the number " + quotedExcerpt(trimmed(text)) + " does not fit (Overflow)"};
  }
  return value;
}

// As the editor reads it at start: pairs of a 16-bit attribute (its low 8 bits
// name the entry) and a 32-bit colour, -1 leaving the entry as it is.
ColourTable readEditorPalette(std::span<const std::uint8_t> bytes) {
  Palette colours = defaultPalette();
  PaletteBytes source(bytes);
  // The end is accepted only here, between pairs; when it comes within one, paletteNumber throws.
  while (source.peek() >= 0) {
    const std::int32_t attribute = paletteNumber(source, 16);
    // Taken between the two reads, so that a message about the colour gives the line reached after
    // its attribute.
    const int line = source.line();
    const std::int32_t colour = paletteNumber(source, 32);
    if (colour == -1) continue;
    PaletteEntry entry{};
    // By the formula in the message, levels 63, 0 and 63 are 63 + 65536 * 63 = 4128831.
    if (!decodeColour(colour, entry)) {
      throw FormatError{line, "the colour " + std::to_string(colour) +
                                  " is not red + 256 * green + 65536 * blue with levels 0 to 63 (Illegal function call)"};
    }
    // The mask keeps the index within the table for any 16-bit attribute: 257 sets entry 1, and -1
    // sets entry 255. A later pair for the same entry replaces an earlier one.
    colours[static_cast<std::size_t>(attribute & 0xff)] = entry;
  }
  return coloursOf(colours);
}

// `format` must take exactly three unsigned numbers. The formats used here give at most 11
// characters, as in "255 255 255", well within the buffer.
std::string rgbText(const Colour& c, const char* format) {
  char line[32];
  std::snprintf(line, sizeof line, format, c.red, c.green, c.blue);
  return line;
}

}  // namespace

// Only the part after the last slash is searched, so a point in a folder's name does not count,
// and only the last extension decides: "old.pal.hex" is a hex list.
PaletteFormat paletteFormatOfName(std::string_view name) {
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

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const PaletteFormatName> paletteFormatNames() { return formatNames; }

std::vector<std::size_t> changedEntries(const Palette& colours) {
  std::vector<std::size_t> changed;
  for (std::size_t a = 0; a < colours.size(); ++a) {
    if (colours[a] != defaultPalette()[a]) changed.push_back(a);
  }
  return changed;
}

// Adding 127, about half of 255, rounds to the nearest level instead of down: 2 gives 253 / 255 =
// 0, 3 gives 316 / 255 = 1, and 255 gives 16192 / 255 = 63.
std::uint8_t sixBitLevel(std::uint8_t level) { return static_cast<std::uint8_t>((level * 63u + 127) / 255); }

ColourTable coloursOf(const Palette& palette) {
  ColourTable colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) {
    const PaletteEntry& e = palette[a];
    colours[a] = {eightBitLevel(e.red), eightBitLevel(e.green), eightBitLevel(e.blue)};
  }
  return colours;
}

PaletteEntry sixBitEntry(const Colour& colour) {
  return {sixBitLevel(colour.red), sixBitLevel(colour.green), sixBitLevel(colour.blue)};
}

Palette sixBitPalette(const ColourTable& colours) {
  Palette palette{};
  for (std::size_t a = 0; a < colours.size(); ++a) palette[a] = sixBitEntry(colours[a]);
  return palette;
}

std::optional<std::size_t> firstRoundedEntry(const ColourTable& colours) {
  // Takes every colour to 6 bits and back; an entry that returns changed is one that the VGA
  // levels cannot hold exactly.
  const ColourTable rounded = coloursOf(sixBitPalette(colours));
  for (std::size_t a = 0; a < colours.size(); ++a) {
    if (colours[a] != rounded[a]) return a;
  }
  return std::nullopt;
}

std::string levelsText(const Colour& colour) {
  return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue);
}

ColourTable readPalette(std::span<const std::uint8_t> bytes, PaletteFormat format) {
  switch (format) {
    case PaletteFormat::editor: return readEditorPalette(bytes);
    case PaletteFormat::gimp: return readGimp(bytes);
    case PaletteFormat::jasc: return readJasc(bytes);
    case PaletteFormat::hex: return readHex(bytes);
    case PaletteFormat::dac: return readDac(bytes);
    case PaletteFormat::png: return readPngPalette(bytes);
  }
  // Reached only by a value that is none of the enumerators, since every case above returns.
  return coloursOf(defaultPalette());
}

std::string paletteText(const ColourTable& colours, PaletteFormat format) {
  const Palette sixBit = sixBitPalette(colours);
  std::string text;
  switch (format) {
    case PaletteFormat::editor:
      // A palette equal to the VGA default gives an empty text, which readEditorPalette reads back
      // as that same default.
      for (std::size_t a : changedEntries(sixBit)) {
        text += std::to_string(a) + " " + std::to_string(encodeColour(sixBit[a])) + "\r\n";
      }
      break;
    case PaletteFormat::gimp:
      text = "GIMP Palette\nName: Varnoke\nColumns: 16\n#\n";
      for (std::size_t a = 0; a < colours.size(); ++a) {
        text += rgbText(colours[a], "%3u %3u %3u") + "\tIndex " + std::to_string(a) + "\n";
      }
      break;
    case PaletteFormat::jasc:
      // The count is fixed because the loop writes the whole table; readJasc refuses a file whose
      // count and colours differ.
      text = "JASC-PAL\r\n0100\r\n256\r\n";
      for (const Colour& c : colours) text += rgbText(c, "%u %u %u") + "\r\n";
      break;
    case PaletteFormat::hex:
      // Two digits a level, with leading zeros, keep each line at the six digits readHex expects:
      // levels 0, 10 and 255 give "000aff".
      for (const Colour& c : colours) text += rgbText(c, "%02x%02x%02x") + "\n";
      break;
    case PaletteFormat::dac:
      // These are raw bytes, zeros among them, so the result must be handled by its size, 768, and
      // not as a zero-terminated string.
      for (const PaletteEntry& e : sixBit) {
        text += static_cast<char>(e.red);
        text += static_cast<char>(e.green);
        text += static_cast<char>(e.blue);
      }
      break;
    // The text stays empty, so a caller has to refuse this format before writing.
    case PaletteFormat::png:  // read only: no palette is written as a PNG
      break;
  }
  return text;
}
