// Records a frame and the main loop's restart, which draws one more
// (scene_trace_frames), with apitrace and compares every GL call from the
// first texture upload on with the calls the scene must make, argument by
// argument.
#include "scene_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The format attribute makes the compiler check each call's arguments against the pattern as it
// would for printf.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* pattern, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Prints each value with %.9g, which is enough digits for a float to round-trip. The text then
// agrees with apitrace's glMultMatrixf line within SameCall's numeric tolerance.
std::string Matrix(const std::vector<double>& m)
{
    std::string text = "glMultMatrixf(m = {";
    for (size_t i = 0; i < m.size(); ++i)
        text += Format("%s%.9g", i == 0 ? "" : ", ", m[i]);
    return text + "})";
}

// The box faces: normal, then (s, t) and the sign of x, y, z per corner.
struct Face {
    int normal[3];
    int corners[4][5];
};
// Each corner is {s, t, sign x, sign y, sign z}. With w = h = d = 1, the front corner {1, 1, 1, 1,
// 1} becomes glTexCoord2f(1, 1) and glVertex3f(0.5, 0.5, 0.5).
const Face front = {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}};
const Face back = {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}};
const Face top = {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}};
const Face bottom = {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}};
const Face right = {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}};
const Face left = {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}};

// Expects one normal call, then a texture coordinate and a vertex for each of the four corners.
// Each vertex coordinate is the corner's sign times half the box size.
void AddFace(Calls& calls, const Face& face, double w, double h, double d)
{
    calls.push_back(Format("glNormal3f(nx = %d, ny = %d, nz = %d)", face.normal[0], face.normal[1], face.normal[2]));
    for (const auto& c : face.corners) {
        calls.push_back(Format("glTexCoord2f(s = %d, t = %d)", c[0], c[1]));
        calls.push_back(Format("glVertex3f(x = %.9g, y = %.9g, z = %.9g)", c[2] * w / 2, c[3] * h / 2, c[4] * d / 2));
    }
}

// ids[k] holds the texture names from the k-th "ids" line of the run output. bodies[k] holds the
// matrices printed for frame k.
struct TracedRun {
    std::vector<unsigned> ids[2];               // slots 2..9 after each InitScene
    std::vector<std::vector<double>> bodies[2];  // die 0, die 1, floor in each frame
};

// Expects each slot's texture to be created, configured and uploaded in turn. A 2x2 RGB image at
// unpack alignment 1 is 2*2*3 = 12 bytes, hence blob(12). When previous is given, each slot's old
// texture is deleted only after its replacement is uploaded.
void AddInitScene(Calls& calls, const std::vector<unsigned>& ids, const std::vector<unsigned>* previous)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        calls.push_back(Format("glGenTextures(n = 1, textures = &%u)", ids[i]));
        calls.push_back(Format("glBindTexture(target = GL_TEXTURE_2D, texture = %u)", ids[i]));
        calls.push_back("glTexParameteri(target = GL_TEXTURE_2D, pname = GL_TEXTURE_MAG_FILTER, param = GL_LINEAR)");
        calls.push_back("glTexParameteri(target = GL_TEXTURE_2D, pname = GL_TEXTURE_MIN_FILTER, param = GL_LINEAR)");
        calls.push_back("glPixelStorei(pname = GL_UNPACK_ALIGNMENT, param = 1)");
        calls.push_back("glTexImage2D(target = GL_TEXTURE_2D, level = 0, internalformat = 3, width = 2, height = 2, "
                        "border = 0, format = GL_RGB, type = GL_UNSIGNED_BYTE, pixels = blob(12))");
        if (previous != nullptr)
            calls.push_back(Format("glDeleteTextures(n = 1, textures = &%u)", (*previous)[i]));
    }
    // After all uploads, expects the fixed render state and light setup to follow in exactly this
    // order.
    calls.insert(calls.end(), {
        "glEnable(cap = GL_TEXTURE_2D)",
        "glEnable(cap = GL_LIGHTING)",
        "glShadeModel(mode = GL_SMOOTH)",
        "glClearColor(red = 0, green = 0, blue = 0, alpha = 0.5)",
        "glClearDepth(depth = 1)",
        "glEnable(cap = GL_DEPTH_TEST)",
        "glDepthFunc(func = GL_LEQUAL)",
        "glHint(target = GL_PERSPECTIVE_CORRECTION_HINT, mode = GL_NICEST)",
        "glLightfv(light = GL_LIGHT1, pname = GL_AMBIENT, params = {1, 1, 1, 1})",
        "glLightfv(light = GL_LIGHT1, pname = GL_DIFFUSE, params = {1, 1, 1, 1})",
        "glLightfv(light = GL_LIGHT1, pname = GL_POSITION, params = {-2, 6, 11, 1})",
        "glEnable(cap = GL_LIGHT1)",
    });
}

