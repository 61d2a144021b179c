// Whole-process BMP conversion: read, decode and write a PPM, with our loader
// and with stb_image as the peer, on 4096 × 4096 pictures made at start-up in
// a temporary directory. Each conversion writes a new PPM file, as a converter
// run does; removing the previous one is not timed. stb_image reads no
// run-length files, so the RLE8 case is set against stb_image on the same
// picture stored uncompressed.
#include "image/bmp_loader.h"
#include "image/ppm_writer.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Width and height of every generated picture, in pixels.
const int32_t side = 4096;

// The temporary directory that holds the inputs and the output.
std::string benchDir;

std::string BenchPath(const char* name)
{
    return benchDir + "/" + name;
}

// Appends the low `size` bytes of `value`, least significant first, as BMP fields are stored.
void PutLe(std::vector<uint8_t>* bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// File header and 40-byte info header; pixel data follows the colour table.
std::vector<uint8_t> BmpHeaders(int bitCount, uint32_t compression, uint32_t colors, size_t pixelBytes)
{
    std::vector<uint8_t> bytes;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
    // colour-table entry: 54 with no table, 1078 with 256 colours.
    uint32_t offset = 14 + 40 + 4 * colors;
    bytes.push_back('B');
    bytes.push_back('M');
    // Whole file size, e.g. 54 + 4096 × 4096 × 3 = 50331702 for the 24-bit picture.
    PutLe(&bytes, uint32_t(offset + pixelBytes), 4);
    PutLe(&bytes, 0, 4);
    PutLe(&bytes, offset, 4);
    // Info header size, then width and height; a positive height marks rows stored bottom-up.
    for (uint32_t field : {40u, uint32_t(side), uint32_t(side)})
        PutLe(&bytes, field, 4);
    PutLe(&bytes, 1, 2);
    PutLe(&bytes, uint32_t(bitCount), 2);
    // Compression, pixel data size, two resolution fields, colours used, and 0 for important
    // colours.
    for (uint32_t field : {compression, uint32_t(pixelBytes), 2835u, 2835u, colors, 0u})
        PutLe(&bytes, field, 4);
    for (uint32_t i = 0; i < colors; ++i)
        PutLe(&bytes, (i * 0x010307u) & 0xFFFFFF, 4);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WriteBgr24(std::mt19937* random)
{
    // No row padding is written: 4096 × 3 = 12288 bytes is already a multiple of four.
    std::vector<uint8_t> bytes = BmpHeaders(24, 0, 0, size_t(side) * side * 3);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            // Adds 0 to 7 from the generator to the first byte of each pixel.
            bytes.push_back(static_cast<uint8_t>(x + (*random)() % 8));
            bytes.push_back(static_cast<uint8_t>(y));
            bytes.push_back(static_cast<uint8_t>(x ^ y));
        }
    }
    WriteFile(BenchPath("bgr24.bmp"), bytes);
}

// An 8-bit picture of runs of 1 to 40 pixels, like a flat-shaded drawing.
std::vector<uint8_t> RunPicture(std::mt19937* random)
{
    std::vector<uint8_t> indices(size_t(side) * side);
    size_t at = 0;
    // Runs ignore row ends, and the last run is cut short at the picture's end.
    while (at < indices.size()) {
        size_t run = 1 + (*random)() % 40;
        uint8_t index = static_cast<uint8_t>((*random)());
        for (size_t i = 0; i < run && at < indices.size(); ++i)
            indices[at++] = index;
    }
    return indices;
}

// Runs of 2 or more become encoded runs; single pixels gather into absolute runs.
void EncodeRleRow(const uint8_t* row, std::vector<uint8_t>* out)
{
    int32_t x = 0;
    while (x < side) {
        int32_t run = 1;
        // A count is one byte, so a run stops at 255.
        while (x + run < side && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out->push_back(static_cast<uint8_t>(run));
            out->push_back(row[x]);
            x += run;
            continue;
        }
        // Extends the literal while a pixel differs from the one after it, so a following equal
        // pair is left to start an encoded run. Row A B C D D: the literal stops at 3 (A B C,
        // written 0 3 A B C plus a pad byte), then D D becomes 2 D.
        int32_t literal = 1;
        while (x + literal < side && literal < 255 &&
               (x + literal + 1 >= side || row[x + literal] != row[x + literal + 1]))
            ++literal;
        // Absolute counts 0, 1 and 2 are escape codes, so a literal shorter than three is written
        // as a run of one pixel.
        if (literal < 3) {
            out->push_back(1);
            out->push_back(row[x]);
            ++x;
            continue;
        }
        out->push_back(0);
        out->push_back(static_cast<uint8_t>(literal));
        out->insert(out->end(), row + x, row + x + literal);
        // Absolute runs end on an even byte count.
        if (literal & 1)
            out->push_back(0);
        x += literal;
    }
    // End-of-line escape.
    out->push_back(0);
    out->push_back(0);
}

