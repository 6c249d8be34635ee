#!/usr/bin/env python3
"""Makes the seed pictures of the picture fuzz target under
Tests/Fuzz/Picture/corpus: a small picture in every format that ImageMagick
writes and the game reads or refuses, in the variants ImageMagick offers (grey,
palette, 16-bit, alpha, interlaced, progressive, arithmetic-coded, CMYK, run
lengths, several frames, every compression of TIFF), and the formats that
ImageMagick does not write made here: cursors, XV's thumbnails, Amiga
bitmaps (ILBM and PBM), a GIMP XCF header, TGA files in both row orders (as
ImageMagick 6 writes its rows top first under a descriptor that says bottom
first) and an XPM of a pixel whose colour it does not define. Odd sizes,
so that a reader that swaps or rounds a side is caught. Without dates, so
the same files come out each time."""

import os
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 13, 7
# (file name, options before the output, output with its format prefix)
CONVERTED = [
    ("rgb.png", [], "png24:"), ("rgba.png", ["-alpha", "set", "-channel", "A", "-evaluate",
                                              "set", "50%"], "png32:"),
    ("grey.png", ["-colorspace", "Gray"], "png8:"), ("palette.png", ["-colors", "16"], "png8:"),
    ("deep.png", ["-depth", "16"], "png48:"), ("interlaced.png", ["-interlace", "PNG"], "png:"),
    ("baseline.jpg", [], "jpg:"), ("grey.jpg", ["-colorspace", "Gray"], "jpg:"),
    ("progressive.jpg", ["-interlace", "JPEG"], "jpg:"),
    ("cmyk.jpg", ["-colorspace", "CMYK"], "jpg:"),
    ("arithmetic.jpg", ["-define", "jpeg:arithmetic-coding=true"], "jpg:"),
    ("sampled.jpg", ["-sampling-factor", "2x2"], "jpg:"),
    ("still.gif", [], "gif:"), ("still87.gif", [], "gif87:"),
    ("transparent.gif", ["-transparent", "red"], "gif:"),
    ("interlaced.gif", ["-interlace", "GIF"], "gif:"),
    ("v5.bmp", [], "bmp:"), ("v3.bmp", [], "bmp3:"), ("os2.bmp", [], "bmp2:"),
    ("palette.bmp", ["-colors", "16", "-type", "Palette"], "bmp3:"),
    ("mono.bmp", ["-monochrome"], "bmp3:"),
    ("rle.bmp", ["-colors", "200", "-type", "Palette", "-compress", "RLE"], "bmp3:"),
    ("alpha.bmp", ["-alpha", "set"], "bmp:"),
    ("icon.ico", [], "ico:"),
    ("rgb.pcx", [], "pcx:"), ("palette.pcx", ["-colors", "16", "-type", "Palette"], "pcx:"),
    ("ascii.pbm", ["-compress", "None"], "pbm:"), ("raw.pbm", [], "pbm:"),
    ("ascii.pgm", ["-depth", "8", "-compress", "None"], "pgm:"), ("raw.pgm", ["-depth", "8"], "pgm:"),
    ("ascii.ppm", ["-depth", "8", "-compress", "None"], "ppm:"), ("raw.ppm", ["-depth", "8"], "ppm:"),
    ("rgb.tga", [], "tga:"), ("rle.tga", ["-compress", "RLE"], "tga:"),
    ("palette.tga", ["-colors", "16", "-type", "Palette"], "tga:"),
    ("grey.tga", ["-colorspace", "Gray"], "tga:"),
    ("plain.tif", ["-compress", "None"], "tif:"), ("lzw.tif", ["-compress", "LZW"], "tif:"),
    ("deflate.tif", ["-compress", "Zip"], "tif:"), ("packbits.tif", ["-compress", "RLE"], "tif:"),
    ("jpeg.tif", ["-compress", "JPEG"], "tif:"), ("cmyk.tif", ["-colorspace", "CMYK"], "tif:"),
    ("tiled.tif", ["-define", "tiff:tile-geometry=16x16"], "tif:"),
    ("planes.tif", ["-interlace", "Plane"], "tif:"), ("deep.tif", ["-depth", "16"], "tif:"),
    ("picture.xpm", ["-colors", "16"], "xpm:"), ("many.xpm", [], "xpm:"),
    ("lossy.webp", [], "webp:"), ("lossless.webp", ["-define", "webp:lossless=true"], "webp:"),
]


def convert(arguments):
    """Without the dates ImageMagick would stamp into PNG and TIFF files."""
    undated = ["+set", "date:create", "+set", "date:modify", "-define",
               "png:exclude-chunk=date,time"]
    subprocess.run(["convert"] + arguments[:-1] + undated + arguments[-1:], check=True)


def xv(width, height):
    return (b"P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n%d %d 255\n" % (width, height)
            + bytes(range(width * height)))


