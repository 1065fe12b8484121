// The fixed texts as one table of lines of items, with the single read cursor.
#include "panels/text_store.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/errors/errors.h"

namespace {

// One item of a line: a text, or an integer (the error table's codes).
struct Item {
  // Tells which member counts: number when true, text when false. The other one is left at 0 or
  // empty.
  bool isInteger;
  std::int16_t number;
  std::string_view text;
};

// A line holds one text item, or an integer item followed by a text item.
struct Line {
  std::array<Item, 2> items;
  // Items in use, 1 or 2. A line nobody filled has 0, which is how everyLineHasItems finds it.
  int count;
};

// The second item is only filler: with a count of 1, advance leaves the line after the first.
constexpr Line text(std::string_view t) { return {{Item{false, 0, t}, Item{}}, 1}; }
// Reading such a line to its end takes two reads, the code first and then the message.
constexpr Line row(std::int16_t code, std::string_view message) {
  return {{Item{true, code, {}}, Item{false, 0, message}}, 2};
}

// One row of the side panel left empty.
constexpr std::string_view blank14 = "              ";
// As wide as the panel (columns 26 to 39), so printing it covers the whole row.
constexpr Line blank = text(blank14);

using Panel = std::array<Line, panelLines>;

// The four help pages, read from the start of the table.
constexpr std::array<Panel, helpPages> helpText{{
    {{
        text("  Varnoke v1  "),
        blank,
        text(" Use cursors  "),
        text(" to edit      "),
        text(" sprite.      "),
        blank,
        text(" Use left-    "),
        text(" shift to     "),
        text(" plot.        "),
        blank,
        text(" Hold left-   "),
        text(" shift and    "),
        text(" use cursors  "),
        text(" to draw      "),
        text(" lines.       "),
        blank,
        text("1of4 F1=More.."),
    }},
    {{
        blank,
        text(" Hold CTRL    "),
        text(" and use      "),
        text(" left & right "),
        text(" cursors to   "),
        text(" adjust color "),
        text(" attribute.   "),
        blank,
        text(" Hold ALT     "),
        text(" and use      "),
        text(" cursors to   "),
        text(" adjust       "),
        text(" attribute    "),
        text(" AND draw     "),
        text(" lines.       "),
        blank,
        text("2of4 F1=More.."),
    }},
    {{
        blank,
        text(" Use TAB to   "),
        text(" adjust draw  "),
        text(" attribute to "),
        text(" attribute of "),
        text(" current      "),
        text(" cursor       "),
        text(" position.    "),
        blank,
        text(" Hold right-  "),
        text(" shift and    "),
        text(" use cursors  "),
        text(" to un-draw   "),
        text(" lines.       "),
        blank,
        blank,
        text("3of4 F1=More.."),
    }},
    {{
        blank,
        text(" F2 Save.     "),
        text(" F3 Load.     "),
        text(" F5 Reset     "),
        text(" F6 Reset-ink "),
        text(" F7 Alt       "),
        text("    direction "),
        text(" ESC to quit. "),
        blank,
        blank,
        text("  Varnoke v1  "),
        text("     by       "),
        text("  Rudovesko   "),
        blank,
        text(" January 1991 "),
        blank,
        text("4of4 F1=More.."),
    }},
}};

// Label 1000: the save dialog's area selection and format choice, the merge file's
// header and closing line.
constexpr Panel savePanel1{{
    blank,
    text("    save      "),
    blank,
    text(" Use cursor   "),
    text(" keys to      "),
    text(" position     "),
    text(" area to be   "),
    text(" saved, then  "),
    text(" press return "),
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
}};

// The labels table has no entry for this panel, so restartAt cannot go straight to it; seekLine
// can, by its line number.
constexpr Panel savePanel2{{
    blank,
    text("    save      "),
    blank,
    text(" Save as:-    "),
    blank,
    text(" F5 basic     "),
    text(" merge code   "),
    text(" ie. data     "),
    text(" statments.   "),
    blank,
    text(" F6 ????.SPR, "),
    text(" loadable by  "),
    text(" this prog.   "),
    blank,
    text(" or ESC.      "),
    blank,
    blank,
}};

// The empty texts are still items: reading one gives an empty string and moves the cursor on by a
// line.
constexpr std::array<Line, mergeHeaderLines> mergeHeader{{
    text(""),
    text("'*****************************************"),
    text("'* The data statements below have been   *"),
    text("'* created using `VarNoke v1', written   *"),
    text("'* by Rudovesko.  They are intended to   *"),
    text("'* be read into a basic long integer     *"),
    text("'* array and then used by the basic PUT  *"),
    text("'* statement (graphics).                 *"),
    text("'*****************************************"),
    text(""),
    text("' The first statement is a count of how many statements are to follow -1."),
}};

// A single Line and not an array, so makeTable assigns it directly instead of calling place.
constexpr Line mergeClosing = text("'*****************************************");

// Label 1010: the load dialog's name and placement.
constexpr Panel loadPanel{{
    blank,
    text("  load .SPR   "),
    blank,
    blank,
    text("Enter filename"),
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
}};

// Like the second save panel, it has no label of its own.
constexpr Panel placementPanel{{
    blank,
    text("    load      "),
    blank,
    text(" Use cursor   "),
    text(" keys to      "),
    text(" position     "),
    text(" where to     "),
    text(" load sprite, "),
    text(" then press   "),
    text(" return.      "),
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
    blank,
}};

// Label 1020.
constexpr Panel quitPanel{{
    blank,
    text("    quit      "),
    blank,
    text(" Press RETURN "),
    text(" to confirm,  "),
    text(" or any other "),
    text(" key to       "),
    text(" continue.    "),
    blank,
    blank,
    text("  Varnoke v1  "),
    blank,
    text("     by       "),
    blank,
    text("  Rudovesko   "),
    blank,
    text(" January 1991 "),
}};

// Label 2000: the error panel, then the error table; "Internal error" is its last row.
constexpr Panel errorPanel{{
    blank,
    text("error occured "),
    blank,
    text(" Press SPACE  "),
    text(" to retry,    "),
    text(" ESC to quit, "),
    text(" or RETURN to "),
    text(" go back to   "),
    text(" edit mode.   "),
    blank,
    blank,
    text("error code    "),
    blank,
    blank,
    blank,
    blank,
    blank,
}};

// In each row readInteger takes the code and readString the message. readString on a code would
// give its digits, while readInteger on a message reports syntaxError.
constexpr std::array<Line, errorTableRows> errorTable{{
    row(errorCodes::badFileNameOrNumber, "Bad file name or number"),
    row(errorCodes::fileNotFound, "File not found"),
    row(errorCodes::badFileMode, "Bad file mode"),
    row(errorCodes::illegalFunctionCall, "Illegal function call"),
    row(errorCodes::fileAlreadyOpen, "File already open"),
    row(errorCodes::overflow, "Overflow"),
    row(errorCodes::outOfMemory, "Out of memory"),
    row(errorCodes::deviceIoError, "Device I/O error"),
    row(errorCodes::diskFull, "Disk full"),
    row(errorCodes::inputPastEndOfFile, "Input past end of file"),
    row(errorCodes::badFileName, "Bad file name"),
    row(errorCodes::outOfStringSpace, "Out of string space"),
    row(errorCodes::tooManyFiles, "Too many files"),
    row(errorCodes::deviceUnavailable, "Device unavailable"),
    row(errorCodes::permissionDenied, "Permission denied"),
    row(errorCodes::diskNotReady, "Disk not ready"),
    row(errorCodes::diskMediaError, "Disk-media error"),
    row(errorCodes::pathFileAccessError, "Path/File access error"),
    row(errorCodes::pathNotFound, "Path not found"),
    row(errorCodes::internalError, "Internal error"),
}};

// Label 3000: the exit text, the last lines of the table.
constexpr std::array<Line, exitTextLines> exitText{{
    text("VARNOKE version 1.00       Date last modified: 16FEB1991"),
    text("~~~~~~~~~~~~~~~~~~~~"),
    text("Programmer: Rudovesko"),
    text("   Address: 14 Quarry Lane"),
    text("            Little Ashby"),
    text("            Wexford Downs"),
    text("            WD7 3QX"),
    text(""),
    text("Write for BUG reports, enhancement ideas, etc."),
    text(""),
    text(""),
}};

using Table = std::array<Line, textStoreLines>;

// The block's length comes from its type, so a caller names only the first line. Blocks must not
// overlap, since a later one would replace lines already placed.
template <std::size_t lines>
constexpr void place(Table& table, int firstLine, const std::array<Line, lines>& block) {
  for (std::size_t i = 0; i < lines; ++i) table[static_cast<std::size_t>(firstLine - 1) + i] = block[i];
}

// Every block on its named line; table line n is element n - 1.
constexpr Table makeTable() {
  // Starts with every count at 0, so a line that no block covers can be told from one holding an
  // empty text.
  Table table{};
  for (int page = 0; page < helpPages; ++page) {
    place(table, textLine::helpPage1 + page * panelLines, helpText[static_cast<std::size_t>(page)]);
  }
  place(table, textLine::savePanel1, savePanel1);
  place(table, textLine::savePanel2, savePanel2);
  place(table, textLine::mergeHeader, mergeHeader);
  table[textLine::mergeClosing - 1] = mergeClosing;
  place(table, textLine::loadPanel, loadPanel);
  place(table, textLine::placementPanel, placementPanel);
  place(table, textLine::quitPanel, quitPanel);
  place(table, textLine::errorPanel, errorPanel);
  place(table, textLine::errorTable, errorTable);
  place(table, textLine::exitText, exitText);
  return table;
}
// Built at compile time, so a block reaching past the table's end stops the build, and the table
// is ready before any code runs.
constexpr Table table = makeTable();

// A line missing from a block above would be left with no items.
constexpr bool everyLineHasItems() {
  // Finds gaps between blocks as well as blocks with too few entries, whose remaining lines are
  // filled with a count of 0.
  for (const Line& line : table) {
    if (line.count < 1) return false;
  }
  return true;
}
// advance depends on this: on a line with a count of 0 the item number would go from 0 to 1, never
// equal the count and run past the two items.
static_assert(everyLineHasItems(), "the text table must list all of its lines");

// Ties the number a caller passes to restartAt to a table line, so blocks can move without the
// callers changing.
struct Label {
  int label;
  int line;
};
// The array's size must be raised along with a new entry. Labels are searched in order, and the
// first match wins.
constexpr std::array<Label, 5> labels{{
    {textLabel::savePanels, textLine::savePanel1},
    {textLabel::loadPanels, textLine::loadPanel},
    {textLabel::quitPanel, textLine::quitPanel},
    {textLabel::errorPanel, textLine::errorPanel},
    {textLabel::exitText, textLine::exitText},
}};

// The module's state, the next item to be read (line textStoreLines + 1: nothing
// is left); its default value is the state at program start.
struct TextStoreState {
  // Counts from 1 and runs up to textStoreLines + 1, the position after the last item.
  int cursorLine = 1;
  // Counts from 0 and stays below the count of the current line; advance and placeCursor keep it
  // so.
  int cursorItem = 0;
};
TextStoreState store;

// Does no range check: the line must lie in 1..textStoreLines.
const Line& lineAt(int line) { return table[static_cast<std::size_t>(line - 1)]; }

bool itemLeft() { return store.cursorLine <= textStoreLines; }

// Call it only after itemLeft has returned true; at the end position lineAt would reach one
// element past the table.
const Item& currentItem() {
  return lineAt(store.cursorLine).items[static_cast<std::size_t>(store.cursorItem)];
}

void advance() {
  // On an error row, with a count of 2, the first call moves from item 0 to item 1 and the second
  // to item 0 of the next line. On a text line one call is enough. After the last line this leaves
  // the cursor at the end position.
  if (++store.cursorItem == lineAt(store.cursorLine).count) {
    store.cursorItem = 0;
    ++store.cursorLine;
  }
}

// Takes the line unchecked: it comes from the labels table, is the constant 1, or has been checked
// by seekLine.
void placeCursor(int line) {
  store.cursorLine = line;
  store.cursorItem = 0;
}

}  // namespace

