// Linux reads the file whole into a block of its own. A mapping would be
// cheaper by one copy, but touching a mapped page that another process has
// truncated away kills the program with SIGBUS; a read only comes up short.
#include "image/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// The size of a regular file that fits in memory, or 0.
size_t ReadableSize(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return 0;
    if (static_cast<uintmax_t>(info.st_size) > SIZE_MAX)
        return 0;
    return static_cast<size_t>(info.st_size);
}

// Reads up to `size` bytes; fewer when the file shrank since its size was taken.
size_t ReadUpTo(int fd, uint8_t* block, size_t size)
{
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, block + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

}  // namespace

int OpenFileBytes(const char* fileName, FileBytes* file)
{
    // Non-blocking so that a FIFO under the name cannot hang the open; the
    // regular-file test below refuses it.
    int fd = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    const size_t size = ReadableSize(fd);
    uint8_t* block = size != 0 ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    size_t got = 0;
    if (block != nullptr) {
        AdviseHugePages(block, size);
        got = ReadUpTo(fd, block, size);
    }
    close(fd);
    // A file emptied since its size was taken is as good as an empty one.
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

void AdviseHugePages(void* block, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t hugePage = uintptr_t(1) << 21;
    uintptr_t first = (reinterpret_cast<uintptr_t>(block) + hugePage - 1) & ~(hugePage - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
