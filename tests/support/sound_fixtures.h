#pragma once
// Sound fixtures made by the resource generator at test time, and the WAV mixes of runs.
#include <cstdint>
#include <string>
#include <vector>

// The bytes kagero_gen writes for one description line ("a.ogg tone ms=500").
std::vector<uint8_t> GenerateSound(const std::string& line);
// The PCM the generator synthesises for it (before encoding), as 16-bit samples.
std::vector<int16_t> SynthesizedSamples(const std::string& line);
// A minimal RIFF WAVE: "fmt " of fmtSize bytes (16 normally) then "data" with the given bytes.
std::vector<uint8_t> MakeWave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                              const std::vector<uint8_t>& data, uint32_t fmtSize = 16, int64_t dataSizeField = -1);
// The samples of a 16-bit WAV file image (empty when it is not one).
std::vector<int16_t> WaveSamples(const std::vector<uint8_t>& wav);
