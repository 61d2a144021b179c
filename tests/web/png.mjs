// Just enough image reading for the tests: 8-bit RGB or RGBA PNG without
// interlacing (what Chromium's screenshots are) and binary PPM (what the
// Linux reference is saved as), both to { width, height, rgb }, and the
// comparison of two such pictures.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colorType, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colorType];
      if (depth !== 8 || !channels || interlace !== 0)
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colorType}, interlace ${interlace}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

export function decodePpm(buffer) {
  const header = buffer.toString('latin1', 0, 64).match(/^P6\s+(?:#.*\s+)*(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header || header[3] !== '255')
    throw new Error('not an 8-bit binary PPM');
  const [text, width, height] = header;
  return { width: +width, height: +height, rgb: buffer.subarray(text.length, text.length + width * height * 3) };
}

// Mean absolute difference per channel, over the whole picture and over the
// worst 20 x 20 tile, so that a fault in one place (a die's lighting, a
// shadow darkened twice) is not averaged away by the rest of the picture.
export function compare(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  const tile = 20;
  const tilesAcross = Math.ceil(a.width / tile);
  const tileSums = new Float64Array(tilesAcross * Math.ceil(a.height / tile));
  let total = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = 3 * (y * a.width + x);
      const d = Math.abs(a.rgb[i] - b.rgb[i]) + Math.abs(a.rgb[i + 1] - b.rgb[i + 1]) + Math.abs(a.rgb[i + 2] - b.rgb[i + 2]);
      total += d;
      tileSums[Math.floor(y / tile) * tilesAcross + Math.floor(x / tile)] += d;
    }
  }
  return { mean: total / (3 * a.width * a.height), worstTile: Math.max(...tileSums) / (3 * tile * tile) };
}

// Whether two pictures are the same, with how far they differ, for a
// message that tells a die moved (tiles differ by tens of levels) from a
// few pixels.
export function samePicture(a, b) {
  const { mean, worstTile } = compare(a, b);
  return { same: a.rgb.equals(b.rgb), figures: `mean difference ${mean.toFixed(3)}, worst tile ${worstTile.toFixed(2)}` };
}
