// The web host: the C++ side. Every call into the page goes through Module.varnoke,
// which web_page.js sets up.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/code_page/code_page.h"
#include "platform/errors/error_codes.h"
#include "platform/files/file_names.h"
#include "platform/keyboard/keyboard.h"
#include "platform/pointer/pointer.h"

namespace {

// What the page queues for the program, one event at a time.
enum WebEvent : int {
  noEvent = 0,
  keyDownEvent = 1,
  keyUpEvent = 2,
  focusLost = 3,
  focusGained = 4,
  pointerDown = 5,  // fields: x, y (picture pixels), button
  pointerMove = 6,  // x, y, the button held
  pointerUp = 7,    // x, y, button
  wheelTurn = 8,    // steps, + away from the user
  textTyped = 9,    // the character typed into the page's line field (a Unicode code point)
};

// The pointer's buttons as the page numbers them.
enum WebButton : int { noButton = 0, primaryButton = 1, secondaryButton = 2 };

PointerButton pointerButtonOf(int button) {
  switch (button) {
    case primaryButton:
      return PointerButton::primary;
    case secondaryButton:
      return PointerButton::secondary;
    default:
      return PointerButton::none;
  }
}

}  // namespace

// --- The page's side -------------------------------------------------------------

EM_JS(void, webShowScreen, (int shown), { Module.varnoke.showScreen(shown !== 0); });
EM_JS(void, webDrawArea, (const std::uint32_t* rgba, int left, int top, int width, int height),
      { Module.varnoke.drawArea(rgba, left, top, width, height); });
// Lines of "code number": the browser's name of each key and its number.
EM_JS(void, webSetKeyIds, (const char* table), { Module.varnoke.setKeyIds(UTF8ToString(table)); });
// The program's facts that the page's scripts work by, as JSON (see pageFacts).
EM_JS(void, webSetFacts, (const char* json), {
  const facts = JSON.parse(UTF8ToString(json));
  Module.varnoke.setFacts(facts);
  Module.varnokeStorage.setFacts(facts);
});
EM_JS(void, webClearText, (), { Module.varnoke.clearText(); });
EM_JS(void, webWriteText, (const char* text, int length),
      { Module.varnoke.writeText(UTF8ToString(text, length)); });
// Fills fields[0..4] (type, key, printed, text, repeat) and fields[5] (the lock
// keys' bits); returns the type, 0 when no event is waiting.
EM_JS(int, webNextEvent, (int* fields), { return Module.varnoke.nextEvent(fields); });
// Suspends the program until an event is queued, or `timeoutMs` passes (-1: no limit).
EM_ASYNC_JS(void, webWaitForEvent, (int timeoutMs), { await Module.varnoke.waitForEvent(timeoutMs); });
EM_JS(void, webQueueTone, (int frequency, double seconds), { Module.varnoke.queueTone(frequency, seconds); });
EM_ASYNC_JS(void, webWaitForTones, (int count), { await Module.varnoke.waitForTones(count); });
EM_JS(void, webStopSound, (), { Module.varnoke.stopSound(); });
EM_JS(void, webReadingLine, (int reading), { Module.varnoke.readingLine(reading !== 0); });

// --- The page's storage -------------------------------------------------------------

// The program's folder lives in the page's memory; the page keeps each file in its
// storage (IndexedDB) and suspends the program until the storage has answered. Each
// gives 0 or the file error the step fails with.
EM_ASYNC_JS(int, webRefreshFolder, (const char* directory),
            { return await Module.varnokeStorage.refreshFolder(UTF8ToString(directory)); });
EM_ASYNC_JS(int, webKeepFile, (const char* content, const char* path),
            { return await Module.varnokeStorage.keepFile(UTF8ToString(content), UTF8ToString(path)); });
EM_ASYNC_JS(int, webRemoveFile, (const char* path),
            { return await Module.varnokeStorage.removeFile(UTF8ToString(path)); });

namespace {

int refreshFolder(const std::string& directory) { return webRefreshFolder(directory.c_str()); }
int keepFile(const std::string& content, const std::string& path) { return webKeepFile(content.c_str(), path.c_str()); }
int removeFile(const std::string& path) { return webRemoveFile(path.c_str()); }

}  // namespace

FileStore webFileStore() { return {refreshFolder, keepFile, removeFile}; }

// --- The page's facts ------------------------------------------------------------

namespace {

// What the page's scripts work by, named in the program once: the picture's size,
// the kinds of event the page queues, the browser's name of each lock key with its
// modifier bit and of each modifier key, the folder, the start of a temporary file's
// name, and the error codes by name.
std::string pageFacts() {
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  auto number = [&](std::string_view name, int value) { return quoted(name) + ": " + std::to_string(value); };
  auto list = [](std::string& to, const std::string& item) { to += (to.empty() ? "" : ", ") + item; };
  std::string locks;
  for (const auto& [key, bit] : {std::pair{keyIds::numLock, modifierBits::numLock},
                                 std::pair{keyIds::capsLock, modifierBits::capsLock},
                                 std::pair{keyIds::scrollLock, modifierBits::scrollLock}})
    list(locks, number(keyboardEventCodeOf(key), bit));  // getModifierState's name
  std::string modifierKeys;
  for (const KeyName& name : keyboardEventCodes()) {
    if (isModifierKey(name.key)) list(modifierKeys, quoted(name.code));
  }
  std::string errors;
  for (const ErrorCodeName& error : errorCodeNames) list(errors, number(error.name, error.code));
  return "{\"screen\": {" + number("width", screenWidth) + ", " + number("height", screenHeight) +
         "}, \"events\": {" + number("keyDown", keyDownEvent) + ", " + number("keyUp", keyUpEvent) + ", " +
         number("focusLost", focusLost) + ", " + number("focusGained", focusGained) + ", " +
         number("pointerDown", pointerDown) + ", " + number("pointerMove", pointerMove) + ", " +
         number("pointerUp", pointerUp) + ", " + number("wheel", wheelTurn) + ", " + number("text", textTyped) +
         "}, \"buttons\": {" + number("primary", primaryButton) + ", " + number("secondary", secondaryButton) +
         "}, \"locks\": {" + locks +
         "}, \"modifierKeys\": [" + modifierKeys + "], \"folder\": " + quoted(webFolder) +
         ", \"temporaryPrefix\": " + quoted(temporaryPrefix) + ", \"errors\": {" + errors + "}}";
}

}  // namespace

