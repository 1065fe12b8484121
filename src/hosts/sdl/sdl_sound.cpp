// Tones on SDL audio, worked off by the clock when no device really plays them.
#include "hosts/sdl/sdl_sound.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_terminal.h"

namespace {

constexpr int bufferSamples = 512;
// A device whose callback has not run for this long is not playing: the queue is
// then worked off by the clock.
constexpr double stallMs = 250;
// Silence rendered after the queue drains before the device may close, so that
// the end of the last tone has left the device's buffers.
constexpr std::int64_t drainTailSamples = SdlSound::sampleRate / 10;

std::int64_t samplesFor(double ms) {
  return static_cast<std::int64_t>(ms * SdlSound::sampleRate / 1000.0);
}

}  // namespace

void SdlSound::queue(int frequency, double seconds) {
  open();
  const std::lock_guard lock(mutex_);
  const int before = synth_.pending();
  synth_.queue(frequency, seconds);
  if (synth_.pending() == before) return;  // too short, or the queue is full
  if (before == 0) accountedUpToMs_ = steadyMs();
  drainReported_ = false;
  silenceSinceDrain_ = 0;
}

int SdlSound::pending() {
  const std::lock_guard lock(mutex_);
  advanceByClock(steadyMs());
  return synth_.pending();
}

void SdlSound::waitUntilFewer(int count) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const double now = steadyMs();
    advanceByClock(now);
    if (synth_.pending() < count || woken_) return;
    // A playing device signals each finished tone; otherwise the next tone ends by
    // the clock when its samples' time has passed.
    double waitMs = stallMs;
    if (!deviceConsuming(now) && synth_.pending() > 0)
      waitMs = static_cast<double>(synth_.samplesLeftOfCurrent()) * 1000.0 / sampleRate + 1;
    toneDone_.wait_for(lock, std::chrono::duration<double, std::milli>(waitMs));
  }
}

void SdlSound::stop() {
  {
    const std::lock_guard lock(mutex_);
    synth_.stop();
  }
  toneDone_.notify_all();
}

int SdlSound::closeIfIdle() {
  if (device_ == 0) return -1;
  {
    const std::lock_guard lock(mutex_);
    const double now = steadyMs();
    advanceByClock(now);
    if (!drainReported_) {
      const std::int64_t left = synth_.samplesLeft();
      auto msFor = [](std::int64_t samples) {
        return static_cast<int>(static_cast<double>(samples) * 1000.0 / sampleRate) + 1;
      };
      // A playing device gets the tones and the silence after them; one that has
      // stopped consuming (noticed within stallMs) only the tones, by the clock.
      if (deviceConsuming(now))
        return std::min(msFor(left + drainTailSamples - silenceSinceDrain_), static_cast<int>(stallMs));
      if (synth_.pending() != 0) return msFor(left);
    }
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  return -1;
}

void SdlSound::wake() {
  {
    const std::lock_guard lock(mutex_);
    woken_ = true;
  }
  toneDone_.notify_all();
}

void SdlSound::shutDown() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemUp_ = false;
}

// Opens the audio device on first use (and again after an idle close). The default
// driver is tried first; when it fails, SDL's dummy driver, forced over anything the
// environment asks for, so that sound can never stop the program.
void SdlSound::open() {
  if (device_ != 0 || unavailable_) return;
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = bufferSamples;
  want.callback = &SdlSound::callback;
  want.userdata = this;
  const QuietStandardError quiet;
  for (int attempt = 0; attempt < 2 && device_ == 0; ++attempt) {
    if (!subsystemUp_) {
      if (attempt == 1) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!subsystemUp_) continue;
    }
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0 && attempt == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystemUp_ = false;
    }
  }
  if (device_ == 0) {
    unavailable_ = true;
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    lastCallbackMs_ = steadyMs();
  }
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSound::callback(void* self, Uint8* stream, int length) {
  auto& sound = *static_cast<SdlSound*>(self);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  bool toneFinished = false;
  {
    const std::lock_guard lock(sound.mutex_);
    const int before = sound.synth_.pending();
    sound.synth_.render(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(count)));
    const double now = steadyMs();
    sound.lastCallbackMs_ = now;
    sound.accountedUpToMs_ = now;
    toneFinished = sound.synth_.pending() < before;
    if (sound.synth_.pending() == 0 && !sound.drainReported_) {
      sound.silenceSinceDrain_ += count;
      sound.drainReported_ = sound.silenceSinceDrain_ >= drainTailSamples;
    }
  }
  if (toneFinished) sound.toneDone_.notify_all();
}

bool SdlSound::deviceConsuming(double nowMs) const {
  return device_ != 0 && nowMs - lastCallbackMs_ < stallMs;
}

// Plays the queue silently up to `nowMs` when no device is consuming it.
void SdlSound::advanceByClock(double nowMs) {
  if (synth_.pending() == 0 || deviceConsuming(nowMs)) return;
  std::int64_t due = samplesFor(nowMs - accountedUpToMs_);
  if (due <= 0) return;
  accountedUpToMs_ += static_cast<double>(due) * 1000.0 / sampleRate;
  std::array<std::int16_t, 4096> scratch;
  while (due > 0 && synth_.pending() > 0) {
    const auto chunk = static_cast<int>(std::min<std::int64_t>(due, scratch.size()));
    synth_.render(std::span<std::int16_t>(scratch.data(), static_cast<std::size_t>(chunk)));
    due -= chunk;
  }
}
