// Tones on SDL audio: a callback renders the tone queue; without a device that
// really plays, the queue is worked off by the clock, so waits never hang.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/sound/sound.h"

class SdlSound {
 public:
  SdlSound() = default;
  ~SdlSound() { shutDown(); }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void queue(int frequency, double seconds);
  int pending();
  // Blocks until fewer than `count` tones are pending (or wake() is called).
  void waitUntilFewer(int count);
  void stop();
  // Closes the device once the queue has drained (and the last tone has left the
  // device's buffers), so that an idle editor runs no audio thread. Returns the
  // milliseconds until that can be done, or -1 when no device is open: the main
  // loop waits no longer than that for events before it calls again.
  int closeIfIdle();
  // Ends any wait at once (the program is being stopped by a signal).
  void wake();
  void shutDown();

  static constexpr int sampleRate = 48000;

 private:
  static void callback(void* self, Uint8* stream, int length);
  void advanceByClock(double nowMs);         // with the mutex held
  bool deviceConsuming(double nowMs) const;  // with the mutex held
  void open();

  std::mutex mutex_;
  std::condition_variable toneDone_;
  ToneSynth synth_{sampleRate};
  double accountedUpToMs_ = 0;  // time up to which playing has been accounted
  double lastCallbackMs_ = 0;
  std::int64_t silenceSinceDrain_ = 0;
  bool drainReported_ = true;
  bool woken_ = false;

  SDL_AudioDeviceID device_ = 0;
  bool subsystemUp_ = false;
  bool unavailable_ = false;  // neither a real nor the dummy device could be had
};
