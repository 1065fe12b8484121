// The texts of --help and --version, and the answer to the arguments.
#include "varnoke/command_line.h"

#include <array>

#include "varnoke_version.h"

namespace {

// The exit status 2 named in this text is typed by hand, so a change to usageErrorStatus needs one
// here too.
constexpr std::string_view helpText =
    "Usage: varnoke [--help | --version]\n"
    "A keyboard-driven editor of sprites of up to 32 x 32 pixels for the 320 x 200,\n"
    "256-colour VGA screen. Started without arguments, it opens its window and works\n"
    "in the current directory: it reads the optional PALETTE file there, saves\n"
    "sprites as BASIC DATA merge files or as .SPR files, and loads .SPR files.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "In the editor, F1 shows the next help page, Ctrl+Z undoes and Ctrl+Y redoes the\n"
    "last change of the grid, and Esc quits (Return confirms). The sprite tools:\n"
    "f fills the region under the cursor and c replaces its colour everywhere with\n"
    "the draw attribute; h mirrors, v flips, r and l rotate clockwise and\n"
    "counter-clockwise, and w, a, s, d shift the sprite up, left, down and right\n"
    "with wrap. The mouse (or a pen or a finger) draws too: a click or a drag on\n"
    "the grid plots, the right button erases, a click on the colour bar picks that\n"
    "attribute, and the wheel slides the bar.\n"
    "\n"
    "Exit status: 0 after a normal end, 2 after a bad argument, 255 after a fatal\n"
    "error.\n"
    "\n"
    "The keys, the files and the PALETTE format: man varnoke\n";

// The version is joined on at compile time, so VARNOKE_VERSION has to be a string literal.
constexpr std::string_view versionText =
    "varnoke " VARNOKE_VERSION "\n";

// No newline here, because the usage error puts this after its own words and ends the line itself.
constexpr std::string_view usageLine = "usage: varnoke [--help | --version]";
constexpr std::string_view writeError = "varnoke: cannot write to standard output\n";

struct Option {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<Option, 2> options = {{
    {"--help", helpText},
    {"--version", versionText},
}};

// Matches the whole argument exactly, so "--vers" or "--HELP" gives null. The pointer leads into
// the constant table and stays valid.
const Option* findOption(std::string_view argument) {
  for (const Option& option : options) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

}  // namespace

// "--version --help" answers with the version alone, while "--help x" is refused with status 2 and
// no help text, since the loop checks all arguments before any is answered.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return {true, 0, {}, {}};
  // Every argument must be an option; the first one decides, as with GNU programs.
  for (const std::string_view argument : arguments) {
    if (findOption(argument) == nullptr) {
      return {false, usageErrorStatus, {},
              "varnoke: unknown argument '" + std::string(argument) + "'; " + std::string(usageLine) + "\n"};
    }
  }
  // findOption cannot return null here: the list is not empty and the loop has already found each
  // argument in the table.
  return {false, 0, std::string(findOption(arguments.front())->text), {}};
}

int printAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* err) {
  std::fwrite(answer.output.data(), 1, answer.output.size(), out);
  std::fwrite(answer.error.data(), 1, answer.error.size(), err);
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed earlier.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fwrite(writeError.data(), 1, writeError.size(), err);
    return 1;
  }
  return answer.status;
}
