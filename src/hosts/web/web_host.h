// The web host: the picture on a canvas, keys and the pointer from the page's events, tones
// through WebAudio, the text screen in the page's text area. The page's JavaScript
// (web_page.js) holds the browser side; the program waits through Asyncify, so a
// wait suspends it until the page wakes it with an event.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/display/display.h"
#include "platform/files/file_store.h"
#include "platform/host/host.h"
#include "platform/keyboard/pc_keys.h"

// The program's folder in the page's memory, kept in the page's storage file by file.
inline constexpr std::string_view webFolder = "/varnoke";

class WebHost final : public Host {
 public:
  // Makes the page's folder and hands the page the program's facts it works by:
  // the key table (the browser's key names to the key numbers), by which the page
  // numbers the keys it sends, the kinds of event it queues, the lock keys' bits,
  // the folder.
  WebHost();

  bool openGraphicsScreen() override;
  void closeGraphicsScreen() override;
  void present() override;

  void clearTextScreen() override;
  void writeText(std::string_view text) override;
  bool terminalInteractive() override;
  void waitForTerminalKey() override;

  void pumpEvents() override;
  void waitForEvents(int timeoutMs) override;
  double nowMs() override;
  void readingLine(bool reading) override;

  void queueTone(int frequency, double seconds) override;
  void waitForTones(int count) override;
  void stopSound() override;

 private:
  void showPending();
  void convert(const RowBand& band);
  void typed(char32_t text);

  bool screenOpen_ = false;
  // A frame announced is drawn when the program next blocks.
  bool showDue_ = false;
  // The colours of the frame shown as RGBA, and the canvas's image data made with them.
  std::array<std::uint32_t, 256> colours_{};
  std::array<std::uint32_t, screenWidth * screenHeight> rgba_{};
};

// The page's storage as the file services' store: each file kept, or removed, in a
// transaction of its own, and the folder brought up to date before it is read.
FileStore webFileStore();
