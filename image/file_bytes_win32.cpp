// The file reader on Windows reads the file whole into a block of its own,
// as on Linux. A read-only mapping would be cheaper by one copy, but a read
// that fails under a mapped view (a file on a network share or a removable
// drive that goes away while it loads) raises an in-page error wherever the
// decoder touches the page; a failed ReadFile only comes back short.
#include "image/file_bytes.h"

// Defined for the shared code's GL headers; windows.h defines its own.
#undef APIENTRY
#undef CALLBACK
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// ReadFile takes at most a DWORD's worth a call, and a call that fails
// delivers nothing: read in pieces, so the bytes before a failure arrive.
const DWORD readPiece = 1u << 20;

// The size of a file on disk that fits in memory, or 0: devices and pipes
// are not files.
size_t ReadableSize(HANDLE handle)
{
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) || size.QuadPart <= 0)
        return 0;
    if (static_cast<uint64_t>(size.QuadPart) > SIZE_MAX)
        return 0;
    return static_cast<size_t>(size.QuadPart);
}

// Reads up to `size` bytes; fewer when a read fails or the file ends sooner
// than its size said.
size_t ReadUpTo(HANDLE handle, uint8_t* block, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - got, readPiece));
        DWORD n = 0;
        if (!ReadFile(handle, block + got, wanted, &n, nullptr) || n == 0)
            break;
        got += n;
    }
    return got;
}

}  // namespace

int OpenFileBytes(const char* fileName, FileBytes* file)
{
    HANDLE handle = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    const size_t size = ReadableSize(handle);
    uint8_t* block = size != 0 ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    const size_t got = block != nullptr ? ReadUpTo(handle, block, size) : 0;
    CloseHandle(handle);
    // A file that gave no byte is as good as an empty one.
    if (got == 0) {
        std::free(block);
        return 0;
    }
    file->data = block;
    file->size = got;
    return 1;
}

void CloseFileBytes(FileBytes* file)
{
    std::free(const_cast<uint8_t*>(file->data));
    file->data = nullptr;
    file->size = 0;
}

// Heap blocks on Windows take large pages only through a privilege a user
// does not hold, so there is nothing to ask for.
void AdviseHugePages(void*, size_t) {}
