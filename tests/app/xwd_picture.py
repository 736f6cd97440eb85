#!/usr/bin/env python3
"""Reads a window capture made by `xwd -id WINDOW` (24/32-bit ZPixmap),
prints its size and the rectangle of the pixels that are not black
("W H X Y PW PH"), and with a second argument writes the capture as a PNG
to look at. Used by the screen-scaling end-to-end test."""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel != 32:
        raise SystemExit(f"{path}: not a 32-bit ZPixmap xwd file")
    start = header_size + ncolors * 12
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4] for y in range(height)]
    # Pixels as B G R x (LSB first) or x R G B.
    order = (0, 1, 2) if byte_order == 0 else (3, 2, 1)
    return width, height, rows, order


def picture_rect(width, height, rows, order):
    top = bottom = left = right = None
    for y, row in enumerate(rows):
        firsts, lasts = [], []
        for channel in order:
            samples = row[channel::4]
            stripped = samples.lstrip(b"\0")
            if stripped:
                firsts.append(len(samples) - len(stripped))
                lasts.append(len(samples.rstrip(b"\0")) - 1)
        if not firsts:
            continue
        top = y if top is None else top
        bottom = y
        left = min(firsts) if left is None else min(left, *firsts)
        right = max(lasts) if right is None else max(right, *lasts)
    if top is None:
        return 0, 0, 0, 0
    return left, top, right - left + 1, bottom - top + 1


def write_png(path, width, height, rows, order):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        rgb = bytearray(width * 3)
        rgb[0::3] = row[order[2]::4]
        rgb[1::3] = row[order[1]::4]
        rgb[2::3] = row[order[0]::4]
        raw += rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        out.write(chunk(b"IEND", b""))


def main():
    width, height, rows, order = read_xwd(sys.argv[1])
    x, y, w, h = picture_rect(width, height, rows, order)
    print(width, height, x, y, w, h)
    if len(sys.argv) > 2:
        write_png(sys.argv[2], width, height, rows, order)


main()
