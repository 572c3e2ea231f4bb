#!/usr/bin/env python3
"""Opens tree reports in headless Chromium and reports, per report, the median over three
loads of the time from the start of navigation until the tree is drawn, and the time of
expanding every clade and drawing again; and that the page asked for nothing but itself. A tree
picture (.svg) is timed until its load event.

usage: report_load.py REPORT_OR_SVG...
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "report"))
from cdp import Browser  # noqa: E402


def main():
    b = Browser(1400, 900)
    try:
        for path in sys.argv[1:]:
            if path.endswith(".svg"):
                # a picture: until its load event, when the browser has laid it out
                times = []
                for _ in range(3):
                    b.open(path)
                    times.append(b.js("performance.getEntriesByType('navigation')[0].loadEventEnd"))
                print("%-28s %9.0f bytes  load %6.0f ms" % (os.path.basename(path), os.path.getsize(path),
                                                           statistics.median(times)))
                continue
            loads, expands = [], []
            for _ in range(3):
                b.requests.clear()
                b.open(path)
                loads.append(b.js("orvaneReport.drawnAt"))
                expands.append(b.js("new Promise((done) => { const t = performance.now();"
                                    " document.getElementById('expand').click();"
                                    " requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t))); })"))
            rows = b.js("orvaneReport.rows()")
            outside = [u for u in b.requests if u != "file://" + os.path.abspath(path)]
            print("%-28s %9.0f bytes  load to first draw %6.0f ms  expand all (%d rows) %5.0f ms  requests outside: %d"
                  % (os.path.basename(path), os.path.getsize(path), statistics.median(loads), rows,
                     statistics.median(expands), len(outside)))
            if b.errors:
                print("  script errors:", b.errors[:3])
    finally:
        b.close()


if __name__ == "__main__":
    main()