// Moves only the cursor. The side panel counts its help pages separately, so showHelpPage sets
// that count to 0 right after this call.
void textStore::restart() { placeCursor(1); }

// Takes the cursor away from the help text, so a caller that wants help to begin at page 1 again
// must also call restartHelpPages, as confirmQuit does.
void restartAt(int label) {
  for (;;) {
    for (const Label& l : labels) {
      if (l.label == label) {
        placeCursor(l.line);
        return;
      }
    }
    // No such label: the cursor stays where it is.
    if (raiseError(errorCodes::illegalFunctionCall) == ErrorAnswer::resume) return;
  }
}

std::string readString() {
  std::string value;
  // The step's return value carries the error code, 0 for success, so the text leaves through the
  // captured variable. It stays empty if no attempt succeeds.
  runStep([&] {
    if (!itemLeft()) return errorCodes::outOfData;
    const Item& item = currentItem();
    // A number read into a text gives its digits, as BASIC's READ does.
    value = item.isInteger ? std::to_string(item.number) : std::string(item.text);
    // Comes last, so a step that fails leaves the cursor where it was and can be run again.
    advance();
    return 0;
  });
  return value;
}

std::int16_t readInteger() {
  std::int16_t value = 0;
  runStep([&] {
    if (!itemLeft()) return errorCodes::outOfData;
    const Item& item = currentItem();
    // The cursor stays on the text, which readString can still read.
    if (!item.isInteger) return errorCodes::syntaxError;
    value = item.number;
    advance();
    return 0;
  });
  return value;
}

// Always goes to the first item of the line, so a position on the second item of an error row
// cannot be set this way.
void seekLine(int line) {
  runStep([&] {
    // The end position, textStoreLines + 1, is refused too, although reading the last item leads
    // there.
    if (line < 1 || line > textStoreLines) return errorCodes::illegalFunctionCall;
    placeCursor(line);
    return 0;
  });
}

// Gives textStoreLines + 1 once everything has been read, a value seekLine does not accept.
int textStoreCursorLine() { return store.cursorLine; }
int textStoreCursorItem() { return store.cursorItem; }

// Assigns the default state, so a field added to TextStoreState is reset as well.
void resetTextStore() { store = {}; }
