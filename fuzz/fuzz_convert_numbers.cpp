// Fuzz target: any texts as the numbers of varnoke-convert's command line
// (--selection, --scale, --transparent, --alpha-threshold, --tile) through the
// command line as the program runs it, on a 12 x 6 SPR file or a colour PNG. The
// status is 0, 1 or 2; a refused command line writes nothing; an accepted number is
// digits alone; what is written is what the numbers ask for; no temporary file is
// left behind.
//
// Input: byte 0 picks the subcommand (bits 0-1: spr, merge, png, sheet) and the
// input (bit 2: the colour PNG); the rest is the option texts in that order,
// separated by NUL bytes, an empty text leaving its option out.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "convert/png_codec.h"
#include "files/spr_file.h"
#include "fuzz_support.h"
#include "varnoke-convert/convert_command_line.h"

namespace fs = std::filesystem;

namespace {

constexpr int width = 12, height = 6;
constexpr std::size_t longestText = 24;
const char* const commandNames[] = {"spr", "merge", "png", "sheet"};
const char* const optionNames[] = {"--selection", "--scale", "--transparent", "--alpha-threshold", "--tile"};

SpriteCells inputCells() {
  SpriteCells cells(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) cells.at(x, y) = static_cast<std::uint8_t>(1 + x + width * y);
  }
  return cells;
}

std::string sprBytes(const SpriteCells& cells) {
  std::string bytes = {static_cast<char>(cells.width), static_cast<char>(cells.height)};
  forEachCellInFileOrder(cells.width, cells.height, [&](int x, int y) { bytes += static_cast<char>(cells.at(x, y)); });
  return bytes;
}

// A 12 x 6 RGBA PNG of VGA colours at alphas 255, 0 and 128 by turns, and one
// colour of no palette entry.
std::string colourPng() {
  static const std::string png = [] {
    std::vector<std::uint8_t> pixels;
    const std::uint8_t alphas[] = {255, 0, 128};
    for (int i = 0; i < width * height; ++i) {
      const PaletteEntry& e = defaultPalette()[static_cast<std::size_t>(i)];
      pixels.insert(pixels.end(), {eightBitLevel(e.red), eightBitLevel(e.green), eightBitLevel(e.blue), alphas[i % 3]});
    }
    pixels[4 * 5] = 1;  // off the palette
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string bytes(size, '\0');
    require(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) != 0,
            "the colour PNG could not be made");
    png_image_free(&image);
    bytes.resize(size);
    return bytes;
  }();
  return png;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool digitsAndCommas(const std::string& text, const char* others) {
  for (char c : text) {
    if ((c < '0' || c > '9') && std::string(others).find(c) == std::string::npos) return false;
  }
  return !text.empty();
}

std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> numbers;
  std::string digits;
  for (char c : text + ",") {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else {
      numbers.push_back(std::stoi(digits));
      digits.clear();
    }
  }
  return numbers;
}

void requireNoTemporaries(const fs::path& directory) {
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    require(!entry.path().filename().string().starts_with(".varnoke="), "a temporary file left behind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  InputBytes input(data, size);
  const std::uint8_t choice = input.next();
  const std::string command = commandNames[choice & 3];
  const bool colour = (choice & 4) != 0;
  std::string texts[5];
  for (std::string& text : texts) {
    while (!input.empty()) {
      const char c = static_cast<char>(input.next());
      if (c == '\0') break;
      if (text.size() < longestText) text += c;
    }
  }

  const fs::path scratch = scratchDirectory();
  const std::string in = (scratch / (colour ? "in.png" : "in.spr")).string();
  const std::string bytes = colour ? colourPng() : sprBytes(inputCells());
  writeScratchFile(colour ? "in.png" : "in.spr", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  fs::create_directory(scratch / "tiles");
  const std::string out = command == "sheet" ? (scratch / "tiles").string() : (scratch / "out").string();
  std::vector<std::string> arguments = {command, in, out};
  for (std::size_t i = 0; i < 5; ++i) {
    if (!texts[i].empty()) arguments.insert(arguments.end(), {optionNames[i], texts[i]});
  }
  if (command == "sheet" && texts[4].empty()) arguments.insert(arguments.end(), {"--tile", "4x3"});

  std::ostringstream shown, errors;
  const int status = runConverter(arguments, shown, errors);
  require(status == 0 || status == convertFailedStatus || status == badCommandLineStatus, "an unknown status");
  requireNoTemporaries(scratch);
  const bool written = fs::exists(scratch / "out") || !fs::is_empty(scratch / "tiles");
  if (status != 0) {
    require(!errors.str().empty() && errors.str().back() == '\n', "a failure without its message");
    require(status != badCommandLineStatus || !written, "a refused command line wrote a file");
    return 0;
  }
  // A text that reads as -h or --version asks for help or the version instead.
  if (!written) {
    require(shown.str().find("Usage:") != std::string::npos || shown.str().starts_with("varnoke-convert "),
            "success without a file, a help or a version");
    return 0;
  }
  // An accepted number is digits alone, the selection four of them by commas.
  if (!texts[0].empty()) require(digitsAndCommas(texts[0], ","), "a selection of other characters accepted");
  for (std::size_t i = 1; i < 4; ++i) {
    if (!texts[i].empty()) require(digitsAndCommas(texts[i], ""), "a number of other characters accepted");
  }
  if (command == "spr" && !colour) {
    const std::string file = fileText(scratch / "out");
    const SpriteCells cells = sprCellsOf(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    std::vector<int> r = texts[0].empty() ? std::vector<int>{0, 0, width, height} : numbersIn(texts[0]);
    require(r.size() == 4 && cells.width == r[2] && cells.height == r[3], "the file is not the selection's size");
    for (int y = 0; y < cells.height; ++y) {
      for (int x = 0; x < cells.width; ++x) {
        require(cells.at(x, y) == inputCells().at(r[0] + x, r[1] + y), "a cell from outside the selection");
      }
    }
  }
  if (command == "png" && !colour) {
    const std::string file = fileText(scratch / "out");
    const PngPicture picture = readPng(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    const int scale = texts[1].empty() ? 1 : numbersIn(texts[1])[0];
    require(picture.width == width * scale && picture.height == height * scale, "a picture not scaled as asked");
  }
  if (command == "sheet") {
    require(digitsAndCommas(texts[4].empty() ? "4x3" : texts[4], "xX"), "a tile of other characters accepted");
    for (const auto& entry : fs::directory_iterator(scratch / "tiles")) {
      const std::string file = fileText(entry.path());
      require(file.size() >= 3, "a tile's file without cells");
    }
  }
  return 0;
}
