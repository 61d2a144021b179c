#include "image/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The size of a regular file that can be mapped whole, or 0.
size_t MappableSize(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return 0;
    if (static_cast<uintmax_t>(info.st_size) > SIZE_MAX)
        return 0;
    return static_cast<size_t>(info.st_size);
}

}  // namespace

int OpenFileBytes(const char* fileName, FileBytes* file)
{
    // Non-blocking so that a FIFO under the name cannot hang the open; the
    // regular-file test below refuses it.
    int fd = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    size_t size = MappableSize(fd);
    void* view = MAP_FAILED;
    if (size != 0)
        view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file's pages; the descriptor is no longer needed.
    close(fd);
    if (view == MAP_FAILED)
        return 0;
    file->data = static_cast<const uint8_t*>(view);
    file->size = size;
    return 1;
}

void CloseFileBytes(FileBytes* file)
{
    munmap(const_cast<uint8_t*>(file->data), file->size);
    file->data = nullptr;
    file->size = 0;
}
