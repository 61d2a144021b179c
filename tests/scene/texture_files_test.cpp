// The texture files: how the scene opens them, and the committed assets.
#include "scene/scene_init.h"
#include "scene_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects each report the DIB loader makes during a test; SetUp clears it.
std::vector<std::string> reports;

void CaptureReport(const char* text) { reports.push_back(text); }

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        // TearDown puts back nullptr, so that reports from later code do not land in this vector.
        SetDibReportFunction(CaptureReport);
        dir = MakeScratchDir();
    }
    void TearDown() override
    {
        SetDibReportFunction(nullptr);
        RemoveScratchDir(dir);
    }
    std::string dir;
};

// The image and its pixels are two separate malloc blocks, freed one by one. Null is accepted, for
// loads that failed.
void FreeImage(RgbImage* image)
{
    if (image == nullptr)
        return;
    std::free(image->pixels);
    std::free(image);
}

TEST_F(TextureFiles, OpenFailuresAreSilentButDecodeFailuresAreReportedOnce)
{
    // A null path and a missing file both give null without any report.
    EXPECT_EQ(OpenBitmapFile(nullptr), nullptr);
    EXPECT_EQ(OpenBitmapFile((dir + "/missing.bmp").c_str()), nullptr);
    EXPECT_TRUE(reports.empty());

    const std::string empty = dir + "/floor.bmp";
    // A zero-byte file opens, but decoding it fails, so exactly one report is expected, naming the
    // path.
    std::fclose(std::fopen(empty.c_str(), "wb"));
    EXPECT_EQ(OpenBitmapFile(empty.c_str()), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(empty), std::string::npos) << reports[0];
}

TEST_F(TextureFiles, OpenBitmapFileHandsOverTheDecodedImage)
{
    const std::string path = dir + "/solid.bmp";
    WriteSolidBmp(path, 10, 20, 30, 3, 2);
    RgbImage* image = OpenBitmapFile(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // 3 x 2 pixels at 3 bytes each is 18 bytes. Every triple must read 10, 20, 30, which proves
    // the decoder turns the file's blue-green-red into red, green, blue.
    for (int i = 0; i < 3 * 2 * 3; i += 3)
        EXPECT_EQ((std::vector<int>{image->pixels[i], image->pixels[i + 1], image->pixels[i + 2]}),
                  (std::vector<int>{10, 20, 30}));
    FreeImage(image);
}

// A power of two has one bit set, which value & (value - 1) clears: 8 & 7 is 0, but 6 & 5 is 4.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Pips are dark (or red) where the face is ivory: green below half.
int CountPips(const RgbImage& image)
{
    const int w = image.width, h = image.height;
    std::vector<int> seen(static_cast<size_t>(w) * h, 0);
    // Offset (y * w + x) * 3 + 1 is the pixel's green byte; under 100 counts as pip.
    auto isPip = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * w + x) * 3 + 1] < 100; };
    int blobs = 0;
    for (int start = 0; start < w * h; ++start) {
        // Each pip pixel not reached by an earlier fill starts a new blob.
        if (seen[start] || !isPip(start % w, start / w))
            continue;
        ++blobs;
        std::vector<int> stack = {start};
        // Pixels are marked when pushed, so each is pushed at most once and the explicit stack
        // avoids recursion depth.
        seen[start] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                // Only the four edge neighbours count, so two pips that touch only at a corner
                // count as two.
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                    continue;
                const int index = n[1] * w + n[0];
                if (!seen[index] && isPip(n[0], n[1])) {
                    seen[index] = 1;
                    stack.push_back(index);
                }
            }
        }
    }
    return blobs;
}

TEST_F(TextureFiles, AssetsDecodeToPowerOfTwoImagesWithTheRightPips)
{
    // Each die texture shows the pips the list says its slot shows, and
    // opposite faces add up to seven.
    const std::pair<TextureSlot, TextureSlot> opposites[] = {
        {DIE_FRONT_TEXTURE, DIE_BACK_TEXTURE}, {DIE_TOP_TEXTURE, DIE_BOTTOM_TEXTURE}, {DIE_RIGHT_TEXTURE, DIE_LEFT_TEXTURE}};
    // Opposite faces must add up to seven: 1 and 6, 2 and 5, 3 and 4.
    for (const auto& [slot, opposite] : opposites)
        EXPECT_EQ(DiePips(slot) + DiePips(opposite), 7) << slot;
    for (const TextureFile& file : textureFiles) {
        RgbImage* image = OpenBitmapFile((std::string(MURVO_ASSETS_DIR) + "/" + file.fileName).c_str());
        ASSERT_NE(image, nullptr) << file.fileName;
        EXPECT_TRUE(IsPowerOfTwo(image->width) && IsPowerOfTwo(image->height)) << file.fileName;
        // Slots with no pips are checked only for power-of-two sides.
        if (DiePips(file.slot) > 0) {
            EXPECT_EQ(CountPips(*image), DiePips(file.slot)) << file.fileName;
        }
        FreeImage(image);
    }
    // A valid asset must decode without any report.
    EXPECT_TRUE(reports.empty());
}

}  // namespace
