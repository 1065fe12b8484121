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

bool exactSprSize(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes.size() == 2 + static_cast<std::size_t>(bytes[0]) * bytes[1];
}

long squaredDistance(const Rgba& a, const Rgba& b) {
  long sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const long d = static_cast<long>(a[i]) - static_cast<long>(b[i]);
    sum += d * d;
  }
  return sum;
}

// The attribute of one colour pixel; `exact` false when only the nearest fits.
std::uint8_t attributeOf(const Rgba& pixel, const std::array<Rgba, 256>& entries, const ColourMatching& matching,
                         bool& exact) {
  exact = true;
  if (pixel[3] == 0 && matching.transparent) return static_cast<std::uint8_t>(*matching.transparent);
  std::size_t best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::size_t a = 0; a < entries.size(); ++a) {
    const long d = squaredDistance(pixel, entries[a]);
    if (d < bestDistance) {
      bestDistance = d;
      best = a;
      if (d == 0) break;
    }
  }
  exact = bestDistance == 0;
  return static_cast<std::uint8_t>(best);
}

SpriteInput spriteOfPng(std::span<const std::uint8_t> bytes, const ColourMatching& matching) {
  SpriteInput input;
  input.format = SpriteFormat::png;
  PngPicture picture = readPng(bytes);
  input.sprite = SpriteCells(picture.width, picture.height);
  if (picture.indexed) {
    input.sprite.cells = picture.indices;
  } else {
    std::array<Rgba, 256> entries{};
    for (std::size_t a = 0; a < entries.size(); ++a) {
      const PaletteEntry& e = matching.colours[a];
      entries[a] = {eightBitLevel(e.red), eightBitLevel(e.green), eightBitLevel(e.blue), 255};
    }
    // Each colour is matched once: a picture holds few of them.
    std::unordered_map<std::uint32_t, std::pair<std::uint8_t, bool>> matched;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const Rgba& pixel = picture.pixels[i];
      const std::uint32_t key = static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
                                static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
      auto found = matched.find(key);
      if (found == matched.end()) {
        bool exact = true;
        const std::uint8_t attribute = attributeOf(pixel, entries, matching, exact);
        found = matched.emplace(key, std::pair{attribute, exact}).first;
      }
      input.sprite.cells[i] = found->second.first;
      if (!found->second.second) ++input.inexactPixels;
    }
  }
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
      if (!exactSprSize(bytes)) throw;
    }
  }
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
