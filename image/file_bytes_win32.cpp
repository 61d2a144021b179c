// The file reader on Windows: the system's own read-only mapping of the
// whole file (CreateFileA, CreateFileMappingA, MapViewOfFile). The view keeps
// the file's bytes by itself, so both handles are closed as soon as it
// exists; Windows refuses to shorten a file while a view of it is mapped, so
// the size stays valid until CloseFileBytes.
#include "image/file_bytes.h"

// Defined for the shared code's GL headers; windows.h defines its own.
#undef APIENTRY
#undef CALLBACK
#include <windows.h>

#include <cstdint>

namespace {

// The size of a file on disk that can be viewed whole, or 0: a file of
// length 0 cannot be mapped, and devices and pipes are not files.
size_t ViewableSize(HANDLE handle)
{
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) || size.QuadPart <= 0)
        return 0;
    if (static_cast<uint64_t>(size.QuadPart) > SIZE_MAX)
        return 0;
    return static_cast<size_t>(size.QuadPart);
}

}  // namespace

int OpenFileBytes(const char* fileName, FileBytes* file)
{
    HANDLE handle = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    const size_t size = ViewableSize(handle);
    void* view = nullptr;
    if (size != 0) {
        HANDLE mapping = CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping != nullptr) {
            view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            CloseHandle(mapping);
        }
    }
    CloseHandle(handle);
    if (view == nullptr)
        return 0;
    file->data = static_cast<const uint8_t*>(view);
    file->size = size;
    return 1;
}

void CloseFileBytes(FileBytes* file)
{
    UnmapViewOfFile(file->data);
    file->data = nullptr;
    file->size = 0;
}

// Heap blocks on Windows take large pages only through a privilege a user
// does not hold, so there is nothing to ask for.
void AdviseHugePages(void*, size_t) {}
