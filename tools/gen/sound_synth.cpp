/*
 * Computes sounds by formula from one description item. SynthesizeSound reads the rate, channel
 * count and length, then hands the sample buffer to the one generator that matches the item's
 * kind. The generator reads its own options with their defaults and ranges, works out one
 * floating-point value per frame, fades it with Envelope and appends it through ToPcm once per
 * channel, so stereo samples are interleaved. Music takes its length from the note list instead of
 * from milliseconds.
 */
#include <algorithm>
#include <cmath>

#include "tools/gen/random.h"
#include "tools/gen/sound.h"

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Attack and release ramps so no sound starts or stops with a click.
double Envelope(size_t i, size_t n, size_t attack, size_t release) {
  double e = 1;
  if (i < attack) e = double(i) / attack;
  if (i + release > n) e = std::min(e, double(n - i) / release);
  return e;
}

// Clamping first keeps the rounded value inside int16_t: 0.7 becomes 22400, and anything above 1
// becomes 32000.
int16_t ToPcm(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000)); }

double Wave(const std::string& shape, double phase) {
  // Phase counts whole cycles, so only its fraction matters: 2.25 and 0.25 give the same value.
  double p = phase - std::floor(phase);
  if (shape == "square") return p < 0.5 ? 0.6 : -0.6;
  // Runs from 1 at p = 0 down to -1 at p = 0.5 and back up.
  if (shape == "triangle") return 4 * std::fabs(p - 0.5) - 1;
  return std::sin(2 * kPi * p);
}

// Semitone 9 is A4 at 440 Hz, and each 12 steps double the frequency: 21 gives 880.
double NoteFrequency(int semitone) { return 440.0 * std::pow(2.0, (semitone - 9) / 12.0); }  // 0 = C4

// Notes of the loop: names C D E F G A B with an optional octave digit, "-" for a rest.
int ParseNote(const CGenItem& it, const std::string& n) {
  // Indexed by letter, so A and B come first, yet they hold the highest steps because an octave
  // counts from C.
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The rest marker lies far below the lowest real note, C1 at -36, so Music can test for it by
  // value.
  if (n == "-") return -1000;
  if (n.empty() || n[0] < 'A' || n[0] > 'G') it.Fail("note " + n + " is not A..G or -");
  int s = kSteps[n[0] - 'A'];
  size_t i = 1;
  if (i < n.size() && n[i] == '#') ++s, ++i;
  int octave = 4;
  if (i < n.size()) {
    // The octave must be a single digit and the last character, so "A10" fails here.
    if (i + 1 != n.size() || n[i] < '1' || n[i] > '7') it.Fail("note " + n + " has a bad octave");
    octave = n[i] - '0';
  }
  // "E5" gives 4 + 12 = 16 and "C3" gives -12.
  return s + 12 * (octave - 4);
}

void Tone(const CGenItem& it, CGenSound& s, size_t n) {
  const double f0 = it.Int("freq", 880, 20, 20000), f1 = it.Int("to", static_cast<int>(f0), 20, 20000);
  const std::string shape = it.Text("wave", "sine");
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double f = f0 + (f1 - f0) * double(i) / n;
    // Phase is summed step by step because the frequency changes from sample to sample;
    // multiplying the current frequency by the elapsed time would bend the glide.
    phase += f / s.rate;
    double v = 0.7 * Wave(shape, phase) * Envelope(i, n, s.rate / 200, n / 3);
    for (int c = 0; c < s.channels; ++c) s.samples.push_back(ToPcm(v));
  }
}

void Noise(const CGenItem& it, CGenSound& s, size_t n) {
  CGenRandom rnd(static_cast<uint32_t>(it.Int("seed", 7, 0, 1 << 30)));
  const double smooth = it.Int("smooth", 0, 0, 99) / 100.0;  // a one-pole low pass
  double last = 0;
  for (size_t i = 0; i < n; ++i) {
    last = last * smooth + (rnd.Unit() * 2 - 1) * (1 - smooth);
    // Smoothing lowers the level, so the value is divided by 1 - smooth. The floor of 0.3 limits
    // that gain: smooth = 99 divides by 0.3, not by 0.01.
    double v = 0.6 * last / std::max(0.3, 1 - smooth) * Envelope(i, n, s.rate / 500, n * 2 / 3);
    for (int c = 0; c < s.channels; ++c) s.samples.push_back(ToPcm(v));
  }
}

