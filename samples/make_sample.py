#!/usr/bin/env python3
"""Writes samples/sample.pdf, the demo document: two A4 pages of vector shapes in several
colour spaces and text in standard-14 fonts, uncompressed so the file reads as text.

usage: samples/make_sample.py [OUTPUT]   (default: sample.pdf beside this script)
"""
import math
import os
import sys


def circle(cx, cy, r):
    """A closed circle path from four Bezier arcs."""
    k = 0.5523 * r
    return (f"{cx + r} {cy} m {cx + r} {cy + k} {cx + k} {cy + r} {cx} {cy + r} c "
            f"{cx - k} {cy + r} {cx - r} {cy + k} {cx - r} {cy} c "
            f"{cx - r} {cy - k} {cx - k} {cy - r} {cx} {cy - r} c "
            f"{cx + k} {cy - r} {cx + r} {cy - k} {cx + r} {cy} c h")


def star(cx, cy, r, points=5):
    """A self-intersecting star polygon: even-odd filling leaves its centre empty."""
    coords = []
    for i in range(points):
        angle = math.pi / 2 + i * 2 * (2 * math.pi / points)
        coords.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    path = f"{coords[0][0]:.2f} {coords[0][1]:.2f} m "
    path += " ".join(f"{x:.2f} {y:.2f} l" for x, y in coords[1:])
    return path + " h"


def text(font, size, x, y, s, colour="0 g"):
    s = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"BT {colour} /{font} {size} Tf {x} {y} Td ({s}) Tj ET"


def page_one():
    ops = [
        # Header band and title.
        "0.13 0.27 0.53 rg 0 762 595 80 re f",
        text("F2", 30, 50, 790, "libpdfium", "1 g"),
        text("F1", 13, 52, 772, "A PDF engine behind a flat C interface", "0.85 g"),
        # A row of RGB rectangles with black outlines.
        "1 w 0 G",
    ]
    colours = ["0.90 0.20 0.20", "0.95 0.60 0.10", "0.95 0.85 0.15", "0.20 0.70 0.30",
               "0.15 0.55 0.85", "0.45 0.25 0.70"]
    for i, c in enumerate(colours):
        ops.append(f"{c} rg {50 + i * 85} 650 70 70 re B")
    ops += [
        text("F1", 11, 50, 632, "DeviceRGB fills with stroked outlines"),
        # CMYK circles overlapping, with constant alpha through an ExtGState.
        "q /GS1 gs",
        f"1 0 0 0 k {circle(130, 520, 60)} f",
        f"0 1 0 0 k {circle(190, 520, 60)} f",
        f"0 0 1 0 k {circle(160, 470, 60)} f",
        "Q",
        text("F1", 11, 70, 390, "DeviceCMYK circles at 60% opacity"),
        # Even-odd and non-zero stars.
        f"0.85 0.1 0.35 rg {star(350, 500, 62)} f*",
        f"0.1 0.4 0.8 rg {star(490, 500, 62)} f",
        text("F1", 11, 310, 410, "even-odd  and  non-zero  filling"),
        # Grey ramp.
    ]
    for i in range(11):
        ops.append(f"{i / 10:.1f} g {50 + i * 45} 330 45 30 re f")
    ops += [
        text("F1", 11, 50, 315, "DeviceGray ramp, 0 to 1"),
        # Strokes: caps, joins, dashes, widths.
        "0.2 g 12 w 0 J 70 270 m 170 270 l S",
        "1 J 70 245 m 170 245 l S",
        "2 J 70 220 m 170 220 l S",
        "0.8 0.3 0.1 RG 10 w 0 j 220 200 m 260 280 l 300 200 l S",
        "1 j 320 200 m 360 280 l 400 200 l S",
        "2 j 420 200 m 460 280 l 500 200 l S",
        "0 0.5 0.3 RG 3 w 0 J [12 6 3 6] 0 d 60 170 m 540 170 l S",
        "[] 0 d 0 G 0 w 60 160 m 540 160 l S",
        text("F1", 11, 50, 140, "caps butt / round / square, joins miter / round / bevel, "
             "a dash pattern, a zero-width line"),
        # Text in three standard-14 families.
        text("F3", 14, 50, 105, "Times-Roman: The quick brown fox jumps over the lazy dog."),
        text("F4", 12, 50, 85, "Courier: int main() { return 0; }"),
        text("F2", 12, 50, 65, "Helvetica-Bold: 0123456789 \xe4\xf6\xfc \xe9\xe8 \xa9 \x80",
             "0.6 0 0 rg"),
        # Clipped lines through a circular clip path.
        "q " + circle(510, 80, 40) + " W n 0.1 0.5 0.9 RG 2 w",
    ]
    for i in range(-8, 9):
        ops.append(f"{470 + i * 10} 30 m {510 + i * 10} 130 l S")
    ops.append("Q")
    return "\n".join(ops)


def page_two():
    lines = [
        "This second page holds plain text in the standard fonts.",
        "Renderers draw Helvetica, Times and Courier from metric-compatible",
        "substitutes when a document does not embed them.",
    ]
    ops = [text("F2", 20, 60, 760, "Page two")]
    for i, line in enumerate(lines):
        ops.append(text("F3", 13, 60, 720 - 20 * i, line))
    ops.append("0.2 0.6 0.4 rg 60 560 475 60 re f")
    ops.append(text("F1", 16, 80, 583, "A filled banner with text on top", "1 g"))
    return "\n".join(ops)


def build():
    fonts = {"F1": "Helvetica", "F2": "Helvetica-Bold", "F3": "Times-Roman", "F4": "Courier"}
    objects = {}
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>"
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"
    font_refs = " ".join(f"/{name} {10 + i} 0 R" for i, name in enumerate(fonts))
    resources = f"<< /Font << {font_refs} >> /ExtGState << /GS1 20 0 R >> >>"
    objects[3] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                  f"/Resources {resources} /Contents 5 0 R >>")
    objects[4] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                  f"/Resources {resources} /Contents 6 0 R >>")
    for number, content in ((5, page_one()), (6, page_two())):
        data = content.encode("latin-1")
        objects[number] = (f"<< /Length {len(data)} >>\nstream\n".encode("latin-1") + data +
                           b"\nendstream")
    for i, base in enumerate(fonts.values()):
        objects[10 + i] = (f"<< /Type /Font /Subtype /Type1 /BaseFont /{base} "
                           f"/Encoding /WinAnsiEncoding >>")
    objects[20] = "<< /Type /ExtGState /ca 0.6 /CA 0.6 >>"
    objects[30] = ("<< /Title (libpdfium sample) /Author (The libpdfium developers) "
                   "/Subject (Vector shapes, colours and standard-14 text) "
                   "/Keywords (demo, sample) /Creator (samples/make_sample.py) "
                   "/Producer (libpdfium) /CreationDate (D:20260101120000Z) >>")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        body = objects[number]
        if isinstance(body, str):
            body = body.encode("latin-1")
        out += f"{number} 0 obj\n".encode("latin-1") + body + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += f"xref\n0 {size}\n0000000000 65535 f \n".encode("latin-1")
    for number in range(1, size):
        if number in offsets:
            out += f"{offsets[number]:010d} 00000 n \n".encode("latin-1")
        else:
            out += b"0000000000 65535 f \n"
    out += (f"trailer\n<< /Size {size} /Root 1 0 R /Info 30 0 R >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode("latin-1")
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "sample.pdf")
    with open(path, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
