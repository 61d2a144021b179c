#include "image/dib_rle.h"

#include "image/dib_pixels.h"

#include <cstring>

namespace {

// Escape codes that follow a zero count byte.
const unsigned endOfLine = 0;
const unsigned endOfBitmap = 1;
const unsigned delta = 2;

struct RunCursor {
    const uint8_t* next;
    const uint8_t* end;
    size_t x;
    size_t y;
    size_t width;
    size_t height;
    int nibbles;  // 1 for RLE4
    uint8_t* out;
    DibPalette palette;
};

size_t BytesLeft(const RunCursor& cursor)
{
    return size_t(cursor.end - cursor.next);
}

// Where a run of `count` pixels starts, or null when it would leave the
// image: such a stream is refused rather than clipped, as it is malformed.
uint8_t* RunTarget(const RunCursor& cursor, size_t count)
{
    if (cursor.y >= cursor.height || cursor.x + count > cursor.width)
        return nullptr;
    return cursor.out + (cursor.y * cursor.width + cursor.x) * 3;
}

const char* WriteEncodedRun(RunCursor* cursor, size_t count, unsigned value)
{
    uint8_t* dst = RunTarget(*cursor, count);
    if (!dst)
        return dibConversionError;
    // RLE4 alternates the two nibbles of the value byte, high one first.
    const uint8_t* even = cursor->palette[cursor->nibbles ? value >> 4 : value];
    const uint8_t* odd = cursor->palette[cursor->nibbles ? value & 15 : value];
    for (size_t i = 0; i < count; ++i, dst += 3)
        std::memcpy(dst, i & 1 ? odd : even, 3);
    cursor->x += count;
    return nullptr;
}

unsigned AbsoluteIndex(const RunCursor& cursor, size_t i)
{
    if (!cursor.nibbles)
        return cursor.next[i];
    return i & 1 ? cursor.next[i / 2] & 15 : cursor.next[i / 2] >> 4;
}

const char* WriteAbsoluteRun(RunCursor* cursor, size_t count)
{
    uint8_t* dst = RunTarget(*cursor, count);
    if (!dst)
        return dibConversionError;
    size_t bytes = cursor->nibbles ? (count + 1) / 2 : count;
    // A stream cut short inside the run: its pixels that are there are kept.
    size_t present = bytes < BytesLeft(*cursor) ? bytes : BytesLeft(*cursor);
    size_t pixels = cursor->nibbles ? present * 2 : present;
    if (pixels > count)
        pixels = count;
    for (size_t i = 0; i < pixels; ++i, dst += 3)
        std::memcpy(dst, cursor->palette[AbsoluteIndex(*cursor, i)], 3);
    cursor->x += pixels;
    // Absolute runs are padded to a whole 16-bit word.
    size_t padded = bytes + (bytes & 1);
    cursor->next += padded < BytesLeft(*cursor) ? padded : BytesLeft(*cursor);
    return nullptr;
}

const char* MoveByDelta(RunCursor* cursor)
{
    // A stream that ends inside the delta ends there.
    if (BytesLeft(*cursor) < 2) {
        cursor->next = cursor->end;
        return nullptr;
    }
    cursor->x += cursor->next[0];
    cursor->y += cursor->next[1];
    cursor->next += 2;
    // Landing on the image's right or top edge is harmless; beyond it is not.
    if (cursor->x > cursor->width || cursor->y > cursor->height)
        return dibConversionError;
    return nullptr;
}

}  // namespace

const char* DecodeDibRunLength(const DibLayout& layout, uint8_t* out)
{
    RunCursor cursor;
    cursor.next = layout.pixels;
    cursor.end = layout.pixels + layout.pixelBytes;
    cursor.x = 0;
    cursor.y = 0;
    cursor.width = size_t(layout.width);
    cursor.height = size_t(layout.height);
    cursor.nibbles = layout.compression == DIB_RLE4;
    cursor.out = out;
    BuildDibPalette(layout, cursor.palette);

    // A stream that runs out before its end-of-bitmap keeps what it decoded;
    // the rest of the image stays black.
    while (BytesLeft(cursor) >= 2) {
        unsigned count = cursor.next[0];
        unsigned code = cursor.next[1];
        cursor.next += 2;
        const char* problem = nullptr;
        if (count != 0) {
            problem = WriteEncodedRun(&cursor, count, code);
        } else if (code == endOfLine) {
            cursor.x = 0;
            ++cursor.y;
        } else if (code == endOfBitmap) {
            return nullptr;
        } else if (code == delta) {
            problem = MoveByDelta(&cursor);
        } else {
            problem = WriteAbsoluteRun(&cursor, code);
        }
        if (problem)
            return problem;
    }
    return nullptr;
}