def iff(kind, planes, body):
    """An Amiga bitmap: kind is b"ILBM" (planes) or b"PBM " (bytes)."""
    header = struct.pack(">HHhhBBBBHBBhh", WIDTH, HEIGHT, 0, 0, planes, 0, 0, 0, 0, 1, 1,
                         WIDTH, HEIGHT)
    colours = bytes((i * 7) % 256 for i in range(3 * 256))
    chunks = b""
    for name, data in ((b"BMHD", header), (b"CMAP", colours), (b"CAMG", b"\0\0\0\0"),
                       (b"BODY", body)):
        chunks += name + struct.pack(">I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"FORM" + struct.pack(">I", len(chunks) + 4) + kind + chunks


def tga(width, height, run_lengths, top_first):
    """A 32-bit TGA written to the letter of the format: rows bottom first
    unless the descriptor says top first; a run-length file holds one raw
    packet a line."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if run_lengths else 2, 0, 0, 0, 0, 0, width,
                         height, 32, 8 | (0x20 if top_first else 0))
    rows = []
    for y in range(height):
        packet = bytes((width - 1,)) if run_lengths else b""
        rows.append(packet + b"".join(bytes((10 * x, 30 * y, 255 - 10 * x, 255 - 20 * y))
                                      for x in range(width)))
    return header + b"".join(rows if top_first else reversed(rows))


def lzw_blocks(indices):
    """Colour indices below 4 as LZW codes of 3 bits (a clear code after every
    two, so that the codes never grow), in sub-blocks."""
    codes = [4]
    for i, index in enumerate(indices):
        if i and i % 2 == 0:
            codes.append(4)
        codes.append(index)
    codes.append(5)
    value = sum(code << (3 * i) for i, code in enumerate(codes))
    data = value.to_bytes((3 * len(codes) + 7) // 8, "little")
    return b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\0"


def gif_frame(left, top, width, height, flags, table=b""):
    indices = [(x + y) % 4 for y in range(height) for x in range(width)]
    return (b"," + struct.pack("<HHHHB", left, top, width, height, flags) + table + b"\2"
            + lzw_blocks(indices))


def gif(extensions, frame):
    """A GIF of a 13x7 screen of four colours: the extensions, then the
    frame."""
    colours = bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255))
    return (b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0x91, 0, 0) + colours + extensions
            + frame + b";")


def icon_file(images):
    """An icon of the images (width, height, bits, bytes) in this order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for width, height, bits, image in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits,
                                 len(image), 6 + 16 * len(images) + len(data))
        data += image
    return directory + data


def miscounted(icon, image, difference):
    """The icon with the count of bytes of its image changed by the
    difference."""
    at = 6 + 16 * image + 8
    count = struct.unpack_from("<I", icon, at)[0] + difference
    return icon[:at] + struct.pack("<I", count) + icon[at + 4:]


def icon_bitmap(side):
    """A 32-bit bitmap of the side, with its mask, as an icon holds it."""
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((40 * x % 256, 30 * y % 256, 200, 255))
                      for y in range(side) for x in range(side))
    return header + pixels + bytes(4 * side)


def xcf(width, height):
    return (b"gimp xcf file\0" + struct.pack(">III", width, height, 0) + struct.pack(">II", 0, 0)
            + struct.pack(">II", 0, 0))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "Tests", "Fuzz", "Picture", "corpus")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        base = os.path.join(scratch, "base.png")
        convert(["-size", "%dx%d" % (WIDTH, HEIGHT), "gradient:red-blue", "-depth", "8",
                 "png24:" + base])
        for name, options, output in CONVERTED:
            convert([base] + options + [output + os.path.join(folder, name)])
        frames = [os.path.join(scratch, "%s.png" % colour) for colour in ("red", "blue")]
        for frame, colour in zip(frames, ("red", "blue")):
            convert(["-size", "%dx%d" % (WIDTH, HEIGHT), "xc:" + colour, frame])
        convert(["-delay", "10"] + frames + [os.path.join(folder, "animated.gif")])
        convert(frames + [os.path.join(folder, "two.ico")])
    # ImageMagick writes its cursors as icons: the directory's type makes one.
    with open(os.path.join(folder, "icon.ico"), "rb") as icon:
        cursor = bytearray(icon.read())
    cursor[2] = 2
    with open(os.path.join(folder, "rgba.png"), "rb") as png:
        last_png = icon_file([(8, 8, 32, icon_bitmap(8)), (4, 4, 32, icon_bitmap(4)),
                              (256, 256, 32, png.read())])
    bytes_per_row = (WIDTH + 15) // 16 * 2
    made = {
        "cursor.cur": bytes(cursor),
        "thumbnail.xv": xv(WIDTH, HEIGHT),
        "planes.lbm": iff(b"ILBM", 8, bytes(bytes_per_row * 8 * HEIGHT)),
        "chunky.lbm": iff(b"PBM ", 8, bytes(bytes_per_row * 8 * HEIGHT)),
        "header.xcf": xcf(WIDTH, HEIGHT),
        "bottom.tga": tga(WIDTH, HEIGHT, False, False),
        "top.tga": tga(WIDTH, HEIGHT, False, True),
        "runs.tga": tga(WIDTH, HEIGHT, True, False),
        # A pixel of a colour the file does not define.
        "undefined.xpm": b'/* XPM */\nstatic char* p[] = {\n"2 1 1 1",\n". c red",\n".x"};\n',
        # An icon whose PNG follows its bitmaps, as icon tools write them.
        "png-last.ico": last_png,
        # A frame across the screen's edge, interlaced, of colours of its own,
        # behind a graphic control block of a transparent colour.
        "across.gif": gif(b"!\xF9\x04\x01\0\0\x02\0",
                          gif_frame(9, 4, 6, 5, 0xC1, bytes(range(12)))),
        # An application block whose first sub-block is empty, read on to its
        # next empty one, with the bytes of a frame inside.
        "application.gif": gif(b"!\xFF\0\x0A," + struct.pack("<HHHHB", 0, 0, 16384, 256, 0)
                               + b"\0", gif_frame(0, 0, WIDTH, HEIGHT, 0)),
        # A frame taller than the screen, whose codes take two sub-blocks,
        # cut inside the second: the rows of the first show.
        "cut.gif": gif(b"", gif_frame(0, 0, WIDTH, 64, 0))[:-100],
        # An icon whose largest image, a bitmap of another size than its
        # directory says, cannot be decoded, and whose other image the
        # directory counts past the end of the file.
        "fallback.ico": miscounted(icon_file([(8, 8, 32, icon_bitmap(8)),
                                              (16, 16, 32, icon_bitmap(4))]), 0, 100),
    }
    for name, data in made.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
