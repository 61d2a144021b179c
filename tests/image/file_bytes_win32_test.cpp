// The loader's file read on Windows when the file stops giving bytes part of
// the way: one report and no image, never a crash. This program links with
// ReadFile wrapped, so that a test can make the reads of a file fail after
// its first bytes, as they do when a network share or a removable drive goes
// away while it loads, or end early, as for a file cut short after its size
// was taken. Neither happens on demand to a file on a local disk.
#include "image/bmp_loader.h"
#include "tests/image/bmp_builder.h"
#include "tests/scratch_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// While set, the file gives its first `readable` bytes, then every read
// fails with `failure`, or finds the file's end when `failure` is 0.
bool cutting = false;
DWORD readable = 0;
DWORD failure = 0;
DWORD delivered = 0;

}  // namespace

extern "C" {
extern BOOL(WINAPI* __real___imp_ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

BOOL WINAPI CutReadFile(HANDLE file, LPVOID buffer, DWORD wanted, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (!cutting)
        return __real___imp_ReadFile(file, buffer, wanted, got, overlapped);
    const DWORD left = readable - delivered;
    if (left == 0) {
        *got = 0;
        if (failure == 0)
            return TRUE;
        SetLastError(failure);
        return FALSE;
    }
    const BOOL read = __real___imp_ReadFile(file, buffer, std::min(wanted, left), got, overlapped);
    delivered += *got;
    return read;
}

BOOL(WINAPI* __wrap___imp_ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) = CutReadFile;
}

namespace {

std::vector<std::string> reports;

void CaptureReport(const char* text) { reports.push_back(text); }

struct Cut {
    const char* name;
    DWORD readable;  // bytes that arrive
    DWORD failure;   // then every read fails with this error, or the file ends (0)
    std::string report;
};

TEST(FileRead, FileThatStopsGivingBytesIsReportedOnceNotFatal)
{
    ScratchFolder folder("murvo-file-read-");
    // A 64 x 64 picture: 12 KiB of pixels behind its headers.
    BmpParts parts;
    parts.width = 64;
    parts.height = 64;
    parts.pixels.assign(64 * 64 * 3, 0x5A);
    const Bytes bmp = BuildBmp(parts);
    std::ofstream("cut.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    const DWORD half = static_cast<DWORD>(bmp.size() / 2);

    const Cut cuts[] = {
        // Not a byte: the same as a file that cannot be opened.
        {"no byte arrives", 0, ERROR_NETNAME_DELETED, "Failed to open DIB file cut.bmp.\n"},
        {"reads fail inside the headers", 30, ERROR_DEVICE_NOT_CONNECTED, "Unknown DIB file format."},
        {"reads fail inside the pixels", half, ERROR_NETNAME_DELETED, "Image file conversion error."},
        {"the file ends sooner than its size said", half, 0, "Image file conversion error."},
    };
    SetDibReportFunction(CaptureReport);
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        reports.clear();
        readable = cut.readable;
        failure = cut.failure;
        delivered = 0;
        cutting = true;
        RgbImage* image = LoadDibImage("cut.bmp");
        cutting = false;
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(reports, std::vector<std::string>{cut.report});
    }
    SetDibReportFunction(nullptr);
}

}  // namespace
