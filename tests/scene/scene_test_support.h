// Helpers shared by the scene tests: scratch directories and tiny BMP files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty directory under the system's temporary directory.
std::string MakeScratchDir();
// Removes the directory and everything in it.
void RemoveScratchDir(const std::string& dir);

// Writes a 24-bit BMP of `width` x `height` pixels given as red, green,
// blue, bottom row first (the order the file stores them in).
void WriteBmp(const std::string& path, int width, int height, const std::vector<std::array<uint8_t, 3>>& pixels);

// Writes a 24-bit BMP of one colour; width and height as given.
void WriteSolidBmp(const std::string& path, uint8_t red, uint8_t green, uint8_t blue, int width = 2,
                   int height = 2);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
