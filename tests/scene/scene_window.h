// The real render window for scene tests that draw: opened once per process
// in a scratch directory that holds the test's textures, so the scene loads
// its files from there, exactly as the program does from its own directory.
#pragma once

#include <array>
#include <string>
#include <vector>

// Writes solid-colour textures into `dir` (one per slot 2..9, in the order
// floor.bmp, floor1.bmp, 1.bmp .. 6.bmp), 2 x 2 pixels each.
void WriteSceneTextures(const std::string& dir, const std::array<std::array<unsigned char, 3>, 8>& colors);

// Changes into `dir` and opens the 800 x 600 window as the program does at
// start-up; false if it failed. Frames drawn in it do not wait out their
// period.
bool OpenSceneWindow(const std::string& dir);
void CloseSceneWindow();

// Puts die `index` at rest at (x, y, z); its rotation stays as it is.
void PlaceDie(int index, float x, float y, float z);

// The back buffer as RGB rows, bottom row first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
Frame ReadFrame();

// Window coordinates of a scene point under the current (camera) modelview.
std::array<double, 2> ProjectScenePoint(double x, double y, double z);