void WriteIndexedFiles(std::mt19937* random)
{
    std::vector<uint8_t> indices = RunPicture(random);
    std::vector<uint8_t> plain = BmpHeaders(8, 0, 256, indices.size());
    plain.insert(plain.end(), indices.begin(), indices.end());
    WriteFile(BenchPath("indexed8.bmp"), plain);

    std::vector<uint8_t> stream;
    for (int32_t y = 0; y < side; ++y)
        EncodeRleRow(indices.data() + size_t(y) * side, &stream);
    // End-of-bitmap escape after the last row.
    stream.push_back(0);
    stream.push_back(1);
    // Compression 1 marks RLE8; the size given is the encoded stream's.
    std::vector<uint8_t> rle = BmpHeaders(8, 1, 256, stream.size());
    rle.insert(rle.end(), stream.begin(), stream.end());
    WriteFile(BenchPath("rle8.bmp"), rle);
}

void RemoveUntimed(benchmark::State& state, const std::string& path)
{
    // Deleting the previous output is kept out of the measured time.
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
}

void ConvertWithLoader(benchmark::State& state, const char* name)
{
    std::string in = BenchPath(name);
    std::string out = BenchPath("out.ppm");
    for (auto _ : state) {
        RemoveUntimed(state, out);
        RgbImage* image = LoadDibImage(in.c_str());
        // On failure the case is skipped and its loop ends.
        if (!image || !WritePpmFile(out.c_str(), image->width, image->height, image->pixels, 1)) {
            state.SkipWithError("conversion failed");
            break;
        }
        // The loader's result and its pixels are both released with free.
        std::free(image->pixels);
        std::free(image);
    }
}

void ConvertWithStb(benchmark::State& state, const char* name)
{
    std::string in = BenchPath(name);
    std::string out = BenchPath("out.ppm");
    for (auto _ : state) {
        RemoveUntimed(state, out);
        int width, height, channels;
        // Asking for 3 channels yields RGB triplets whatever the file holds; `channels` only
        // reports the file's own count.
        stbi_uc* pixels = stbi_load(in.c_str(), &width, &height, &channels, 3);
        if (!pixels || !WritePpmFile(out.c_str(), width, height, pixels, 0)) {
            state.SkipWithError("conversion failed");
            break;
        }
        stbi_image_free(pixels);
    }
}

void RegisterCase(const char* label, void (*convert)(benchmark::State&, const char*), const char* file)
{
    // Wall-clock time, so waits on file reads and writes count.
    benchmark::RegisterBenchmark(label, convert, file)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void RemoveBenchFiles()
{
    for (const char* name : {"bgr24.bmp", "indexed8.bmp", "rle8.bmp", "out.ppm"})
        std::remove(BenchPath(name).c_str());
    // rmdir removes only an empty directory, so the files go first.
    rmdir(benchDir.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/murvo_bmp_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    benchDir = pattern;
    // A fixed seed gives the same pictures on every run; both writers draw from this one
    // generator, so their call order shapes the pictures.
    std::mt19937 random(4096);
    WriteBgr24(&random);
    WriteIndexedFiles(&random);

    RegisterCase("bgr24/loader", ConvertWithLoader, "bgr24.bmp");
    RegisterCase("bgr24/stb_image", ConvertWithStb, "bgr24.bmp");
    RegisterCase("indexed8/loader", ConvertWithLoader, "indexed8.bmp");
    RegisterCase("indexed8/stb_image", ConvertWithStb, "indexed8.bmp");
    RegisterCase("rle8/loader", ConvertWithLoader, "rle8.bmp");
    RegisterCase("rle8/stb_image_on_indexed8", ConvertWithStb, "indexed8.bmp");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after every case has finished with the files.
    RemoveBenchFiles();
    return 0;
}
