// The file dialogs' test fixture: set-up, key scripts, and readers of the screen,
// the grid and the files.
#include "support/dialog_fixture.h"

#include <algorithm>
#include <cctype>

#include "editor/edit_loop.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

// Names of different length are never equal: the four-iterator form of std::equal compares the
// lengths too, so neither view is read past its end.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) {
    // toupper is undefined for a negative char, hence the cast before each call.
    return std::toupper(static_cast<unsigned char>(p)) == std::toupper(static_cast<unsigned char>(q));
  });
}

}  // namespace

void DialogTest::SetUp() {
  HeadlessTest::SetUp();
  setFileRoot(root_.string());
  stopAtErrors();
  setEditTimeErrorHandler(&recordAndReply);
  setGraphicsMode();
  // This fills only the grid, not the screen; run() draws it through setUpEditScreen.
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(patternAt(x, y));
  }
}

// Writes to the grid alone, so call it before run() for the cells to be drawn by the set-up. If a
// cell is listed twice, the later value wins.
void DialogTest::paint(const std::vector<Cell>& cells) {
  for (const Cell& c : cells) editor.spriteGrid.at(c.x, c.y) = static_cast<std::int16_t>(c.value);
}

// Plays the script through the edit loop. The end of the script and a raised error both come back
// here as a normal return, so a test that cares which it was must check the recorded state; other
// exceptions pass through.
void DialogTest::run(const Script& script) {
  setUpEditScreen();
  host_.setScript(script.steps());
  try {
    runEditLoop();
  } catch (const ScriptEnded&) {
  } catch (const ErrorRaised&) {
  }
}

std::vector<std::string> DialogTest::filesInRoot() const { return folder_.names(); }

// Takes the first name that matches without regard to case. A missing file fails the test but does
// not stop it, and the empty result then looks like that of an empty file.
std::vector<std::uint8_t> DialogTest::fileBytes(std::string_view name) const {
  for (const std::string& found : folder_.names()) {
    if (!sameNameIgnoringCase(found, name)) continue;
    const std::string bytes = folder_.read(found).value_or("");
    return {bytes.begin(), bytes.end()};
  }
  ADD_FAILURE() << "no file " << name << " in the file root";
  return {};
}

std::string DialogTest::fileText(std::string_view name) const {
  const std::vector<std::uint8_t> bytes = fileBytes(name);
  return {bytes.begin(), bytes.end()};
}

bool DialogTest::opens(std::string_view name) {
  // The caller's replies are put back at the end, so this probe can be used in the middle of a
  // test that retries errors.
  const ErrorReplies saved = errorReplies;
  errorReplies.reply = Reply::stop;
  bool opened = true;
  try {
    // Uses file number 1, which must be free. An ErrorRaised from the close also counts as not
    // opening.
    openFile(name, 1, FileMode::input);
    closeFile(1);
  } catch (const ErrorRaised&) {
    opened = false;
  }
  errorReplies = saved;
  return opened;
}

::testing::AssertionResult DialogTest::screenShowsGrid() {
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      const int value = editor.spriteGrid.at(x, y);
      if (pixelAt(195 + x, 1 + y) != value)
        return ::testing::AssertionFailure() << "preview pixel of cell (" << x << ", " << y << ")";
      // The five pixels between two grid lines: cell 2 covers 13 to 17, with lines at 12 and 18.
      for (int px = 6 * x + 1; px <= 6 * x + 5; ++px) {
        for (int py = 6 * y + 1; py <= 6 * y + 5; ++py) {
          // The edit loop's cursor marker, a plus sign in 8, may stand on the cursor's cell.
          const bool marker = x == editor.cursorX && y == editor.cursorY &&
                              ((px == 6 * x + 3 && py >= 6 * y + 2 && py <= 6 * y + 4) ||
                               (py == 6 * y + 3 && px >= 6 * x + 2 && px <= 6 * x + 4));
          const int shown = pixelAt(px, py);
          if (shown != value && !(marker && shown == 8))
            return ::testing::AssertionFailure()
                   << "cell (" << x << ", " << y << ") shows " << shown << " at (" << px << ", " << py
                   << "), the grid holds " << value;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DialogTest::gridLinesShowOutline(int x1, int y1, int x2, int y2) {
  for (int x = 0; x <= 192; ++x) {
    for (int y = 0; y <= 192; ++y) {
      // Pixels inside the cells are skipped, so only box edges on multiples of 6 are really
      // checked.
      if (x % 6 != 0 && y % 6 != 0) continue;
      // Corners are inclusive and need x1 <= x2 and y1 <= y2. With -1 for all four no pixel
      // matches, so every line pixel must be 8.
      const bool onBox = ((x == x1 || x == x2) && y >= y1 && y <= y2) ||
                         ((y == y1 || y == y2) && x >= x1 && x <= x2);
      const int expected = onBox ? 15 : 8;
      if (pixelAt(x, y) != expected)
        return ::testing::AssertionFailure()
               << "grid line pixel (" << x << ", " << y << ") is " << int{pixelAt(x, y)} << ", expected "
               << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DialogTest::gridLinesShowNoOutline() { return gridLinesShowOutline(-1, -1, -1, -1); }

// "a\r\n" gives one line and "a\r\n\r\n" gives two, the second empty; empty text gives none. A
// lone CR or LF stays within its line.
std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start != text.size()) lines.push_back(text.substr(start));  // a last line without its end
  return lines;
}

void stopAtErrors() {
  resetErrorRecording();
  errorReplies.reply = Reply::stop;
}

// Unlike stopAtErrors(), this keeps what has been recorded so far.
void helpAndRetryAtErrors() {
  errorReplies.reply = Reply::retry;
  // What the error panel leaves before a retry: its own panel read from label 2000,
  // then help page 1, so the read cursor stands behind the first help page.
  errorReplies.beforeRetry = [] {
    restartHelpPages();
    restartAt(textLabel::errorPanel);
    showHelpPage();
  };
}