WebHost::WebHost() {
  ::mkdir(std::string(webFolder).c_str(), 0777);
  std::string table;
  for (const KeyName& name : keyboardEventCodes()) {
    table += name.code;
    table += ' ';
    table += std::to_string(name.key);
    table += '\n';
  }
  webSetKeyIds(table.c_str());
  webSetFacts(pageFacts().c_str());
}

// --- Graphics screen ---------------------------------------------------------------

bool WebHost::openGraphicsScreen() {
  if (!screenOpen_) {
    screenOpen_ = true;
    webShowScreen(1);
  }
  return true;
}

void WebHost::closeGraphicsScreen() {
  if (!screenOpen_) return;
  showPending();
  screenOpen_ = false;
  showDue_ = false;
  webShowScreen(0);
}

// As on the SDL host, a frame announced is drawn when the program blocks: the
// browser shows the canvas only then anyway, and a frame replaced before is never
// converted.
void WebHost::present() {
  if (screenOpen_) showDue_ = true;
}

void WebHost::convert(const RowBand& band) {
  const std::uint8_t* frame = shownFrame();
  for (int y = band.top; y < band.bottom; ++y) {
    for (int i = y * screenWidth + band.left; i < y * screenWidth + band.right; ++i)
      rgba_[static_cast<std::size_t>(i)] = colours_[frame[i]];
  }
}

// Puts what changed in the frame since the last drawing on the canvas, band by band;
// new colours redraw the whole picture.
void WebHost::showPending() {
  if (!showDue_ || !screenOpen_) return;
  showDue_ = false;
  const FrameChanges changes = takeFrameChanges();
  if (changes.coloursChanged) {
    const ColourTable& colours = shownColours();
    // RGBA bytes in memory order on a little-endian machine.
    for (std::size_t i = 0; i < colours_.size(); ++i)
      colours_[i] = 0xFF000000u | static_cast<std::uint32_t>(colours[i].blue) << 16 |
                    static_cast<std::uint32_t>(colours[i].green) << 8 | colours[i].red;
  }
  for (const RowBand& band : changes.bands) {
    convert(band);
    webDrawArea(rgba_.data(), band.left, band.top, band.right - band.left, band.bottom - band.top);
  }
}

// --- Text screen: the page's text area ------------------------------------------------

void WebHost::clearTextScreen() { webClearText(); }

void WebHost::writeText(std::string_view text) {
  const std::string utf8 = utf8FromCp437(text);
  webWriteText(utf8.data(), static_cast<int>(utf8.size()));
}

// Nobody types at the page's text area: the page offers a button to start again.
bool WebHost::terminalInteractive() { return false; }
void WebHost::waitForTerminalKey() {}

// --- Events ------------------------------------------------------------------------------

// The page's events as the keyboard reported them, for the keyboard service.
void WebHost::pumpEvents() {
  int fields[6] = {};
  for (int type; (type = webNextEvent(fields)) != noEvent;) {
    const auto key = static_cast<KeyId>(fields[1]);
    const auto locks = static_cast<Modifiers>(fields[5]);
    switch (type) {
      case keyDownEvent:
        keyWentDown(key, locks, static_cast<char32_t>(fields[2]), fields[4] != 0, static_cast<char32_t>(fields[3]));
        break;
      case keyUpEvent:
        keyWentUp(key, locks);
        break;
      case focusLost:
        keyboardFocus(false);
        break;
      case focusGained:
        keyboardFocus(true);
        break;
      case pointerDown:
        deliverPointerPress(fields[1], fields[2], pointerButtonOf(fields[3]));
        break;
      case pointerMove:
        deliverPointerMove(fields[1], fields[2], pointerButtonOf(fields[3]));
        break;
      case pointerUp:
        deliverPointerRelease(fields[1], fields[2], pointerButtonOf(fields[3]));
        break;
      case wheelTurn:
        deliverPointerWheel(fields[1]);
        break;
      case textTyped:
        typed(static_cast<char32_t>(fields[1]));
        break;
      default:
        break;
    }
  }
}

// A character typed into the page's line field, in code page 437 as a key; one the
// code page lacks types nothing.
void WebHost::typed(char32_t text) {
  const char c = static_cast<char>(cp437For(text));
  if (c != 0) deliverTypedText(std::string_view(&c, 1));
}

void WebHost::readingLine(bool reading) { webReadingLine(reading ? 1 : 0); }

// Draws what is due, then suspends until the page queues an event (or the timeout
// passes): no timer runs while the program waits without a timeout.
void WebHost::waitForEvents(int timeoutMs) {
  if (timeoutMs != 0) {
    showPending();
    webWaitForEvent(timeoutMs);
  }
  pumpEvents();
}

double WebHost::nowMs() { return emscripten_get_now(); }

// --- Sound ---------------------------------------------------------------------------

void WebHost::queueTone(int frequency, double seconds) { webQueueTone(frequency, seconds); }

void WebHost::waitForTones(int count) {
  showPending();
  webWaitForTones(count);
}

void WebHost::stopSound() { webStopSound(); }
