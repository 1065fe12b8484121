// varnoke-convert: sprites and palettes between the editor's files and PNG,
// GIMP, JASC-PAL, hex and VGA DAC palettes, and BASIC programs. The command line.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "convert/basic_program.h"
#include "convert/commands.h"
#include "varnoke_version.h"

namespace {

constexpr const char* programName = "varnoke-convert";

std::optional<std::string> given(const std::string& value) {
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// --palette, --nearest, --transparent and --selection of the spr and merge subcommands.
struct SpriteArguments {
  std::string in, out, palette;
  bool nearest = false;
  int transparent = -1, alphaThreshold = -1;
  std::vector<int> selection;

  void addTo(CLI::App& command, const char* outName) {
    command.add_option("IN", in, "a PNG, SPR or merge file")->required();
    command.add_option("OUT", out, outName)->required();
    command.add_option("--palette", palette, "the palette that a colour PNG's pixels are matched to (default: VGA)");
    command.add_flag("--nearest", nearest, "give pixels of no palette colour their nearest one");
    command.add_option("--transparent", transparent, "the attribute of pixels that are not opaque")
        ->check(CLI::Range(0, 255));
    command.add_option("--alpha-threshold", alphaThreshold,
                       "pixels of alpha T and above are opaque, those below transparent")
        ->check(CLI::Range(0, 255));
    command.add_option("--selection", selection, "save only the cells L,T,W,H (left, top, width, height)")
        ->delimiter(',')
        ->expected(4);
  }
  SpriteOptions options() const {
    SpriteOptions o;
    o.palette = given(palette);
    o.nearest = nearest;
    if (transparent >= 0) o.transparent = transparent;
    if (alphaThreshold >= 0) o.alphaThreshold = alphaThreshold;
    if (selection.size() == 4) o.selection = CellRectangle{selection[0], selection[1], selection[2], selection[3]};
    return o;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A stop signal in the middle of a write leaves the earlier file as it was.
  dropWritesOnStopSignals();
  CLI::App app{"Carries sprites and palettes between Varnoke's files and other tools.", programName};
  app.require_subcommand(1);
  app.set_version_flag("--version", "varnoke-convert " VARNOKE_VERSION);

  std::string in, out, palette;
  int scale = 1, transparent = -1;
  CLI::App* png = app.add_subcommand("png", "an SPR or merge file as an indexed PNG of its attributes");
  png->add_option("IN", in, "an SPR or merge file (or an indexed PNG)")->required();
  png->add_option("OUT", out, "the PNG file to write")->required();
  png->add_option("--palette", palette, "the PNG's palette: a palette file of any format (default: VGA)");
  png->add_option("--scale", scale, "each cell as N x N pixels")->check(CLI::Range(1, 64));
  png->add_option("--transparent", transparent, "mark this attribute transparent")->check(CLI::Range(0, 255));

  SpriteArguments spr, merge;
  CLI::App* sprCommand = app.add_subcommand("spr", "a sprite as the editor's SPR file");
  spr.addTo(*sprCommand, "the SPR file to write");
  CLI::App* mergeCommand = app.add_subcommand("merge", "a sprite as the editor's BASIC merge file");
  merge.addTo(*mergeCommand, "the merge file to write");

  std::string from, to;
  std::vector<std::string> formatWords;
  for (const PaletteFormatName& name : paletteFormatNames()) formatWords.emplace_back(name.word);
  CLI::App* paletteCommand = app.add_subcommand("palette", "a palette from one format into another");
  paletteCommand->add_option("IN", in, "the palette file to read")->required();
  paletteCommand->add_option("OUT", out, "the palette file to write")->required();
  paletteCommand->add_option("--from", from, "IN's format: palette, gpl, pal, hex, vga or dac (default: by name)")
      ->check(CLI::IsMember(formatWords));
  paletteCommand->add_option("--to", to, "OUT's format (default: by name)")->check(CLI::IsMember(formatWords));

  std::string dialect = "qb64";
  std::vector<std::string> basicFiles;
  CLI::App* basic = app.add_subcommand("basic", "a BASIC program that draws the sprites of merge files");
  basic->add_option("FILES", basicFiles, "IN... OUT: the merge files, then the BASIC program to write")
      ->required()
      ->expected(2, -1);
  basic->add_option("--dialect", dialect, "qb64 or fb (FreeBASIC)")->check(CLI::IsMember({"qb64", "fb"}));
  basic->add_option("--palette", palette, "a palette file whose entries the program sets");

  CLI::App* info = app.add_subcommand("info", "what a sprite file holds");
  info->add_option("IN", in, "a PNG, SPR or merge file")->required();
  info->add_option("--palette", palette, "the palette that a colour PNG is matched to (default: VGA)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << programName << ": " << e.what() << " (--help for help)\n";
    return 2;
  }

  try {
    if (*png) {
      PngOptions options;
      options.palette = given(palette);
      options.scale = scale;
      if (transparent >= 0) options.transparent = transparent;
      convertToPng(in, out, options);
    } else if (*sprCommand) {
      convertToSpr(spr.in, spr.out, spr.options());
    } else if (*mergeCommand) {
      convertToMerge(merge.in, merge.out, merge.options());
    } else if (*paletteCommand) {
      convertPalette(in, out, from.empty() ? std::nullopt : paletteFormatOfWord(from),
                     to.empty() ? std::nullopt : paletteFormatOfWord(to));
    } else if (*basic) {
      writeBasicProgram({basicFiles.begin(), basicFiles.end() - 1}, basicFiles.back(),
                        dialect == "fb" ? BasicDialect::freebasic : BasicDialect::qb64, given(palette));
    } else if (*info) {
      std::cout << describeSprite(in, given(palette));
    }
  } catch (const ConvertFailure& failure) {
    std::cerr << programName << ": " << failureText(failure) << "\n";
    return 1;
  }
  return 0;
}
