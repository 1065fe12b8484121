// Tones queued on the host's square-wave generator, the console beep, and the synthesiser hosts render with.
#include "platform/sound/sound.h"

#include <cmath>

#include "platform/errors/errors.h"
#include "platform/host/host.h"

namespace {

constexpr int lowestAudibleFrequency = 37;  // below it a tone is a rest
constexpr int maxTonesWaiting = 2;          // playTone returns while fewer wait or sound
constexpr std::int16_t amplitude = 8000;

}  // namespace

void playTone(int frequency, double ticks) {
  if (!runStep([ticks] { return ticks < 0 ? errorCodes::illegalFunctionCall : 0; })) return;
  if (ticks == 0) {
    platform::host().stopSound();
    return;
  }
  platform::host().waitForTones(maxTonesWaiting);
  platform::host().queueTone(frequency < lowestAudibleFrequency ? 0 : frequency, ticks * clockTickSeconds);
}

void sound::beep() {
  platform::host().waitForTones(1);
  for (const Tone& tone : beepTones) platform::host().queueTone(tone.frequency, tone.seconds);
}

void ToneSynth::queue(int frequency, double seconds) {
  if (count_ == capacity) return;
  const auto samples = static_cast<std::int64_t>(std::llround(seconds * sampleRate_));
  if (samples <= 0) return;
  tones_[(head_ + count_) % capacity] = {frequency, samples};
  ++count_;
}

void ToneSynth::stop() {
  count_ = 0;
  phase_ = 0;
}

int ToneSynth::pending() const { return count_; }

std::int64_t ToneSynth::samplesLeftOfCurrent() const { return count_ == 0 ? 0 : tones_[head_].samplesLeft; }

std::int64_t ToneSynth::samplesLeft() const {
  std::int64_t left = 0;
  for (int i = 0; i < count_; ++i) left += tones_[(head_ + i) % capacity].samplesLeft;
  return left;
}

// Each tone starts at the beginning of its high half-period; a rest renders zeros.
void ToneSynth::render(std::span<std::int16_t> out) {
  for (std::int16_t& sample : out) {
    if (count_ == 0) {
      sample = 0;
      continue;
    }
    QueuedTone& tone = tones_[head_];
    if (tone.frequency < lowestAudibleFrequency) {
      sample = 0;
    } else {
      sample = phase_ < 0.5 ? amplitude : static_cast<std::int16_t>(-amplitude);
      phase_ += static_cast<double>(tone.frequency) / sampleRate_;
      if (phase_ >= 1) phase_ -= 1;
    }
    if (--tone.samplesLeft == 0) {
      head_ = (head_ + 1) % capacity;
      --count_;
      phase_ = 0;
    }
  }
}
