/*
 * Builds sound data in memory for tests, either by running the generator's own parser, synthesiser
 * and file writer or by laying out WAV bytes by hand. The generator routes add the line end to the
 * description and use its first item. The hand-built WAV takes its format fields as given, so a
 * test can make them disagree with the data.
 */
#include "support/sound_fixtures.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/little_endian.h"
#include "support/temp_dir.h"
#include "tools/gen/description.h"
#include "tools/gen/run.h"
#include "tools/gen/sound.h"

namespace {
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> GenerateSound(const std::string& line) {
  TempDir dir;
  const auto items = gen::ParseDescription(line + "\n");
  gen::Generate(items, dir.str());
  std::ifstream in(dir.path() / items.at(0).name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> SynthesizedSamples(const std::string& line) {
  return gen::SynthesizeSound(gen::ParseDescription(line + "\n").at(0)).samples;
}

std::vector<uint8_t> MakeWave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                              const std::vector<uint8_t>& data, uint32_t fmtSize, int64_t dataSizeField) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  le::Append32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  le::Append32(b, fmtSize);
  std::vector<uint8_t> fmt;
  le::Append16(fmt, tag);
  le::Append16(fmt, channels);
  le::Append32(fmt, rate);
  le::Append32(fmt, rate * blockAlign);
  le::Append16(fmt, blockAlign);
  le::Append16(fmt, bits);
  // A fmtSize over 16 gains zero bytes and one under 16 loses the last fields, so the chunk is as
  // long as its size says.
  fmt.resize(fmtSize, 0);
  b.insert(b.end(), fmt.begin(), fmt.end());
  if (fmtSize & 1) b.push_back(0);
  PutTag(b, "data");
  le::Append32(b, dataSizeField < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(dataSizeField));
  b.insert(b.end(), data.begin(), data.end());
  // The RIFF size counts all but the first 8 bytes and is known only now, so it replaces the zero
  // written at offset 4.
  le::Put32(b.data() + 4, static_cast<uint32_t>(b.size() - 8));
  return b;
}

std::vector<int16_t> WaveSamples(const std::vector<uint8_t>& wav) {
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) return {};
  std::vector<int16_t> out((wav.size() - 44) / 2);
  std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
  return out;
}
