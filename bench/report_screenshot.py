#!/usr/bin/env python3
"""The README's screenshot of the tree report: the metazoan set on its lineages (1,730
leaves) in headless Chromium, the branches where trnH changes highlighted and the branch to
the crab Callinectes sapidus selected.

usage: report_screenshot.py ORVANE2 OUT.png
"""
import json
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "report"))
from cdp import Browser  # noqa: E402


def main():
    binary, out = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "metazoa37.html")
        subprocess.run([binary, "-d", "--tree", "taxonomy", "-f", os.path.join(here, "data", "metazoa37.txt"),
                        "--report", report], check=True, stdout=subprocess.DEVNULL)
        b = Browser(1400, 860)
        try:
            b.open(report)
            b.js("document.getElementById('q').focus()")
            b.type_text("trnH")
            b.key("Enter", "Enter")
            b.js("document.getElementById('q').blur()")
            p = json.loads(b.js("JSON.stringify(orvaneReport.point('Callinectes_sapidus_NC_006281', 'branch'))"))
            b.click(p["x"], p["y"])
            b.js("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
            b.screenshot(out)
        finally:
            b.close()


if __name__ == "__main__":
    main()
