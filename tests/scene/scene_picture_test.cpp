// Real frames of the scene, drawn by RenderFrame into the window's back
// buffer and read back: what the picture must show with fixed dice poses,
// and what the main loop's restart brings back.
#include "app/main_loop.h"
#include "scene/frame_renderer.h"
#include "scene/scene_init.h"
#include "scene_test_support.h"
#include "scene_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Point = std::array<double, 2>;
using Rgb = std::array<unsigned char, 3>;

// The screen outline of a convex body: the hull of its projected corners.
std::vector<Point> Hull(std::vector<Point> points)
{
    std::sort(points.begin(), points.end());
    std::vector<Point> hull(2 * points.size());
    size_t k = 0;
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Signed distance in pixels from the hull's edge: positive inside.
double DepthInside(const std::vector<Point>& hull, double x, double y)
{
    double depth = 1e9;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        depth = std::min(depth, (ex * (y - a[1]) - ey * (x - a[0])) / std::hypot(ex, ey));
    }
    return depth;
}

// Outline of a box with those half extents around `centre`, after `map`.
template <typename Map>
std::vector<Point> BoxOutline(const std::array<double, 3>& centre, const std::array<double, 3>& half, Map map)
{
    std::vector<Point> corners;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = centre[0] + ((corner & 1) ? half[0] : -half[0]);
        const double y = centre[1] + ((corner & 2) ? half[1] : -half[1]);
        const double z = centre[2] + ((corner & 4) ? half[2] : -half[2]);
        const std::array<double, 3> p = map(x, y, z);
        corners.push_back(ProjectScenePoint(p[0], p[1], p[2]));
    }
    return Hull(corners);
}

const auto asIs = [](double x, double y, double z) { return std::array<double, 3>{x, y, z}; };
const auto mirrored = [](double x, double y, double z) { return std::array<double, 3>{x, -y - 5.8, z}; };

std::vector<Point> DieOutline(const std::array<double, 3>& centre) { return BoxOutline(centre, {0.5, 0.5, 0.5}, asIs); }
std::vector<Point> FloorOutline() { return BoxOutline({0, -3, 0}, {5, 0.1, 5}, asIs); }

bool IsBlack(const unsigned char* p) { return p[0] < 3 && p[1] < 3 && p[2] < 3; }

// Blue floor, red edges, green dice.
void WritePlainTextures(const std::string& dir)
{
    WriteSceneTextures(dir, {{{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0},
                              {0, 255, 0}, {0, 255, 0}}});
}

class ScenePicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = MakeScratchDir();
        WritePlainTextures(dir);
        opened = OpenSceneWindow(dir);
    }
    static void TearDownTestSuite()
    {
        if (opened)
            CloseSceneWindow();
        RemoveScratchDir(dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(opened) << "no render window";
        // Each test starts from the plain textures; a restart loads them.
        WritePlainTextures(dir);
    }

    // A fresh world with unrotated dice at those places, drawn once.
    static Frame DrawWithDiceAt(const std::array<double, 3>& first, const std::array<double, 3>& second)
    {
        EXPECT_EQ(RestartScene(), 1);
        PlaceDie(0, static_cast<float>(first[0]), static_cast<float>(first[1]), static_cast<float>(first[2]));
        PlaceDie(1, static_cast<float>(second[0]), static_cast<float>(second[1]), static_cast<float>(second[2]));
        EXPECT_EQ(RenderFrame(), 1);
        return ReadFrame();
    }

    static std::string dir;
    static bool opened;
};

std::string ScenePicture::dir;
bool ScenePicture::opened = false;

TEST_F(ScenePicture, MirrorImageShowsOnlyInsideTheFloorOutline)
{
    // Low over the floor's edge nearest the camera, so half its reflection
    // would hang below the slab on screen; the other die rests in the middle.
    const std::array<double, 3> edgeDie = {1.5, -1.4, -4.4};
    const std::array<double, 3> middleDie = {0.0, -2.3, 0.0};
    const Frame frame = DrawWithDiceAt(edgeDie, middleDie);
    const std::vector<Point> floor = FloorOutline();
    const std::vector<Point> dice[2] = {DieOutline(edgeDie), DieOutline(middleDie)};
    const std::vector<Point> reflection = BoxOutline(edgeDie, {0.5, 0.5, 0.5}, mirrored);
    const std::vector<Point> middleReflection = BoxOutline(middleDie, {0.5, 0.5, 0.5}, mirrored);

    int clippedAway = 0, shownInside = 0, strayOutside = 0, strayGreen = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (DepthInside(dice[0], px, py) > -2 || DepthInside(dice[1], px, py) > -2)
                continue;
            const unsigned char* p = frame.At(x, y);
            const double inFloor = DepthInside(floor, px, py);
            const bool inReflection = DepthInside(reflection, px, py) > 2;
            if (inFloor < -2) {
                strayOutside += !IsBlack(p);
                clippedAway += inReflection;
            } else if (inFloor > 2) {
                // Only the reflection brings green onto the blue floor.
                const bool green = p[1] > 20;
                shownInside += green && inReflection;
                strayGreen += green && DepthInside(reflection, px, py) < -2 &&
                              DepthInside(middleReflection, px, py) < -2;
            }
        }
    }
    EXPECT_GT(clippedAway, 100) << "the reflection should reach past the floor's outline";
    EXPECT_GT(shownInside, 200) << "the reflection should show through the floor";
    EXPECT_EQ(strayOutside, 0) << "pixels drawn outside the floor";
    EXPECT_EQ(strayGreen, 0) << "green on the floor away from the reflection";
}

