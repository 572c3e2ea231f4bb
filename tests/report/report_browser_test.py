#!/usr/bin/env python3
"""The tree report of a shipped example, used in headless Chromium as a reader would.

usage: report_browser_test.py ORVANE2 EXAMPLES_DIR OUT_DIR

Writes the report of the twelve vertebrates on their tree, opens it, and through the browser's
debugging protocol expands a collapsed clade, clicks a branch and a node, searches a gene and a
leaf, and checks what the page shows; then checks that the page asked for nothing but its own
file, that a branch losing and gaining genes shows as well, and that, with scripts off, it
shows the summary and the events. The screenshots go to OUT_DIR.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

failures = []


def check(what, ok, got=None):
    if not ok:
        failures.append(what + ("" if got is None else ": got %r" % (got,)))


def click_on(b, name, part):
    p = b.js("JSON.stringify(orvaneReport.point(%r, %r))" % (name, part))
    check("%s of %s is on the page" % (part, name), p not in (None, "null"))
    if p in (None, "null"):
        return
    import json
    p = json.loads(p)
    b.click(p["x"], p["y"])


def text(b, selector):
    return b.js("(document.querySelector(%r) || {innerText: ''}).innerText" % selector)


def with_loss_and_gain(report, path):
    """The report with the alligator's branch made a loss of trnH and a gain of trnX; gives its
    path, the name of the alligator's parent and of the gene after trnH there."""
    page = open(report, encoding="utf-8").read()
    open_tag = '<script type="application/json" id="report-data">'
    start = page.index(open_tag) + len(open_tag)
    end = page.index("</script>", start)
    d = json.loads(page[start:end])
    v = d["names"].index("Alligator_mississippiensis_NC_001922")
    trnh = d["genes"].index("trnH")
    d["genes"].append("trnX")
    d["kinds"].append(2)
    parent_order = d["orders"][d["order"][d["parent"][v]]]
    after = d["genes"][abs(parent_order[(next(k for k, g in enumerate(parent_order) if abs(g) == trnh) + 1) % len(parent_order)])]
    lost = [g for g in parent_order if abs(g) != trnh]
    gained = lost + [len(d["genes"]) - 1]
    d["orders"] += [lost, gained]
    d["order"][v] = len(d["orders"]) - 1
    d["types"] += ["deletion", "insertion"]
    dl, ins = len(d["types"]) - 2, len(d["types"]) - 1
    d["branches"] = [br for br in d["branches"] if br[0] != v] + [
        [v, [[dl, "trnH", 0, 1, None], [ins, "trnX", 0, 1, None]],
         [[dl, [trnh], len(d["orders"]) - 2], [ins, [len(d["genes"]) - 1], len(d["orders"]) - 1]]]]
    d["branches"].sort(key=lambda br: br[0])
    # an infinite support is written 1e999, which JSON.parse reads as Infinity
    data = json.dumps(d).replace("<", "\\u003c").replace("Infinity", "1e999")
    open(path, "w", encoding="utf-8").write(page[:start] + data + page[end:])
    return path, d["names"][d["parent"][v]], after


