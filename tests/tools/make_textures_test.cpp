// The committed textures are what tools/make_textures makes.
#include "scene/texture_files.h"
#include "tests/scene/scene_test_support.h"
#include "tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(MakeTextures, RemakesTheCommittedAssetsByteForByte)
{
    // ScratchFolder makes the folder current and removes it with its contents when the test ends,
    // even after a failed ASSERT.
    const ScratchFolder folder("murvo-textures-");
    const std::string dir = folder.Path().string();
    const std::string command = std::string(MAKE_TEXTURES_PATH) + " " + dir;
    // The tool writes its textures into `dir`; a status of 0 means it ran and exited successfully.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const TextureFile& file : textureFiles) {
        const char* name = file.fileName;
        const std::vector<uint8_t> made = ReadFileBytes(dir + "/" + name);
        // An empty result also means the tool made no file, since ReadFileBytes returns empty on
        // open failure.
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == ReadFileBytes(std::string(MURVO_ASSETS_DIR) + "/" + name)) << name << " differs";
    }
}

}  // namespace
