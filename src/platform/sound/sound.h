// Sound services: queued square-wave tones and the console beep.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// One clock tick of the PC timer, the unit of tone durations.
constexpr double clockTickSeconds = 65536.0 / 1193180.0;

// Queues a tone of `frequency` Hz for `ticks` clock ticks (silence below 37 Hz);
// returns at once while fewer than two tones are waiting or sounding, else waits.
// 0 ticks stops the sound; negative ticks raise 5.
void playTone(int frequency, double ticks);
// Waits until all queued tones have sounded, then gives the standard beep: queues
// beepTones.
namespace sound {
void beep();
}  // namespace sound

// A tone as the host sounds it: a square wave of `frequency` Hz (0: silence) for
// `seconds`.
struct Tone {
  int frequency;
  double seconds;
  bool operator==(const Tone&) const = default;
};
// The console's beep: a short tone and a moment of silence after it, queued like
// any other tones.
constexpr std::array<Tone, 2> beepTones{{{800, 0.2}, {0, 0.05}}};

// A square-wave synthesiser over a queue of tones, for hosts that render samples.
// Not thread-safe: the host guards it.
class ToneSynth {
 public:
  explicit ToneSynth(int sampleRate) : sampleRate_(sampleRate) {}
  void queue(int frequency, double seconds);
  void stop();
  int pending() const;  // tones waiting or sounding
  // The samples left of the tone sounding (0 when none), and of every tone pending.
  std::int64_t samplesLeftOfCurrent() const;
  std::int64_t samplesLeft() const;
  // Renders mono signed 16-bit samples; silence when the queue is empty.
  void render(std::span<std::int16_t> out);

 private:
  // A tone in the queue, counted in samples.
  struct QueuedTone {
    int frequency;
    std::int64_t samplesLeft;
  };
  static constexpr int capacity = 64;
  QueuedTone tones_[capacity]{};
  int head_ = 0, count_ = 0;
  int sampleRate_;
  double phase_ = 0;
};
