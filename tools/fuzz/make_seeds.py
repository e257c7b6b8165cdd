#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tools/fuzz/corpus/<target>/.

The seeds are small, valid or nearly valid inputs that lead the fuzzer to every branch of the
readers quickly; all of them are made here. Run from anywhere: python3 tools/fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def bmp(width, height, bits, pixel, palette=None, bitfields=None, top_down=False):
    """An uncompressed BMP; pixel(x, y) gives the stored value (palette index or packed colour)."""
    row_bits = width * bits
    stride = ((row_bits + 31) // 32) * 4
    rows = []
    for y in range(height):
        bits_row = 0
        for x in range(width):
            bits_row = (bits_row << bits) | pixel(x, y)
        bits_row <<= stride * 8 - row_bits
        if bits in (16, 24, 32):  # little-endian pixels, stored one by one
            data = b"".join(pixel(x, y).to_bytes(bits // 8, "little") for x in range(width))
            data += b"\0" * (stride - len(data))
        else:
            data = bits_row.to_bytes(stride, "big")
        rows.append(data)
    if not top_down:
        rows.reverse()
    pixels = b"".join(rows)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (palette or []))
    compression = 3 if bitfields else 0
    mask_bytes = struct.pack("<III", *bitfields) if bitfields else b""
    offset = 14 + 40 + len(mask_bytes) + len(palette_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                       compression, len(pixels), 2835, 2835, len(palette or []), 0)
    return header + info + mask_bytes + palette_bytes + pixels


def theme_seed(tile, glyph_w, glyph_h, picture):
    return bytes([tile - 1, glyph_w - 1, glyph_h - 1]) + picture


def theme_seeds():
    cells = lambda x, y, t: ((x // t) + (y // t) * 8)
    grey = [(i * 16, 255 - i * 16, (i * 37) % 256) for i in range(16)]
    # Sheets of 8 by 6 cells of tile 4 (48 cells), in every depth the loader reads.
    write("theme", "bits1", theme_seed(8, 8, 8, bmp(64, 48, 1, lambda x, y: (x // 8 + y // 8) & 1,
                                                    palette=[(0, 255, 0), (255, 0, 255)])))
    write("theme", "bits4", theme_seed(4, 4, 4, bmp(32, 24, 4, lambda x, y: cells(x, y, 4) % 16, palette=grey)))
    write("theme", "bits8", theme_seed(4, 2, 3, bmp(32, 24, 8, lambda x, y: cells(x, y, 4),
                                                    palette=[(i * 5, 255 - i * 5, i) for i in range(48)])))
    write("theme", "bits16", theme_seed(4, 4, 4, bmp(32, 24, 16, lambda x, y: (cells(x, y, 4) * 683) & 0x7fff)))
    write("theme", "bits16_565", theme_seed(4, 4, 4, bmp(16, 12, 16, lambda x, y: 0x07e0 if x % 4 == 0 else 0xf81f,
                                                         bitfields=(0xf800, 0x07e0, 0x001f))))
    write("theme", "bits24", theme_seed(4, 4, 4, bmp(32, 24, 24, lambda x, y: cells(x, y, 4) * 0x030507)))
    write("theme", "bits32", theme_seed(4, 8, 8, bmp(16, 16, 32, lambda x, y: 0x00ff00 if (x + y) % 5 else 0xff00ff)))
    write("theme", "top_down", theme_seed(2, 2, 2, bmp(8, 6, 24, lambda x, y: x * 30 + y, top_down=True)))
    write("theme", "one_pixel", theme_seed(1, 1, 1, bmp(1, 1, 24, lambda x, y: 0xff00ff)))
    narrow = bmp(3, 40, 24, lambda x, y: y * 0x010203)
    write("theme", "narrower_than_a_cell", theme_seed(16, 8, 8, narrow))
    whole = bmp(32, 24, 24, lambda x, y: cells(x, y, 4) * 0x030507)
    write("theme", "truncated", theme_seed(4, 4, 4, whole[: len(whole) // 2]))


def level_seeds():
    write("level_reader", "two_levels", b"1 First\n#####\n#@$.#\n#####\n~\n2\n######\n#@ $.#\n# $. #\n######\n~\n")
    write("level_reader", "crlf_tab_unknown", b"1\r\n#####\r\n#@$.#\r\n#\t+ #\r\n#####\r\n~\r\n")
    write("level_reader", "unequal_then_empty", b"1\n#@$$.#\n~\n\n~\n3\n~")
    write("level_reader", "no_start_two_starts", b"7\n#$.#\n~\n8\n@ @$.\n~\n")
    write("level_reader", "too_wide", b"1\n" + b"#" * 130 + b"\n#@$.#\n~\n")
    write("level_reader", "too_tall", b"1\n" + b"# \n" * 129 + b"#@$.#\n~\n2\n@*\n~\n")
    write("level_reader", "nul_and_high_bytes", b"1\n#@\0$.\xff#\n~\n")


def settings_seeds():
    write("settings", "first_run", b"DesktopFullScreenMode=0\nDesktopShowDebugInfo=0\n"
                                   b"Haulix1.00-LevelsCompleted=2.55.4.120.\nHaulix1.00-Shadows=1\n")
    write("settings", "odd_lines", b"a=b=c\n\nno equals\n=\nkey=\r\nkey=second\nHaulix1.00-Shadows=\nlast")
    write("settings", "numbers", b"i=-2147483649\nf=1e39\nh=0x1p3\nb=n\n")
    write("settings", "long_line", b"k=" + b"9." * 1500 + b"\n")


def record_seeds():
    def seed(level, moves, best, text):
        return struct.pack("<iii", level, moves, best) + text
    write("record", "append", seed(4, 120, -1, b"2.55."))
    write("record", "better", seed(2, 50, 55, b"4.120.2.55."))
    write("record", "worse", seed(2, 60, 55, b"2.55."))
    write("record", "unended", seed(5, 3, 40, b"5.40"))
    write("record", "garbage", seed(-1, 0, 2147483647, b"..x.-3.+7. 9.99999999999."))
    write("record", "high_levels", seed(95, 10, 20, b"95.20.1.1.120.7."))


if __name__ == "__main__":
    theme_seeds()
    level_seeds()
    settings_seeds()
    record_seeds()
