/*
 * Turns the uncompressed pixel rows of a checked layout into packed RGB rows. DecodeDibRows builds
 * a RowContext once (the palette plus one MaskChannel per colour), picks one row decoder from the
 * bit count (and, for 32-bit, the compression), then runs it on each stored row. Each result goes
 * to the output row that DibOutputRow gives. Indexed rows look up the palette, plain 24- and
 * 32-bit rows swap blue and red, and masked rows cut out each channel and widen it through a
 * table.
 */
#include "image/dib_pixels.h"

#include "image/byte_order.h"

#include <cstring>

namespace {

// One colour channel of a masked 16- or 32-bit pixel.
struct MaskChannel {
    // Bit position of the lowest kept bit of the channel; `limit` is the kept bits once shifted
    // down.
    unsigned shift;
    uint32_t limit;
    // Entries 0 through `limit` (at most 255) hold the 8-bit result for each channel value.
    uint8_t widen[256];
};

struct RowContext {
    DibPalette palette;
    MaskChannel channels[3];
};

typedef void (*RowDecoder)(const uint8_t* src, int32_t width, const RowContext& context, uint8_t* dst);

// Widens a channel of `bits` bits to 8 by repeating its bits, so that full
// intensity stays 255 (5 bits: v << 3 | v >> 2).
uint8_t WidenChannel(unsigned value, int bits)
{
    // Bits shifted above 8 are dropped by the cast; 1 bit gives 1 → 255, and 6 bits give 63 → 252
    // | 3 = 255.
    unsigned wide = 0;
    for (int position = 8 - bits; position > -bits; position -= bits)
        wide |= position >= 0 ? value << position : value >> -position;
    return static_cast<uint8_t>(wide);
}

void BuildMaskChannel(uint32_t mask, MaskChannel* channel)
{
    std::memset(channel, 0, sizeof *channel);
    if (mask == 0)
        return;
    // For 0x07E0 this gives shift 5, 6 bits, limit 63.
    unsigned shift = __builtin_ctz(mask);
    int bits = __builtin_popcount(mask);
    // Channels wider than 8 bits keep their top 8.
    if (bits > 8) {
        // For a 10-bit mask at bit 20, the shift becomes 22 and the low 2 bits are discarded.
        shift += bits - 8;
        bits = 8;
    }
    channel->shift = shift;
    channel->limit = (1u << bits) - 1;
    for (unsigned value = 0; value <= channel->limit; ++value)
        channel->widen[value] = WidenChannel(value, bits);
}

template <int Bits>
unsigned IndexAt(const uint8_t* row, int32_t x)
{
    if (Bits == 8)
        return row[x];
    const int perByte = 8 / Bits;
    // The most significant bits hold the leftmost pixel.
    int shift = (perByte - 1 - x % perByte) * Bits;
    // With 4 bits and x = 3, perByte is 2 and shift is 0, so this is the low nibble of byte 1.
    return row[x / perByte] >> shift & ((1u << Bits) - 1);
}

template <int Bits>
void DecodeIndexedRow(const uint8_t* src, int32_t width, const RowContext& context, uint8_t* dst)
{
    // Four-byte stores run faster than three single bytes; the spare byte is
    // overwritten by the next pixel, and the last pixel stores three.
    int32_t last = width - 1;
    // Width is at least 1 (CheckGeometry refuses less), so `last` is never negative.
    for (int32_t x = 0; x < last; ++x, dst += 3)
        std::memcpy(dst, context.palette[IndexAt<Bits>(src, x)], 4);
    std::memcpy(dst, context.palette[IndexAt<Bits>(src, last)], 3);
}

inline __attribute__((always_inline)) void SwapBlueAndRed(const uint8_t* __restrict src, size_t width,
                                                         uint8_t* __restrict dst)
{
    for (size_t x = 0; x < width; ++x) {
        // The rows must not overlap (`__restrict`).
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
    }
}

void DecodeBgrRow(const uint8_t* src, int32_t width, const RowContext&, uint8_t* dst)
{
    SwapBlueAndRed(src, size_t(width), dst);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop compiled for byte shuffles, which vectorise it: the 24-bit
// path is the one large textures take, and it runs at memory speed this way.
__attribute__((target("ssse3"))) void DecodeBgrRowSsse3(const uint8_t* src, int32_t width, const RowContext&,
                                                       uint8_t* dst)
{
    SwapBlueAndRed(src, size_t(width), dst);
}
#endif

RowDecoder ChooseBgrDecoder()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // This check runs on every DecodeDibRows call, because ChooseRowDecoder is called each time.
    if (__builtin_cpu_supports("ssse3"))
        return DecodeBgrRowSsse3;
#endif
    return DecodeBgrRow;
}

void DecodeBgrxRow(const uint8_t* src, int32_t width, const RowContext&, uint8_t* dst)
{
    // The fourth byte of each stored pixel is ignored.
    for (int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void WriteMasked(uint32_t pixel, const MaskChannel channels[3], uint8_t* dst)
{
    for (int channel = 0; channel < 3; ++channel) {
        const MaskChannel& c = channels[channel];
        // With mask 0x7C00 and pixel 0xFFFF: (0xFFFF >> 10) & 31 = 31, and widen[31] = 255.
        dst[channel] = c.widen[pixel >> c.shift & c.limit];
    }
}

void DecodeMasked16Row(const uint8_t* src, int32_t width, const RowContext& context, uint8_t* dst)
{
    for (int32_t x = 0; x < width; ++x, src += 2, dst += 3)
        WriteMasked(ReadLe16(src), context.channels, dst);
}

void DecodeMasked32Row(const uint8_t* src, int32_t width, const RowContext& context, uint8_t* dst)
{
    for (int32_t x = 0; x < width; ++x, src += 4, dst += 3)
        WriteMasked(ReadLe32(src), context.channels, dst);
}

RowDecoder ChooseRowDecoder(const DibLayout& layout)
{
    switch (layout.bitCount) {
    case 1:
        return DecodeIndexedRow<1>;
    case 4:
        return DecodeIndexedRow<4>;
    case 8:
        return DecodeIndexedRow<8>;
    case 16:
        return DecodeMasked16Row;
    case 24:
        return ChooseBgrDecoder();
    default:
        // CheckEncoding accepts no bit count other than 1, 4, 8, 16, 24 and 32, so only 32 reaches
        // this point.
        return layout.compression == DIB_BITFIELDS ? DecodeMasked32Row : DecodeBgrxRow;
    }
}

}  // namespace

void BuildDibPalette(const DibLayout& layout, DibPalette palette)
{
    std::memset(palette, 0, sizeof(DibPalette));
    // colorCount may be up to 65535; only the first 256 fit. Unfilled entries stay black, so an
    // index past the table reads as 0, 0, 0.
    uint32_t count = layout.colorCount < 256 ? layout.colorCount : 256;
    for (uint32_t index = 0; index < count; ++index) {
        const uint8_t* entry = layout.colorTable + index * layout.colorEntrySize;
        palette[index][0] = entry[2];
        palette[index][1] = entry[1];
        palette[index][2] = entry[0];
    }
}

void DecodeDibRows(const DibLayout& layout, uint8_t* out)
{
    RowContext context;
    BuildDibPalette(layout, context.palette);
    for (int channel = 0; channel < 3; ++channel)
        BuildMaskChannel(layout.masks[channel], &context.channels[channel]);
    RowDecoder decodeRow = ChooseRowDecoder(layout);
    size_t outStride = size_t(layout.width) * 3;
    // Source rows are `rowStride` bytes apart, alignment included, while output rows are exactly
    // width × 3 bytes.
    for (size_t row = 0; row < size_t(layout.height); ++row) {
        const uint8_t* src = layout.pixels + row * layout.rowStride;
        decodeRow(src, layout.width, context, out + DibOutputRow(layout, row) * outStride);
    }
}
