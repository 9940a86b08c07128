"""Large pictures of four flat quadrants (red, green / blue, yellow), written
in a moment whatever their size: a PNG whose deflate stream repeats one
compressed row per half, and a tiled TIFF whose tiles of one colour share one
compressed tile. Usage: quadrant_pictures.py png|tiff WIDTH HEIGHT BITS PATH"""
import struct
import sys
import zlib

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]


def samples(colour, bits):
    if bits == 16:
        return b''.join(struct.pack('>H' if PNG else '<H', c * 257) for c in colour)
    return bytes(colour)


def deflated_alone(data):
    """Raw deflate blocks ending byte-aligned, referring to nothing before them."""
    d = zlib.compressobj(1, zlib.DEFLATED, -15)
    return d.compress(data) + d.flush(zlib.Z_FULL_FLUSH)


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(width, height, bits, path):
    half_w, half_h = width // 2, height // 2
    rows = [b'\0' + samples(COLOURS[i], bits) * half_w + samples(COLOURS[i + 1], bits) * (width - half_w)
            for i in (0, 2)]
    blocks = [deflated_alone(r) for r in rows]
    adler = 1
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, bits, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', b'\x78\x01'))
        for half, count in ((0, half_h), (1, height - half_h)):
            # IDAT chunks of many rows each: fewer, larger chunks.
            per = max(1, (1 << 24) // max(1, len(blocks[half])))
            done = 0
            while done < count:
                n = min(per, count - done)
                f.write(chunk(b'IDAT', blocks[half] * n))
                done += n
            for _ in range(count):
                adler = zlib.adler32(rows[half], adler)
        end = zlib.compressobj(1, zlib.DEFLATED, -15)
        f.write(chunk(b'IDAT', end.compress(b'') + end.flush() + struct.pack('>I', adler)))
        f.write(chunk(b'IEND', b''))


def tiff(width, height, bits, path):
    tile = 256
    across, down = (width + tile - 1) // tile, (height + tile - 1) // tile
    blobs = [zlib.compress(samples(c, bits) * (tile * tile), 1) for c in COLOURS]
    # Header, then the four blobs, then the offset and count arrays, then the IFD.
    out = bytearray(b'II*\0\0\0\0\0')
    at = []
    for b in blobs:
        at.append(len(out))
        out += b
    offsets, counts = [], []
    for ty in range(down):
        for tx in range(across):
            q = (2 if ty * tile >= height // 2 else 0) + (1 if tx * tile >= width // 2 else 0)
            offsets.append(at[q])
            counts.append(len(blobs[q]))
    offsets_at = len(out)
    out += struct.pack('<%dI' % len(offsets), *offsets)
    counts_at = len(out)
    out += struct.pack('<%dI' % len(counts), *counts)
    bits_at = len(out)
    out += struct.pack('<HHH', bits, bits, bits)
    if len(out) % 2:
        out += b'\0'
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 3, bits_at), (259, 3, 1, 8), (262, 3, 1, 2),
               (277, 3, 1, 3), (284, 3, 1, 1), (322, 3, 1, tile), (323, 3, 1, tile),
               (324, 4, len(offsets), offsets_at), (325, 4, len(counts), counts_at)]
    ifd_at = len(out)
    out += struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        packed = struct.pack('<HH', value, 0) if kind == 3 and count == 1 else struct.pack('<I', value)
        out += struct.pack('<HHI', tag, kind, count) + packed
    out += struct.pack('<I', 0)
    out[4:8] = struct.pack('<I', ifd_at)
    with open(path, 'wb') as f:
        f.write(out)


PNG = sys.argv[1] == 'png'
(png if PNG else tiff)(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