TEST_F(ScenePicture, OverlappingShadowsDarkenTheFloorOnceToSeventyPercent)
{
    // Both dice on one ray from the shadow light: their shadows overlap
    // around the shadow of the first die's centre, which the camera sees.
    const std::array<double, 3> lower = {0.0, -1.5, 0.0};
    const std::array<double, 3> upper = {-0.2674, -0.4973, 1.4707};
    const Frame away = DrawWithDiceAt({30, -1.5, 30}, {33, -1.5, 30});
    const Frame shadowed = DrawWithDiceAt(lower, upper);
    const Point spot = ProjectScenePoint(0.3733, -2.9, -2.0533);
    const int x = static_cast<int>(spot[0]), y = static_cast<int>(spot[1]);
    ASSERT_FALSE(DepthInside(DieOutline(lower), x, y) > -2 || DepthInside(DieOutline(upper), x, y) > -2);
    const unsigned char* plain = away.At(x, y);
    const unsigned char* dark = shadowed.At(x, y);
    // The blue floor at 80 % over black is 163; darkened once, 114.
    EXPECT_NEAR(plain[2], 163, 3);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(dark[channel], 0.7 * plain[channel], 3.0) << "channel " << channel;
}

struct VisibleFace {
    const char* file;
    std::array<double, 3> normal;
    Rgb color;
};

// Lit colour factor of fixed-function lighting for light 1 alone, at a face
// centre given in eye coordinates, for the default material.
double LitFactor(const double eyePoint[3], const double eyeNormal[3])
{
    const double light[3] = {-2, 6, 11};
    double toLight[3], length = 0;
    for (int i = 0; i < 3; ++i) {
        toLight[i] = light[i] - eyePoint[i];
        length += toLight[i] * toLight[i];
    }
    length = std::sqrt(length);
    double cosine = 0;
    for (int i = 0; i < 3; ++i)
        cosine += eyeNormal[i] * toLight[i] / length;
    return 0.2 * 0.2 + 1.0 * 0.2 + 0.8 * std::max(0.0, cosine);
}

TEST_F(ScenePicture, DiceAreLitAndShowTheImageOfEachFace)
{
    // The camera sees a resting, unrotated die's top, left (-x) and back (-z).
    const VisibleFace faces[3] = {
        {"3.bmp", {0, 1, 0}, {255, 255, 0}},
        {"6.bmp", {-1, 0, 0}, {0, 255, 255}},
        {"2.bmp", {0, 0, -1}, {255, 0, 255}},
    };
    WriteSceneTextures(dir, {{{0, 0, 255}, {255, 0, 0}, {200, 200, 200}, {255, 0, 255}, {255, 255, 0},
                              {200, 200, 200}, {200, 200, 200}, {0, 255, 255}}});
    const std::array<double, 3> centre = {0.0, -2.3, 0.0};
    const Frame frame = DrawWithDiceAt(centre, {30, -1.5, 30});
    GLdouble camera[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, camera);
    for (const VisibleFace& face : faces) {
        double scene[3], eye[3], eyeNormal[3];
        for (int i = 0; i < 3; ++i)
            scene[i] = centre[i] + 0.5 * face.normal[i];
        for (int row = 0; row < 3; ++row) {
            eye[row] = camera[12 + row];
            eyeNormal[row] = 0;
            for (int column = 0; column < 3; ++column) {
                eye[row] += camera[4 * column + row] * scene[column];
                eyeNormal[row] += camera[4 * column + row] * face.normal[column];
            }
        }
        const Point spot = ProjectScenePoint(scene[0], scene[1], scene[2]);
        const unsigned char* p = frame.At(static_cast<int>(spot[0]), static_cast<int>(spot[1]));
        const double factor = std::min(1.0, LitFactor(eye, eyeNormal));
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(p[channel], face.color[channel] * factor, 10.0) << face.file << " channel " << channel;
    }
}

