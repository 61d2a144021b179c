#include "image/ppm_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

#ifdef IOV_MAX
const int rowsPerWrite = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
const int rowsPerWrite = 16;
#endif

// Writes every piece, resuming after short writes and interruptions.
int WritePieces(int fd, struct iovec* pieces, int count)
{
    while (count > 0) {
        ssize_t written = writev(fd, pieces, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return 0;
        size_t left = size_t(written);
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return 1;
}

// Rows go out in batches of one gathered write each: a call per row costs as
// much as the copying itself for a large image.
int WriteRows(int fd, int32_t width, int32_t height, const uint8_t* pixels, int bottomFirst)
{
    char header[32];
    int headerBytes = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", static_cast<int>(width),
                                    static_cast<int>(height));
    struct iovec pieces[rowsPerWrite];
    pieces[0].iov_base = header;
    pieces[0].iov_len = size_t(headerBytes);
    int count = 1;
    size_t rowBytes = size_t(width) * 3;
    for (size_t i = 0; i < size_t(height); ++i) {
        size_t row = bottomFirst ? size_t(height) - 1 - i : i;
        pieces[count].iov_base = const_cast<uint8_t*>(pixels + row * rowBytes);
        pieces[count].iov_len = rowBytes;
        if (++count == rowsPerWrite) {
            if (!WritePieces(fd, pieces, count))
                return 0;
            count = 0;
        }
    }
    return WritePieces(fd, pieces, count);
}

}  // namespace

int WritePpmFile(const char* fileName, int32_t width, int32_t height, const uint8_t* pixels,
                 int bottomFirst)
{
    int fd = open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return 0;
    int written = WriteRows(fd, width, height, pixels, bottomFirst);
    // A failed close can lose written rows, so it counts as a failed write.
    if (close(fd) != 0)
        written = 0;
    if (!written)
        unlink(fileName);
    return written;
}
