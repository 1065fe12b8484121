// Telling the three sprite formats apart and reading each into cells; a colour
// PNG's pixels matched to palette entries.
#include "convert/sprite_input.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "convert/palette_formats.h"
#include "convert/text_helpers.h"
#include "files/spr_file.h"

namespace {

// Two size bytes, then one byte for each cell: 4 and 3 need exactly 14 bytes. The length test
// comes first, so that both size bytes exist when they are read.
bool exactSprSize(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes.size() == 2 + static_cast<std::size_t>(bytes[0]) * bytes[1];
}

// Alpha is left out, as opacityOf judges it. No root is taken, since matchOf only compares
// distances and tests for zero.
long squaredDistance(const Rgba& a, const Rgba& b) {
  long sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const long d = static_cast<long>(a[i]) - static_cast<long>(b[i]);
    sum += d * d;
  }
  return sum;
}

// How one colour pixel is taken: its attribute, and whether a rule took it so.
struct Match {
  // exact also covers a pixel given the transparent attribute, whatever its colour; each other
  // kind has its own counter in SpriteInput.
  enum Kind { exact, inexact, transparentInexact, halfTransparent };
  std::uint8_t attribute = 0;
  Kind kind = exact;
};

enum class Opacity { opaque, transparent, half };

Opacity opacityOf(std::uint8_t alpha, const ColourMatching& matching) {
  // With a threshold nothing is half: at 128, alpha 127 is transparent and 128 opaque.
  if (matching.alphaThreshold) return alpha >= *matching.alphaThreshold ? Opacity::opaque : Opacity::transparent;
  if (alpha == 255) return Opacity::opaque;
  return alpha == 0 ? Opacity::transparent : Opacity::half;
}

Match matchOf(const Rgba& pixel, const std::array<Rgba, 256>& entries, const ColourMatching& matching) {
  const Opacity opacity = opacityOf(pixel[3], matching);
  // Half-transparent pixels are taken here too, before any search. The cast keeps the low eight
  // bits, so the attribute has to be within 0 to 255.
  if (opacity != Opacity::opaque && matching.transparent) {
    return {static_cast<std::uint8_t>(*matching.transparent), Match::exact};
  }
  std::size_t best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::size_t a = 0; a < entries.size(); ++a) {
    const long d = squaredDistance(pixel, entries[a]);
    // A tie leaves the earlier entry in place: distances 12, 5, 5 give entry 1.
    if (d < bestDistance) {
      bestDistance = d;
      best = a;
      if (d == 0) break;
    }
  }
  const auto attribute = static_cast<std::uint8_t>(best);
  // Tested before the distance, so that a half-transparent pixel is reported even when its colour
  // is in the palette.
  if (opacity == Opacity::half) return {attribute, Match::halfTransparent};
  if (bestDistance == 0) return {attribute, Match::exact};
  return {attribute, opacity == Opacity::transparent ? Match::transparentInexact : Match::inexact};
}

SpriteInput spriteOfPng(std::span<const std::uint8_t> bytes, const ColourMatching& matching) {
  SpriteInput input;
  input.format = SpriteFormat::png;
  PngPicture picture = readPng(bytes);
  input.sprite = SpriteCells(picture.width, picture.height);
  if (picture.indexed) {
    // The file's indices become the attributes as they stand: its palette and the matching rules
    // play no part, and the pixel counters stay 0.
    input.sprite.cells = picture.indices;
  } else {
    std::array<Rgba, 256> entries{};
    for (std::size_t a = 0; a < entries.size(); ++a) {
      const Colour& c = matching.colours[a];
      entries[a] = {c.red, c.green, c.blue, 255};
    }
    // Each colour is matched once: a picture holds few of them.
    std::unordered_map<std::uint32_t, Match> matched;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const Rgba& pixel = picture.pixels[i];
      // Alpha is part of the key, since the same colour can match differently at another opacity.
      // Each byte is widened before its shift, which keeps a high alpha out of an int's sign bit;
      // 1, 2, 3, 255 give 0xff030201.
      const std::uint32_t key = static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
                                static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
      auto found = matched.find(key);
      if (found == matched.end()) found = matched.emplace(key, matchOf(pixel, entries, matching)).first;
      input.sprite.cells[i] = found->second.attribute;
      // Counted for every pixel, also when its colour was matched earlier, so the totals are
      // pixels and not colours.
      switch (found->second.kind) {
        case Match::exact: break;
        case Match::inexact: ++input.inexactPixels; break;
        case Match::transparentInexact: ++input.transparentInexactPixels; break;
        case Match::halfTransparent: ++input.halfTransparentPixels; break;
      }
    }
  }
  // Moved last, because the vectors are read above.
  input.png = std::move(picture);
  return input;
}

}  // namespace

std::string_view spriteFormatName(SpriteFormat format) {
  switch (format) {
    case SpriteFormat::png: return "PNG";
    case SpriteFormat::spr: return "SPR file";
    case SpriteFormat::merge: return "BASIC merge file";
  }
  return "";
}

std::vector<std::string> untakenPixels(const SpriteInput& input, bool nearest) {
  std::vector<std::string> texts;
  const auto count = [](long n, std::string_view one, std::string_view many) {
    return countText(n, "pixel") + " " + std::string(n == 1 ? one : many);
  };
  if (input.inexactPixels > 0 && !nearest) {
    texts.push_back(count(input.inexactPixels, "matches", "match") +
                    " no palette colour exactly (--nearest takes the nearest)");
  }
  if (input.transparentInexactPixels > 0 && !nearest) {
    texts.push_back(count(input.transparentInexactPixels, "is", "are") +
                    " transparent in no palette colour (--transparent A gives transparent pixels attribute A)");
  }
  // Not silenced by `nearest`: choosing the nearest colour does not settle what a partial alpha
  // means.
  if (input.halfTransparentPixels > 0) {
    texts.push_back(count(input.halfTransparentPixels, "is", "are") +
                    " half-transparent (--transparent A takes them as attribute A; --alpha-threshold T counts alpha "
                    "T and above as opaque)");
  }
  return texts;
}

SpriteInput readSprite(std::span<const std::uint8_t> bytes, const ColourMatching& matching) {
  if (isPng(bytes)) return spriteOfPng(bytes, matching);
  const std::string_view text = textOf(bytes);
  // A merge file holds DATA statements; an SPR file of exactly its size whose bytes
  // happen to read as a DATA line is still an SPR file when they make no merge file.
  if (looksLikeMergeFile(text)) {
    try {
      SpriteInput input;
      input.format = SpriteFormat::merge;
      input.merge = readMergeFile(text);
      input.sprite = input.merge->sprite;
      return input;
    } catch (const FormatError&) {
      // At any other size the merge reader's own message goes to the caller; at the exact size the
      // bytes go on to the SPR reading below.
      if (!exactSprSize(bytes)) throw;
    }
  }
  // Text gets a clearer message than a failed SPR reading would give. One control byte other than
  // the four let through rules text out; bytes from 128 up do not.
  if (!exactSprSize(bytes) && bytes.size() >= 2) {
    bool textLike = true;
    for (std::uint8_t b : bytes) {
      if (b < 32 && b != '\t' && b != '\r' && b != '\n' && b != 26) textLike = false;
    }
    if (textLike) throw FormatError{0, "neither a PNG, an SPR file nor a merge file (text without DATA statements)"};
  }
  SpriteInput input;
  input.format = SpriteFormat::spr;
  try {
    input.sprite = sprCellsOf(bytes);
  } catch (const FormatError& e) {
    throw FormatError{0, "neither a PNG nor a merge file, and not an SPR file: " + e.message};
  }
  return input;
}