// A loop: a melody over a bass note per bar; ends on the same phase it starts so it can repeat.
void Music(const CGenItem& it, CGenSound& s) {
  std::vector<int> melody;
  std::string notes = it.Text("notes", "E5,G5,A5,G5,E5,D5,C5,D5");
  // The <= makes the text after the last comma a note too. An empty list or a trailing comma
  // therefore passes an empty name to ParseNote, which reports it.
  for (size_t p = 0; p <= notes.size();) {
    size_t q = notes.find(',', p);
    if (q == std::string::npos) q = notes.size();
    melody.push_back(ParseNote(it, notes.substr(p, q - p)));
    p = q + 1;
  }
  const int bpm = it.Int("tempo", 100, 30, 300);
  // Samples per eighth note: 22050 * 60 / 100 / 2 = 6615 at the default rate and tempo.
  const size_t beat = static_cast<size_t>(s.rate) * 60 / bpm / 2;  // notes are eighths
  // A bass of "-" gives -1000, a frequency so close to zero that the sine below stays silent.
  const int bassRoot = ParseNote(it, it.Text("bass", "C3"));
  const size_t total = beat * melody.size();
  s.samples.reserve(total * s.channels);
  for (size_t i = 0; i < total; ++i) {
    // k picks the note and j is the position inside it, so the melody's wave and envelope restart
    // with each note.
    size_t k = i / beat, j = i % beat;
    double v = 0;
    if (melody[k] > -1000)
      v += 0.35 * Wave("triangle", NoteFrequency(melody[k]) * j / s.rate) * Envelope(j, beat, 60, beat / 2);
    // Notes 0 to 3 sound over the root, 4 to 7 over the tone five semitones higher, then the
    // pattern repeats.
    const int bassNote = bassRoot + ((k / 4) % 2 ? 5 : 0);
    v += 0.3 * std::sin(2 * kPi * NoteFrequency(bassNote) * double(i) / s.rate) *
         Envelope(i % (beat * 4), beat * 4, 200, beat);
    if (s.channels == 2) {
      s.samples.push_back(ToPcm(v * 0.9));
      s.samples.push_back(ToPcm(v));
    } else {
      s.samples.push_back(ToPcm(v));
    }
  }
}

// A voice "blip": a buzz through two formant-like resonances, pitch gliding like speech.
void Voice(const CGenItem& it, CGenSound& s, size_t n) {
  const double pitch = it.Int("pitch", 220, 50, 1000);
  const int syllables = it.Int("syllables", 4, 1, 64);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / n;
    double f = pitch * (1 + 0.15 * std::sin(2 * kPi * t * 1.5));
    phase += f / s.rate;
    double p = phase - std::floor(phase);
    double src = 0;
    // Adds twelve harmonics, weighted by how near each lies to 700 or 1800 Hz. The centres stay
    // fixed while the pitch moves, so the timbre shifts with the glide.
    for (int h = 1; h <= 12; ++h) {
      double hf = f * h,
             formant = std::exp(-std::pow((hf - 700) / 300, 2)) + 0.6 * std::exp(-std::pow((hf - 1800) / 400, 2));
      src += formant * std::sin(2 * kPi * h * p) / h;
    }
    // Each syllable is one squared-sine hump that starts and ends at zero.
    double syl = std::pow(std::sin(kPi * std::fmod(t * syllables, 1.0)), 2);
    double v = 0.8 * src * syl * Envelope(i, n, 100, 400);
    for (int c = 0; c < s.channels; ++c) s.samples.push_back(ToPcm(v));
  }
}

}  // namespace

// Must name the same kinds as the branches of SynthesizeSound.
bool IsSoundKind(const std::string& kind) {
  return kind == "tone" || kind == "noise" || kind == "music" || kind == "voice";
}

CGenSound SynthesizeSound(const CGenItem& it) {
  CGenSound s;
  s.rate = it.Int("rate", 22050, 8000, 48000);
  s.channels = it.Int("channels", 1, 1, 2);
  // The cast comes before the multiplication because 600000 * 48000 does not fit in an int. The
  // default 300 ms at 22050 Hz gives 6615 frames.
  const size_t n = static_cast<size_t>(it.Int("ms", 300, 1, 600000)) * s.rate / 1000;
  if (it.kind == "tone") {
    it.AllowOnly({"rate", "channels", "ms", "freq", "to", "wave", "quality"});
    Tone(it, s, n);
  } else if (it.kind == "noise") {
    it.AllowOnly({"rate", "channels", "ms", "seed", "smooth", "quality"});
    Noise(it, s, n);
  } else if (it.kind == "music") {
    it.AllowOnly({"rate", "channels", "notes", "tempo", "bass", "quality"});
    Music(it, s);
  } else if (it.kind == "voice") {
    it.AllowOnly({"rate", "channels", "ms", "pitch", "syllables", "quality"});
    Voice(it, s, n);
  } else {
    it.Fail("unknown sound kind " + it.kind);
  }
  return s;
}

}  // namespace gen
