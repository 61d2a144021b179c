// Files that change under the loader or are no files at all. This program
// links with fstat wrapped, so a test can cut a file short right after the
// loader has taken its size and before it reads a byte.
#include "image/bmp_loader.h"
#include "tests/image/bmp_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The file the next fstat cuts to `shrinkTo` bytes; -1 when none is armed.
std::string shrinkPath;
off_t shrinkTo = -1;
int shrinks = 0;

}  // namespace

extern "C" {
int __real_fstat(int fd, struct stat* info);

int __wrap_fstat(int fd, struct stat* info)
{
    const int result = __real_fstat(fd, info);
    if (shrinkTo >= 0) {
        if (truncate(shrinkPath.c_str(), shrinkTo) == 0)
            ++shrinks;
        shrinkTo = -1;
    }
    return result;
}
}

namespace {

std::vector<std::string> reports;

void CaptureReport(const char* text) { reports.push_back(text); }

std::string TempPath(const char* name)
{
    return testing::TempDir() + "murvo_file_bytes_" + std::to_string(getpid()) + "_" + name;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
}

class FileBytesTest : public testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        SetDibReportFunction(CaptureReport);
    }
    void TearDown() override { SetDibReportFunction(nullptr); }
};

// A 64 x 64 picture fills four pages: a mapping of the whole file would
// fault (SIGBUS) on every page past the new end.
TEST_F(FileBytesTest, FileCutShortWhileLoadingIsReportedNotFatal)
{
    BmpParts parts;
    parts.width = 64;
    parts.height = 64;
    parts.pixels.assign(64 * 64 * 3, 0x5A);
    const Bytes bmp = BuildBmp(parts);
    struct Cut {
        off_t to;
        std::string report;  // empty: the open failure
    };
    const Cut cuts[] = {
        {static_cast<off_t>(bmp.size() / 2), "Image file conversion error."},
        {30, "Unknown DIB file format."},
        {0, ""},
    };
    const std::string path = TempPath("shrinking.bmp");
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(cut.to));
        WriteFile(path, bmp);
        reports.clear();
        shrinks = 0;
        shrinkPath = path;
        shrinkTo = cut.to;
        RgbImage* image = LoadDibImage(path.c_str());
        ASSERT_EQ(shrinks, 1) << "the file was not cut while loading";
        EXPECT_EQ(image, nullptr);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], cut.report.empty() ? "Failed to open DIB file " + path + ".\n" : cut.report);
    }
    std::remove(path.c_str());
}

// Nobody writes to the FIFO: a blocking open would never return.
TEST_F(FileBytesTest, FifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = TempPath("fifo.bmp");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(LoadDibImage(path.c_str()), nullptr);
    std::remove(path.c_str());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Failed to open DIB file " + path + ".\n");
}

}  // namespace