// Expects both dice to use the same six textures, ids[2..7], bound in face order front, back, top,
// bottom, right, left. Each die's own body matrix is multiplied inside its own push/pop.
void AddDice(Calls& calls, const std::vector<unsigned>& ids, const std::vector<std::vector<double>>& bodies)
{
    const Face* faces[6] = {&front, &back, &top, &bottom, &right, &left};
    for (int die = 0; die < 2; ++die) {
        calls.push_back("glPushMatrix()");
        calls.push_back(Matrix(bodies[die]));
        for (int face = 0; face < 6; ++face) {
            calls.push_back(Format("glBindTexture(target = GL_TEXTURE_2D, texture = %u)", ids[2 + face]));
            calls.push_back("glBegin(mode = GL_QUADS)");
            AddFace(calls, *faces[face], 1, 1, 1);
            calls.push_back("glEnd()");
        }
        calls.push_back("glPopMatrix()");
    }
}

// The floor is a 10 x 0.2 x 10 box placed by bodies[2]. Its top gets texture ids[0] in its own
// quad batch, and the other five faces share one batch with ids[1].
void AddFloor(Calls& calls, const std::vector<unsigned>& ids, const std::vector<std::vector<double>>& bodies)
{
    calls.push_back("glPushMatrix()");
    calls.push_back(Matrix(bodies[2]));
    calls.push_back(Format("glBindTexture(target = GL_TEXTURE_2D, texture = %u)", ids[0]));
    calls.push_back("glBegin(mode = GL_QUADS)");
    // Passing 0.2f keeps the single-precision value, so half the height prints as 0.100000001,
    // matching the float the scene sends.
    AddFace(calls, top, 10, 0.2f, 10);
    calls.push_back("glEnd()");
    calls.push_back(Format("glBindTexture(target = GL_TEXTURE_2D, texture = %u)", ids[1]));
    calls.push_back("glBegin(mode = GL_QUADS)");
    for (const Face* face : {&front, &back, &bottom, &right, &left})
        AddFace(calls, *face, 10, 0.2f, 10);
    calls.push_back("glEnd()");
    calls.push_back("glPopMatrix()");
}

