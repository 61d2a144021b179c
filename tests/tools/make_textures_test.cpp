// The committed textures are what tools/make_textures makes.
#include "tests/scene/scene_test_support.h"
#include "tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(MakeTextures, RemakesTheCommittedAssetsByteForByte)
{
    const ScratchFolder folder("murvo-textures-");
    const std::string dir = folder.Path().string();
    const std::string command = std::string(MAKE_TEXTURES_PATH) + " " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"floor.bmp", "floor1.bmp", "1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp", "6.bmp"}) {
        const std::vector<uint8_t> made = ReadFileBytes(dir + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == ReadFileBytes(std::string(MURVO_ASSETS_DIR) + "/" + name)) << name << " differs";
    }
}

}  // namespace
