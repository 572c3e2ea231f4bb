#!/usr/bin/env python3
"""Renders scenario and tree pictures of real gene orders with headless Chromium.

usage: render_test.py SVG_SAMPLE DATA_DIR OUT_DIR [TREE_SVG_SAMPLE]

Writes the pictures of a few pairs (weighted and first-generation method) with the
svg_sample tool and, with TREE_SVG_SAMPLE, the picture of a real lineage tree, checks each
with xmllint, renders it to PNG at the picture's own size and
checks that the PNG has that size, is not blank and shows the gene colours. A missing
browser or xmllint is a failure: `bash scripts/install-deps.sh test` installs them.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

# (file, first-generation method, pairs)
SAMPLES = [
    ("metazoa-sample.txt", False, ["0:1", "2:3"]),
    ("mixed-sample.txt", True, ["0:1", "1:2"]),
]
# (file, copies of every gene order): tree pictures
TREE_SAMPLES = [
    ("metazoa-seven.txt", 0),
]
# fills of protein-coding and tRNA genes: present in every picture of mitochondrial genes
GENE_FILLS = {(0x9E, 0xCA, 0xE1): "protein-coding", (0xA1, 0xD9, 0x9B): "tRNA"}

BROWSER_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--hide-scrollbars",
]


def read_png(path):
    """Width, height and rows of RGB(A) pixel tuples of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG format: depth %d, colour type %d" % (depth, colour))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def check_png(path, width, height):
    """Problems of the rendered picture: wrong size, blank, gene colours missing."""
    w, h, rows = read_png(path)
    if (w, h) != (width, height):
        return ["PNG is %dx%d, expected %dx%d" % (w, h, width, height)]
    counts = {}
    for row in rows:
        for px in row:
            counts[px] = counts.get(px, 0) + 1
    problems = []
    background = counts.get((255, 255, 255), 0)
    if background < 0.3 * w * h:
        problems.append("white background covers only %d of %d pixels" % (background, w * h))
    if w * h - background < 0.02 * w * h or len(counts) < 10:
        problems.append("picture is blank (%d colours)" % len(counts))
    for fill, kind in GENE_FILLS.items():
        if counts.get(fill, 0) < 200:
            problems.append("hardly any %s genes drawn (%d pixels)" % (kind, counts.get(fill, 0)))
    return problems


def main():
    sample_tool, data_dir, out_dir = sys.argv[1:4]
    browser = shutil.which("chromium")
    xmllint = shutil.which("xmllint")
    if browser is None or xmllint is None:
        print("FAIL: chromium and xmllint are needed; install them with: bash scripts/install-deps.sh test")
        return 1
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)

    pictures = []
    for fname, first_generation, pairs in SAMPLES:
        args = [sample_tool, os.path.join(data_dir, fname), out_dir]
        args += ["--orvane1"] if first_generation else []
        res = subprocess.run(args + pairs, capture_output=True, text=True, check=False)
        if res.returncode != 0:
            print("FAIL: %s exited with %d: %s" % (" ".join(args), res.returncode, res.stderr))
            return 1
        pictures += res.stdout.split()
    if len(sys.argv) > 4:
        for fname, copies in TREE_SAMPLES:
            svg = os.path.join(out_dir, "tree-%s-%d.svg" % (fname[:-4], copies))
            args = [sys.argv[4], os.path.join(data_dir, fname), svg, str(copies)]
            res = subprocess.run(args, capture_output=True, text=True, check=False)
            if res.returncode != 0:
                print("FAIL: %s exited with %d: %s" % (" ".join(args), res.returncode, res.stderr))
                return 1
            pictures.append(svg)

    failed = 0
    for svg in pictures:
        problems = []
        lint = subprocess.run([xmllint, "--noout", svg], capture_output=True, text=True, check=False)
        if lint.returncode != 0:
            problems.append("xmllint: " + lint.stderr.strip())
        root = ET.parse(svg).getroot()
        width, height = int(root.get("width")), int(root.get("height"))
        png = svg[:-4] + ".png"
        with tempfile.TemporaryDirectory() as profile:
            cmd = [browser] + BROWSER_FLAGS + [
                "--user-data-dir=" + profile, "--screenshot=" + png,
                "--window-size=%d,%d" % (width, height), "file://" + os.path.abspath(svg)]
            try:
                run = subprocess.run(cmd, capture_output=True, text=True, timeout=180, check=False)
            except subprocess.TimeoutExpired:
                problems.append("chromium timed out")
                run = None
        if run is not None and run.returncode != 0:
            problems.append("chromium exited with %d: %s" % (run.returncode, run.stderr[-2000:]))
        elif run is not None and not os.path.exists(png):
            problems.append("chromium wrote no PNG: %s" % run.stderr[-2000:])
        elif run is not None:
            problems += check_png(png, width, height)
        status = "ok" if not problems else "FAIL"
        print("%s %s (%dx%d)" % (status, os.path.basename(svg), width, height))
        for p in problems:
            print("    " + p)
        failed += bool(problems)

    print("%d passed, %d failed" % (len(pictures) - failed, failed))
    return 1 if failed or not pictures else 0


if __name__ == "__main__":
    sys.exit(main())