// Expects the floor to be drawn twice, first into the stencil only and later blended. The dice are
// drawn three times: mirrored, as shadows, and upright. Each pass's state changes must come in
// this order around those draws.
void AddFrame(Calls& calls, const std::vector<unsigned>& ids, const std::vector<std::vector<double>>& bodies)
{
    calls.insert(calls.end(), {
        "glClear(mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT)",
        "glLoadIdentity()",
        "glTranslated(x = 0, y = 0, z = -12)",
        "glRotated(angle = 30, x = 1, y = 0, z = 0)",
        "glRotated(angle = 140, x = 0, y = 1, z = 0)",
        // Pass 1: the floor marked in the stencil buffer.
        "glDisable(cap = GL_LIGHTING)",
        "glDisable(cap = GL_DEPTH_TEST)",
        "glEnable(cap = GL_STENCIL_TEST)",
        "glStencilFunc(func = GL_ALWAYS, ref = 1, mask = 1)",
        "glStencilOp(fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_REPLACE)",
        "glColorMask(red = GL_FALSE, green = GL_FALSE, blue = GL_FALSE, alpha = GL_FALSE)",
    });
    // Colour writes are off here, so this floor pass only sets the stencil to 1 wherever the floor
    // covers.
    AddFloor(calls, ids, bodies);
    calls.insert(calls.end(), {
        "glColorMask(red = GL_TRUE, green = GL_TRUE, blue = GL_TRUE, alpha = GL_TRUE)",
        // Pass 2: the mirror image.
        "glStencilFunc(func = GL_EQUAL, ref = 1, mask = 1)",
        "glStencilOp(fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_KEEP)",
        "glEnable(cap = GL_DEPTH_TEST)",
        "glPushMatrix()",
        "glEnable(cap = GL_LIGHTING)",
        "glColor4d(red = 1, green = 1, blue = 1, alpha = 1)",
        "glMultMatrixf(m = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, -5.8, 0, 1})",
    });
    // The preceding matrix maps y to -y - 5.8, so these dice are drawn flipped. Stencil EQUAL 1
    // limits them to the floor's pixels.
    AddDice(calls, ids, bodies);
    calls.insert(calls.end(), {
        "glPopMatrix()",
        // Pass 3: the floor blended over its reflection.
        "glDisable(cap = GL_LIGHTING)",
        "glEnable(cap = GL_BLEND)",
        "glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)",
        "glDisable(cap = GL_STENCIL_TEST)",
        "glColor4d(red = 0.8, green = 0.8, blue = 0.8, alpha = 0.8)",
    });
    // Drawn at alpha 0.8 with blending, so the reflection shows through the floor.
    AddFloor(calls, ids, bodies);
    calls.insert(calls.end(), {
        "glDisable(cap = GL_BLEND)",
        "glEnable(cap = GL_LIGHTING)",
        // Pass 4: the shadows.
        "glClearStencil(s = 0)",
        "glEnable(cap = GL_STENCIL_TEST)",
        "glStencilFunc(func = GL_EQUAL, ref = 1, mask = 4294967295)",
        "glStencilOp(fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_INCR)",
        "glEnable(cap = GL_BLEND)",
        "glDisable(cap = GL_DEPTH_TEST)",
        "glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)",
        "glDisable(cap = GL_LIGHTING)",
        "glColor4f(red = 0, green = 0, blue = 0, alpha = 0.3)",
        "glPushMatrix()",
        "glMultMatrixf(m = {8.9, 0, 0, 0, 2, 2.9, -11, -1, 0, 0, 8.9, 0, 5.8, -17.4, -31.9, 6})",
    });
    // These dice pass through the preceding projection matrix, drawn black at alpha 0.3. The
    // GL_INCR stencil op means only the first fragment at each floor pixel passes EQUAL 1, so
    // overlapping shadow pixels are not blended twice.
    AddDice(calls, ids, bodies);
    calls.insert(calls.end(), {
        "glPopMatrix()",
        "glEnable(cap = GL_LIGHTING)",
        "glDisable(cap = GL_BLEND)",
        "glEnable(cap = GL_DEPTH_TEST)",
        "glDisable(cap = GL_STENCIL_TEST)",
        // Pass 5: the dice.
        "glColor4d(red = 1, green = 1, blue = 1, alpha = 1)",
    });
    // Last pass: the dice drawn normally, lit and depth-tested.
    AddDice(calls, ids, bodies);
    // The drawing is finished before the frame's wait begins.
    calls.push_back("glFinish()");
}

// Identifiers, numbers and single characters; numbers compare by value.
std::vector<std::string> Tokens(const std::string& text)
{
    // Scans left to right. An identifier is a letter or underscore followed by alphanumerics or
    // underscores. A number starts with a digit, or with '-' before a digit, and runs over
    // alphanumerics, dots and a sign just after 'e', so "-5.8" and "1e-06" are single tokens. Any
    // other character is a token by itself, and spaces are dropped, so "&12" gives "&" and "12".
    std::vector<std::string> tokens;
    for (size_t i = 0; i < text.size();) {
        size_t end = i + 1;
        const auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
        if (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_') {
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
        } else if (digit(i) || (text[i] == '-' && digit(i + 1))) {
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         ((text[end] == '-' || text[end] == '+') && (text[end - 1] == 'e'))))
                ++end;
        }
        if (text[i] != ' ')
            tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Only the first character is checked, so identifiers like GL_TEXTURE_2D, which start with a
// letter, never count as numbers.
bool IsNumber(const std::string& token)
{
    return !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-');
}

