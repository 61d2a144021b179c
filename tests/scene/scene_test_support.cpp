/*
 * Builds the files the scene tests need: scratch directories under the temporary directory,
 * uncompressed 24-bit BMP images put together byte by byte in memory and written in one call, and
 * a whole-file reader. WriteSolidBmp fills a pixel list and passes it to WriteBmp, which checks
 * the pixel count, lays down the headers with the little-endian helper Put, then the padded pixel
 * rows.
 */
#include "scene_test_support.h"

#include "tests/scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

// MakeFreshFolder throws std::filesystem::filesystem_error when no name is free. Unlike
// ScratchFolder, the new directory is not made current.
std::string MakeScratchDir() { return MakeFreshFolder("murvo_scene_").string(); }

void RemoveScratchDir(const std::string& dir)
{
    // Errors are swallowed so that teardown never throws; a directory that is already gone is
    // fine.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

namespace {

// Appends the low `bytes` bytes of value, least significant first, as BMP fields are
// little-endian: 54 with 4 bytes gives 36 00 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteBmp(const std::string& path, int width, int height, const std::vector<std::array<uint8_t, 3>>& pixels)
{
    // The product is taken in size_t so that width * height cannot overflow int.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::runtime_error("wrong number of pixels for " + path);
    // Rows are padded to a multiple of four bytes: width 3 gives 9 bytes of pixels, (9 + 3) & ~3 =
    // 12, so three zero bytes end each row.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> out = {'B', 'M'};
    // File size is the 54 header bytes plus the padded rows: 3 x 2 gives 54 + 12 * 2 = 78.
    Put(out, 54 + rowBytes * height, 4);
    Put(out, 0, 4);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header.
    Put(out, 54, 4);
    // A positive height means the rows are stored bottom first, which is the order `pixels` comes
    // in.
    for (uint32_t field : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        Put(out, field, 4);
    Put(out, 1, 2);
    Put(out, 24, 2);
    for (uint32_t field : {0u, rowBytes * height, 2835u, 2835u, 0u, 0u})
        Put(out, field, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 3>& rgb = pixels[static_cast<size_t>(y) * width + x];
            // The file stores blue, green, red, so each triple is reversed.
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
        }
        out.resize(out.size() + rowBytes - static_cast<uint32_t>(width) * 3, 0);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The write counts only if every byte went out; the file is closed either way before the
    // throw.
    const bool written = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file != nullptr)
        std::fclose(file);
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

void WriteSolidBmp(const std::string& path, uint8_t red, uint8_t green, uint8_t blue, int width, int height)
{
    WriteBmp(path, width, height,
             std::vector<std::array<uint8_t, 3>>(static_cast<size_t>(width) * height, {red, green, blue}));
}

// An unopenable file gives an empty vector, the same as an empty file, and a read error ends the
// loop with what was read so far.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}
