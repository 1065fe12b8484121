// The BASIC program of `basic`: the merge files' names checked, the sprites laid
// out, the program's lines written for QB64 or FreeBASIC.
#include "convert/basic_program.h"

#include <algorithm>

#include "convert/commands.h"
#include "files/sprite_cells.h"
#include "platform/display/display.h"

namespace {

// Between sprites side by side, and between their rows.
constexpr int gap = 8;

struct Placed {
  std::string name;  // the merge file as the program includes it
  int width = 0, height = 0;
  int x = 0, y = 0;
};

// A name goes into a comment and into the include line: a control character (a
// carriage return ends a line for some compilers) or the closing quote would end
// them there and start a statement of its own.
void checkName(const std::string& name, char quote) {
  if (isStandardStream(name)) {
    throw ConvertFailure{shownName(name, false), 0,
                         "the program includes its merge files by name: give the file's name, not -"};
  }
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      throw ConvertFailure{name, 0,
                           "a name holding a control character (byte " + std::to_string(byte) +
                               ") cannot be placed in a BASIC program: rename the file"};
    }
  }
  if (name.find(quote) != std::string::npos) {
    throw ConvertFailure{name, 0, std::string("a name holding ") + quote + " cannot be included: rename the file"};
  }
}

Placed mergeSprite(const std::string& in) {
  const SpriteInput input = spriteFrom(in, {coloursOf(defaultPalette()), std::nullopt, std::nullopt});
  if (input.format != SpriteFormat::merge) {
    const char* article = input.format == SpriteFormat::spr ? "an " : "a ";
    throw ConvertFailure{in, 0, article + std::string(spriteFormatName(input.format)) +
                                    ", not a merge file (the merge subcommand makes one)"};
  }
  return {in, input.sprite.width, input.sprite.height};
}

// Left to right in rows as wide as the screen allows, each row in the middle and its
// sprites at its top, the rows together in the middle of the screen; false when
// they do not fit.
bool layOut(std::vector<Placed>& sprites) {
  std::vector<std::pair<std::size_t, std::size_t>> rows;  // [first, end) of each row
  std::vector<int> widths, heights;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const int w = sprites[i].width;
    if (rows.empty() || widths.back() + gap + w > screenWidth) {
      rows.push_back({i, i});
      widths.push_back(-gap);
      heights.push_back(0);
    }
    rows.back().second = i + 1;
    widths.back() += gap + w;
    heights.back() = std::max(heights.back(), sprites[i].height);
  }
  int total = -gap;
  for (int h : heights) total += gap + h;
  if (total > screenHeight) return false;
  int y = (screenHeight - total) / 2;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int x = (screenWidth - widths[r]) / 2;
    for (std::size_t i = rows[r].first; i < rows[r].second; ++i) {
      sprites[i].x = x;
      sprites[i].y = y;
      x += sprites[i].width + gap;
    }
    y += heights[r] + gap;
  }
  return true;
}

std::string namesText(const std::vector<Placed>& sprites) {
  std::string text;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (i > 0) text += i + 1 == sprites.size() ? " and " : ", ";
    text += sprites[i].name;
  }
  return text;
}

std::string paletteStatements(const Palette& colours) {
  std::string text;
  for (std::size_t a : changedEntries(colours)) {
    text += "PALETTE " + std::to_string(a) + ", " + std::to_string(encodeColour(colours[a])) + "\n";
  }
  return text;
}

std::string programText(const std::vector<Placed>& sprites, BasicDialect dialect, const Palette& colours) {
  const bool qb64 = dialect == BasicDialect::qb64;
  const bool one = sprites.size() == 1;
  const auto array = [&](std::size_t i) { return one ? std::string("sprite") : "sprite" + std::to_string(i + 1); };
  std::string program = std::string("' Draws the sprite") + (one ? "" : "s") + " of " + namesText(sprites) +
                        " on the 320 x 200 x 256 screen.\n";
  if (!qb64) program += "' Compile with: fbc -lang qb\n";
  program += "SCREEN 13\n" + paletteStatements(colours);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    program += "READ n&\n"
               "REDIM " + array(i) + "(0 TO n&) AS LONG\n"
               "FOR i& = 0 TO n&\n"
               "    READ " + array(i) + "(i&)\n"
               "NEXT\n";
  }
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    program += "PUT (" + std::to_string(sprites[i].x) + ", " + std::to_string(sprites[i].y) + "), " + array(i) +
               "(0), PSET\n";
  }
  if (one) {
    program += qb64 ? "PUT (-8, 150), sprite(0), _CLIP PSET  ' partly off the screen: needs _CLIP\n"
                    : "PUT (-8, 150), sprite(0), PSET  ' FreeBASIC clips by itself\n";
  }
  program += "SLEEP\nEND\n\n";
  for (const Placed& sprite : sprites) {
    program += qb64 ? "'$INCLUDE: '" + sprite.name + "'\n" : "#include \"" + sprite.name + "\"\n";
  }
  return program;
}

}  // namespace

void writeBasicProgram(const std::vector<std::string>& ins, const std::string& out, BasicDialect dialect,
                       const std::optional<std::string>& palette) {
  const char quote = dialect == BasicDialect::qb64 ? '\'' : '"';
  std::vector<Placed> sprites;
  for (const std::string& in : ins) {
    checkName(in, quote);
    sprites.push_back(mergeSprite(in));
  }
  if (!layOut(sprites)) {
    throw ConvertFailure{shownName(out, true), 0,
                         "the " + std::to_string(sprites.size()) + " sprites do not fit side by side on the " +
                             sizeText(screenWidth, screenHeight) + " screen"};
  }
  const ColourTable given = paletteFrom(palette);
  if (palette) warnOfRoundedLevels(*palette, given);
  const Palette colours = sixBitPalette(given);
  // Text files from the editor's side end their lines in CR LF.
  std::string crlf;
  for (char c : programText(sprites, dialect, colours)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeBytes(out, crlf);
}