// apitrace prints floats to 7 significant digits.
bool SameCall(const std::string& traced, const std::string& expected)
{
    // Calls that differ in token count never match, whatever their values.
    const std::vector<std::string> a = Tokens(traced), b = Tokens(expected);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsNumber(a[i]) && IsNumber(b[i])) {
            const double x = std::strtod(a[i].c_str(), nullptr), y = std::strtod(b[i].c_str(), nullptr);
            // The tolerance is relative to the expected value, but never below 1e-6 absolute.
            // Expected 140 allows a difference of 1.4e-4, and 0.100000001 against a traced 0.1
            // passes.
            if (std::fabs(x - y) > 1e-6 * std::max(1.0, std::fabs(y)))
                return false;
        } else if (a[i] != b[i]) {
            // Names, enum values and punctuation must agree exactly.
            return false;
        }
    }
    return true;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    // A file that cannot be opened yields no lines, because the first getline fails.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The scene's calls: from the first glGenTextures to the window's teardown.
Calls TracedCalls(const std::string& dumpPath)
{
    Calls calls;
    bool started = false;
    for (const std::string& line : Lines(dumpPath)) {
        const size_t space = line.find(' ');
        // Dump lines for calls begin with the call number and a space. Any other line is skipped.
        if (space == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        const std::string call = line.substr(space + 1);
        // rfind with position 0 tests for a prefix. Once a glGenTextures call is seen, started
        // stays true for the rest of the dump.
        started = started || call.rfind("glGenTextures", 0) == 0;
        if (!started)
            continue;
        // The first glX-prefixed call after the start ends the capture.
        if (call.rfind("glX", 0) == 0)
            break;
        calls.push_back(call);
    }
    return calls;
}

TracedRun ReadRun(const std::string& path)
{
    TracedRun run;
    int idLines = 0, matrixLines = 0;
    for (const std::string& line : Lines(path)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        // Only the first two "ids" lines are read, one for each scene setup.
        if (kind == "ids" && idLines < 2) {
            for (unsigned id; in >> id;)
                run.ids[idLines].push_back(id);
            ++idLines;
        } else if (kind == "matrix" && matrixLines < 6) {
            std::vector<double> m;
            for (double v; in >> v;)
                m.push_back(v);
            run.bodies[matrixLines++ / 3].push_back(m);
        }
    }
    return run;
}

TEST(CallOrder, TwoFramesAndARestartMakeExactlyTheDesignedCalls)
{
    const std::string dir = MakeScratchDir();
    const std::string trace = dir + "/frames.trace";
    // The && makes the command fail if tracing fails, so the dump only runs on a completed trace.
    // The traced program's stdout goes to run.txt for ReadRun.
    const std::string command = std::string(APITRACE_PATH) + " trace -o " + trace + " " + TRACE_FRAMES_PATH +
                                " > " + dir + "/run.txt 2>/dev/null && " + APITRACE_PATH +
                                " dump --color=never " + trace + " > " + dir + "/dump.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const TracedRun run = ReadRun(dir + "/run.txt");
    ASSERT_EQ(run.ids[0].size(), 8u);
    ASSERT_EQ(run.ids[1].size(), 8u);
    // Three matrices in bodies[1] also means bodies[0] has three, because matrix lines fill
    // bodies[0] first.
    ASSERT_EQ(run.bodies[1].size(), 3u);

    Calls expected;
    // The first scene has no earlier textures, so no deletions are expected.
    AddInitScene(expected, run.ids[0], nullptr);
    AddFrame(expected, run.ids[0], run.bodies[0]);
    // The restart: identity modelview for the light, then a fresh scene.
    expected.push_back("glLoadIdentity()");
    // The restart replaces the first scene's textures slot by slot.
    AddInitScene(expected, run.ids[1], &run.ids[0]);
    AddFrame(expected, run.ids[1], run.bodies[1]);

    const Calls traced = TracedCalls(dir + "/dump.txt");
    // The scratch directory is removed before any assertion can stop the test, so a failure does
    // not leave it behind.
    RemoveScratchDir(dir);
    // Stops at the first mismatching call and prints both versions. Only the shared prefix is
    // compared here, so extra or missing calls at the end are caught by the size check below.
    for (size_t i = 0; i < std::min(traced.size(), expected.size()); ++i)
        ASSERT_TRUE(SameCall(traced[i], expected[i])) << "call " << i << "\n  traced:   " << traced[i]
                                                      << "\n  expected: " << expected[i];
    EXPECT_EQ(traced.size(), expected.size());
}

}  // namespace