TEST_F(ScenePicture, FaceImageLiesTopUpAndUnmirrored)
{
    // "6.bmp", on the die's left (-x) face, with its top-left quarter red
    // and the rest white. Seen from outside that face, up is +y and the
    // image's left is -z.
    const std::array<uint8_t, 3> red = {255, 0, 0}, white = {255, 255, 255};
    WriteBmp(dir + "/6.bmp", 2, 2, {white, white, red, white});
    const std::array<double, 3> centre = {0.0, -2.3, 0.0};
    const Frame frame = DrawWithDiceAt(centre, {30, -1.5, 30});
    for (int up : {1, -1}) {
        for (int right : {1, -1}) {
            const Point spot = ProjectScenePoint(centre[0] - 0.5, centre[1] + 0.25 * up, centre[2] + 0.25 * right);
            const unsigned char* p = frame.At(static_cast<int>(spot[0]), static_cast<int>(spot[1]));
            const bool isRed = p[0] > 40 && p[1] < p[0] / 3 && p[2] < p[0] / 3;
            const bool isWhite = p[0] > 40 && std::abs(p[0] - p[1]) < 10 && std::abs(p[0] - p[2]) < 10;
            const bool redQuarter = up == 1 && right == -1;
            EXPECT_TRUE(redQuarter ? isRed : isWhite)
                << (up == 1 ? "upper " : "lower ") << (right == 1 ? "right" : "left") << " quarter is "
                << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
        }
    }
}

// How many pixels two frames of one size differ in.
int DifferingPixels(const Frame& a, const Frame& b)
{
    int differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return differing;
}

TEST_F(ScenePicture, RestartShowsTheStartUpPictureAtTheSameFrame)
{
    // The program's start-up, in a window opened anew, and the first two
    // frames of its loop.
    CloseSceneWindow();
    opened = OpenSceneWindow(dir);
    ASSERT_TRUE(opened);
    ASSERT_EQ(RenderFrame(), 1);
    ASSERT_EQ(RenderFrame(), 1);
    const Frame startUp = ReadFrame();
    // The restart draws the new world's first frame; the loop then draws
    // its second, which is the one it presents.
    ASSERT_EQ(RestartScene(), 1);
    ASSERT_EQ(RenderFrame(), 1);
    const Frame restarted = ReadFrame();
    ASSERT_EQ(restarted.width, startUp.width);
    ASSERT_EQ(restarted.height, startUp.height);
    EXPECT_EQ(DifferingPixels(startUp, restarted), 0);
    // A third frame has moved on: the comparison sees the dice.
    ASSERT_EQ(RenderFrame(), 1);
    EXPECT_GT(DifferingPixels(startUp, ReadFrame()), 50);
}

int LiveTextureCount()
{
    int live = 0;
    for (GLuint name = 1; name < 4096; ++name)
        live += glIsTexture(name) == GL_TRUE;
    return live;
}

TEST_F(ScenePicture, RestartsKeepTheNumberOfLiveTextures)
{
    ASSERT_EQ(RestartScene(), 1);
    const int live = LiveTextureCount();
    EXPECT_EQ(live, 8);
    for (int restart = 0; restart < 40; ++restart) {
        const GLuint before = textureIds[2];
        ASSERT_EQ(RestartScene(), 1);
        EXPECT_NE(textureIds[2], before) << "each load makes a fresh texture";
    }
    EXPECT_EQ(LiveTextureCount(), live);
}

TEST_F(ScenePicture, MissingFileAtRestartLeavesTheSlotsItDidNotReach)
{
    ASSERT_EQ(RestartScene(), 1);
    GLuint before[TEXTURE_SLOTS];
    std::copy(textureIds, textureIds + TEXTURE_SLOTS, before);
    const std::string third = dir + "/3.bmp";
    const std::string aside = dir + "/3.bmp.aside";
    ASSERT_EQ(std::rename(third.c_str(), aside.c_str()), 0);
    const int result = RestartScene();
    std::rename(aside.c_str(), third.c_str());
    EXPECT_EQ(result, 0);
    for (int slot = 2; slot <= 5; ++slot) {
        EXPECT_NE(textureIds[slot], before[slot]) << "slot " << slot;
        EXPECT_EQ(glIsTexture(textureIds[slot]), GL_TRUE) << "slot " << slot;
        if (std::find(textureIds, textureIds + TEXTURE_SLOTS, before[slot]) == textureIds + TEXTURE_SLOTS) {
            EXPECT_EQ(glIsTexture(before[slot]), GL_FALSE) << "old texture of slot " << slot << " kept";
        }
    }
    for (int slot = 6; slot <= 9; ++slot) {
        EXPECT_EQ(textureIds[slot], before[slot]) << "slot " << slot;
        EXPECT_EQ(glIsTexture(textureIds[slot]), GL_TRUE) << "slot " << slot;
    }
    EXPECT_EQ(LiveTextureCount(), 8);
    EXPECT_EQ(RenderFrame(), 1);
}

}  // namespace