def main():
    binary, examples, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    report = os.path.join(out, "vertebrates-report.html")
    subprocess.run([binary, "-d", "-f", os.path.join(examples, "vertebrates.txt"), "--tree",
                    os.path.join(examples, "vertebrates.nwk"), "--report", report],
                   check=True, stdout=subprocess.DEVNULL)
    b = Browser(1800, 1000)
    try:
        b.open(report)
        check("the page drew its tree", b.js("typeof orvaneReport === 'object' && orvaneReport.drawnAt > 0"))
        # the mammals share one gene order: one collapsed row at first
        check("Mammalia starts collapsed", b.js("orvaneReport.collapsed('Mammalia')"))
        check("a leaf of a collapsed clade has no row", not b.js("orvaneReport.shown('Homo_sapiens_J01415')"))
        # every row's whole gene order in view without a sideways scroll, on a wide and a
        # laptop-sized window
        fits = "(() => { const v = document.getElementById('view'); return v.scrollWidth <= v.clientWidth; })()"
        check("the strips fit the window", b.js(fits))
        b.send("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        b.js("new Promise((done) => setTimeout(done, 100))")
        check("and a window of 1280 pixels", b.js(fits))
        b.send("Emulation.clearDeviceMetricsOverride")
        b.js("new Promise((done) => setTimeout(done, 100))")
        rows = b.js("orvaneReport.rows()")
        click_on(b, "Mammalia", "toggle")
        check("a click on its box expands Mammalia", not b.js("orvaneReport.collapsed('Mammalia')"))
        check("its leaves get rows", b.js("orvaneReport.rows()") == rows + 4, b.js("orvaneReport.rows()"))
        check("Homo sapiens is shown", b.js("orvaneReport.shown('Homo_sapiens_J01415')"))

        click_on(b, "Aves", "branch")
        check("the branch title", text(b, "#branch-title") == "Branch Archosauria \u2192 Aves", text(b, "#branch-title"))
        events = text(b, "#events")
        check("its event is listed with type and genes",
              "transposition" in events and "nad6 trnE, cob trnT trnP" in events, events)
        check("its scenario has a source and a target row",
              b.js("document.querySelectorAll('svg.scenario .row').length") == 2)
        check("the five moved genes are outlined in the source row",
              b.js("document.querySelectorAll('svg.scenario .row[data-row=\"0\"] .outline-out').length") == 5)
        check("and in the target row",
              b.js("document.querySelectorAll('svg.scenario .row[data-row=\"1\"] .outline-in').length") == 5)
        check("the step is labelled", "1. transposition" in b.js("document.querySelector('svg.scenario .operation').textContent"))
        b.screenshot(os.path.join(out, "report-branch.png"))

        click_on(b, "Mammalia", "node")
        check("the node panel", text(b, "#node-title") == "Ancestor Mammalia", text(b, "#node-title"))
        leaves = text(b, "#leaves")
        check("the leaves below Mammalia", all(x in leaves for x in
              ("Ornithorhynchus_anatinus_NC_000891", "Homo_sapiens_J01415", "Mus_musculus_NC_005089")), leaves)
        check("its gene order is drawn", b.js("document.querySelectorAll('svg.order .gene').length") == 37)
        check("its support as --tree-out gives it", "support inf" in b.js("document.getElementById('panel').innerText"))
        click_on(b, "Mammalia", "toggle")
        check("a second click collapses it again", b.js("orvaneReport.collapsed('Mammalia')"))
        # a clade collapsed by hand that holds changes says so
        click_on(b, "Archosauria", "toggle")
        check("Archosauria collapsed by hand counts its branches with events",
              b.js("orvaneReport.label('Archosauria')") == "Archosauria (5 leaves, 2 branches with events)",
              b.js("orvaneReport.label('Archosauria')"))
        click_on(b, "Archosauria", "toggle")

        # a gene: the branches where it changes
        click_on(b, "Mammalia", "node")
        b.js("document.getElementById('q').focus()")
        b.type_text("trnH")
        b.key("Enter", "Enter")
        check("trnH changes on one branch", text(b, "#hcount") == "1 branch", text(b, "#hcount"))
        check("the branch is listed", "Alligator_mississippiensis_NC_001922" in b.js("document.getElementById('panel').innerText"))
        b.screenshot(os.path.join(out, "report-highlight.png"))
        # a leaf inside a collapsed clade: the clade opens
        b.js("document.getElementById('q').value = ''")
        b.type_text("gallus_g")
        b.key("Enter", "Enter")
        check("the search opens Aves", b.js("orvaneReport.shown('Gallus_gallus_NC_001323')"))
        check("and shows the leaf", text(b, "#node-title") == "Leaf Gallus_gallus_NC_001323", text(b, "#node-title"))

        # a taxon: the inner node of that name
        b.js("document.getElementById('q').value = ''")
        b.type_text("archosauria")
        b.key("Enter", "Enter")
        check("a taxon is found", text(b, "#node-title") == "Ancestor Archosauria", text(b, "#node-title"))
        check("with the branches with events inside it", "Archosauria → Aves" in text(b, "#panel"))

        # in a window too low for the tree, expanding every clade (the mammals above) keeps the
        # selected row where it is on the screen
        b.send("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 320, "deviceScaleFactor": 1, "mobile": False})
        b.js("new Promise((done) => setTimeout(done, 100))")
        click_on(b, "Chrysemys_picta_NC_002073", "node")
        p = json.loads(b.js("JSON.stringify(orvaneReport.point('Chrysemys_picta_NC_002073', 'node'))"))
        b.js("document.getElementById('expand').click()")
        check("expand all opens Mammalia", not b.js("orvaneReport.collapsed('Mammalia')"))
        b.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": p["x"], "y": p["y"]})
        under = b.js("document.getElementById('view').title")
        check("and keeps the selected row under the pointer", under == "Chrysemys_picta_NC_002073", under)
        b.send("Emulation.clearDeviceMetricsOverride")

        check("no script error", not b.errors, b.errors)
        outside = [u for u in b.requests if u != "file://" + os.path.abspath(report)]
        check("the page asks for nothing but itself", not outside, outside)

        # gene content that differs between parent and child: the alligator loses trnH and gains
        # a gene no other node has, each a step of its scenario
        changed, parent, after = with_loss_and_gain(report, os.path.join(out, "loss-gain-report.html"))
        b.open(changed)
        check("the page with a loss and a gain drew its tree", b.js("orvaneReport.drawnAt > 0"))
        click_on(b, "Alligator_mississippiensis_NC_001922", "branch")
        check("its branch lists the loss and the gain",
              "deletion" in text(b, "#events") and "insertion" in text(b, "#events"), text(b, "#events"))
        check("its scenario has three rows",
              b.js("document.querySelectorAll('svg.scenario .row').length") == 3)
        check("the orders have 37, 36 and 37 genes",
              b.js("[...document.querySelectorAll('svg.scenario .row')].map((r) => r.querySelectorAll('.gene').length).join()")
              == "37,36,37", b.js("[...document.querySelectorAll('svg.scenario .row')].map((r) => r.querySelectorAll('.gene').length).join()"))
        labels = b.js("[...document.querySelectorAll('svg.scenario .operation')].map((o) => o.textContent).join('|')")
        check("the steps name the lost and the gained gene", labels == "1. deletion of trnH|2. insertion of trnX", labels)
        check("the lost gene is dashed and struck out in the row before",
              b.js("document.querySelectorAll('svg.scenario .row[data-row=\"0\"] .outline-out[stroke-dasharray]').length") == 1)
        check("the gained gene is dashed in the row after",
              b.js("document.querySelectorAll('svg.scenario .row[data-row=\"2\"] .outline-in[stroke-dasharray]').length") == 1)
        # the genes after the lost one keep their columns, in the scenario and on the tree
        boxes = json.dumps(['svg.scenario .row[data-row="%d"] .gene[data-gene="%s"] polygon' % (r, after) for r in range(3)])
        xs = b.js("%s.map((s) => document.querySelector(s).getAttribute('points').split(',')[0]).join()" % boxes)
        check("%s stays in its column through the scenario" % after, len(set(xs.split(","))) == 1, xs)
        cols = b.js("[%r, %r].map((n) => orvaneReport.column(n, %r)).join()" % (parent, "Alligator_mississippiensis_NC_001922", after))
        check("and in the strips of the parent and the alligator", cols.split(",")[0] == cols.split(",")[1], cols)
        check("the alligator's strip has no trnH", b.js("orvaneReport.column('Alligator_mississippiensis_NC_001922', 'trnH')") == -1)
        click_on(b, "Alligator_mississippiensis_NC_001922", "node")
        check("the leaf's order has its own genes", b.js("document.querySelectorAll('svg.order .gene').length") == 37)
        b.js("document.getElementById('q').focus()")
        b.type_text("trnX")
        b.key("Enter", "Enter")
        check("the gained gene is found and changes on one branch", text(b, "#hcount") == "1 branch", text(b, "#hcount"))
        check("absent in the parent", "absent \u2192" in text(b, "#panel"), text(b, "#panel"))
        b.screenshot(os.path.join(out, "report-loss-gain.png"))
        check("no script error with differing gene content", not b.errors, b.errors)

        # without scripts: the summary and the events table
        b.send("Emulation.setScriptExecutionDisabled", {"value": True})
        b.open(report)
        static = b.js("document.body.innerText")
        check("without scripts the static summary shows",
              "Scripts are off" in static and "nad6 trnE, cob trnT trnP" in static and "Summary" in static, static[:300])
        b.screenshot(os.path.join(out, "report-static.png"))
    finally:
        b.close()
    if failures:
        print("\n".join("FAILED: " + f for f in failures))
        sys.exit(1)
    print("report browser test passed")


if __name__ == "__main__":
    main()
