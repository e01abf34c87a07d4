#pragma once
// Movie fixtures made by the resource generator at test time, and what their frames show.
#include <cstdint>
#include <string>
#include <vector>

// Writes every item of a kagero_gen description ("m.mpg movie size=64x48 frames=12") into dir.
void GenerateFiles(const std::string& description, const std::string& dir);

// The generator's test pattern: eight bars (white, yellow, cyan, green, magenta, red, blue,
// black), a white block crossing the screen, and a white strip along the bottom eighth that
// grows with the frame number (frame n of N covers x < width × (n + 1) / N).
enum class MovieColour { kWhite, kYellow, kCyan, kGreen, kMagenta, kRed, kBlue, kBlack, kOther };
// The colour of a 32-bit B, G, R, x pixel, within the codec's tolerance.
MovieColour ClassifyMovieColour(const uint8_t* bgrx);
// The bar at column x of a movie width pixels wide.
MovieColour MovieBarColour(int x, int width);
