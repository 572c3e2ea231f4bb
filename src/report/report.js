"use strict";
// The tree report: draws only the rows in view on one canvas, so that trees of tens of
// thousands of leaves stay quick; the details of a branch or node go to the side panel.
(function () {
  const D = JSON.parse(document.getElementById("report-data").textContent);
  const N = D.parent.length;
  if (N === 0) return;
  const parent = D.parent, names = D.names, orderOf = D.order, orders = D.orders, genes = D.genes;
  const types = D.types;
  const RED = "#d62728", PURPLE = "#7b2ea3", HL = "#ff9900", SEL = "#2b7bd6", INK = "#444444";
  const OP_COLOUR = [RED, PURPLE];
  const SHORT = {"inversion": "I", "transposition": "T", "inverse transposition": "iT", "tdrl": "TDRL",
                 "TDRL": "TDRL", "deletion": "del", "insertion": "ins"};
  const shortType = (t) => SHORT[t] || t;

  // ---------------------------------------------------------------- the tree
  const kids = new Array(N);
  for (let v = 0; v < N; v++) kids[v] = [];
  for (let v = 1; v < N; v++) kids[parent[v]].push(v);
  const size = new Int32Array(N), leavesBelow = new Int32Array(N), depth = new Int32Array(N);
  for (let v = N - 1; v >= 0; v--) {
    size[v] += 1;
    if (kids[v].length === 0) leavesBelow[v] = 1;
    if (v > 0) { size[parent[v]] += size[v]; leavesBelow[parent[v]] += leavesBelow[v]; }
  }
  for (let v = 1; v < N; v++) depth[v] = depth[parent[v]] + 1;
  // a clade is uniform when every node in it has one gene order
  const uniform = new Uint8Array(N);
  for (let v = N - 1; v >= 0; v--) {
    let u = 1;
    for (const c of kids[v]) if (!uniform[c] || orderOf[c] !== orderOf[v]) { u = 0; break; }
    uniform[v] = u;
  }
  const events = new Array(N).fill(null), steps = new Array(N).fill(null);
  let eventCount = 0;
  for (const b of D.branches) { events[b[0]] = b[1]; steps[b[0]] = b[2]; eventCount += b[1].length; }
  const changedInside = new Int32Array(N);  // branches with events below the node
  for (let v = N - 1; v > 0; v--) changedInside[parent[v]] += changedInside[v] + (events[v] ? 1 : 0);
  const geneIndex = new Map();
  genes.forEach((g, k) => { if (k > 0) geneIndex.set(g, k); });
  // the genes named by an event's gene list
  const eventGenes = (e) => e[1].split(/[\s,]+/).filter((s) => s.length).map((s) => s.replace(/^[-+]/, ""));

  // ---------------------------------------------------------------- columns
  // A strip's genes sit in columns. A node whose gene content differs from its parent's, or
  // whose parent's strip has gaps, puts the genes it shares with the parent under the
  // parent's columns as far as their order allows: a lost gene leaves a gap instead of
  // shifting the rest of the strip. Its order may be read from another gene, or from the
  // other strand, when that keeps more genes in their columns.
  // A layout is {g: the signed genes as drawn, col: their columns, width}.
  const compactOf = new Array(orders.length).fill(null);
  const compact = (g) => ({g: g, col: Int32Array.from(g, (_, k) => k), width: g.length});
  function align(c, pl) {
    const at = new Int32Array(genes.length + 1).fill(-1);
    for (let k = 0; k < pl.g.length; k++) at[Math.abs(pl.g[k])] = pl.col[k];
    const reads = [c, c.slice().reverse().map((x) => -x)];
    let best = null;
    for (const s of reads) {
      // from its own first gene, and from the shared gene that comes first in the parent
      let first = -1;
      for (let k = 0; k < s.length; k++) {
        const a = at[Math.abs(s[k])];
        if (a >= 0 && (first < 0 || a < at[Math.abs(s[first])])) first = k;
      }
      for (const r of first > 0 ? [0, first] : [0]) {
        const g = r ? s.slice(r).concat(s.slice(0, r)) : s;
        // the genes that keep the parent's column: a longest run of shared genes whose
        // column less position never falls (so that the genes between them fit) nor passes
        // what leaves the strip no wider than the parent's and the genes it gains
        let shared = 0;
        for (const x of g) if (at[Math.abs(x)] >= 0) shared++;
        const most = Math.max(0, pl.width - shared);
        const tails = [], tailAt = [], prev = new Int32Array(g.length).fill(-1);
        for (let k = 0; k < g.length; k++) {
          const a = at[Math.abs(g[k])];
          const d = a - k;
          if (d < 0 || d > most) continue;
          let lo = 0, hi = tails.length;
          while (lo < hi) { const m = (lo + hi) >> 1; if (tails[m] <= d) lo = m + 1; else hi = m; }
          tails[lo] = d; tailAt[lo] = k;
          prev[k] = lo > 0 ? tailAt[lo - 1] : -1;
        }
        if (best && tails.length <= best.kept) continue;
        const col = new Int32Array(g.length).fill(-1);
        for (let k = tails.length ? tailAt[tails.length - 1] : -1; k >= 0; k = prev[k]) col[k] = at[Math.abs(g[k])];
        let k0 = col.findIndex((x) => x >= 0);
        if (k0 < 0) k0 = 0;
        for (let k = 0; k < k0; k++) col[k] = (col[k0] >= 0 ? col[k0] : k0) - (k0 - k);
        for (let k = k0; k < g.length; k++) if (col[k] < 0) col[k] = k > 0 ? col[k - 1] + 1 : 0;
        best = {g: g, col: col, width: g.length ? col[g.length - 1] + 1 : 0, kept: tails.length};
      }
    }
    return best;
  }
  // an order's gene content as text, made when first asked
  const contents = new Array(orders.length);
  const contentOf = (i) => contents[i] || (contents[i] = orders[i].map(Math.abs).sort((a, b) => a - b).join(" "));
  // the layout of the order c (number ci) after the layout pl of the order number pi
  function follow(c, ci, pl, pi) {
    if (ci === pi) return pl;
    if (orders[ci].length === orders[pi].length && contentOf(ci) === contentOf(pi)) {
      // the same genes rearranged: they take the parent's columns in their order, read from
      // the gene the parent's strip starts with, so that its gaps stay where they are
      if (!pl.gaps && c[0] === pl.g[0]) return compactOf[ci] || (compactOf[ci] = compact(c));
      let s = c, j = c.indexOf(pl.g[0]);
      if (j < 0) { s = c.slice().reverse().map((x) => -x); j = s.indexOf(pl.g[0]); }
      const g = j > 0 ? s.slice(j).concat(s.slice(0, j)) : s;
      return {g: g, col: pl.col, width: pl.width, gaps: pl.gaps};
    }
    const l = align(c, pl);
    for (let k = 1; k < l.g.length; k++) if (l.col[k] !== l.col[k - 1] + 1) { l.gaps = true; break; }
    if (!l.gaps && l.col[0] !== 0) l.gaps = true;
    return l;
  }
  const layoutOf = new Array(N);
  layoutOf[0] = compact(orders[orderOf[0]]);
  for (let v = 1; v < N; v++) {
    const p = parent[v];
    layoutOf[v] = orderOf[v] === orderOf[p] ? layoutOf[p] : follow(orders[orderOf[v]], orderOf[v], layoutOf[p], orderOf[p]);
  }

  const collapsed = new Uint8Array(N);
  function collapseUniform() {
    collapsed.fill(0);
    for (let v = 0; v < N; v++)
      if (kids[v].length && uniform[v] && (v === 0 || !uniform[parent[v]])) collapsed[v] = 1;
  }
  collapseUniform();

  // ---------------------------------------------------------------- the page
  const el = (tag, attrs, html) => {
    const e = document.createElement(tag);
    if (attrs) for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (html !== undefined) e.innerHTML = html;
    return e;
  };
  const esc = (s) => String(s).replace(/[&<>"']/g, (c) => ({"&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;"}[c]));
  const bar = el("div", {id: "bar"});
  bar.innerHTML =
    '<input id="q" type="search" placeholder="search a leaf, taxon or gene" autocomplete="off">' +
    '<span>highlight where</span><select id="hg"><option value="">any gene</option></select>' +
    '<select id="ht"><option value="">any event</option></select><span class="muted">changes</span>' +
    '<button id="hclear" type="button">clear</button><span id="hcount" class="count"></span>' +
    '<span style="flex:1"></span>' +
    '<button id="zout" type="button" title="smaller rows">\u2212</button><button id="zin" type="button" title="larger rows">+</button>' +
    '<button id="expand" type="button">expand all</button><button id="collapse" type="button">collapse uniform clades</button>' +
    '<div id="results" hidden></div>';
  const main = el("div", {id: "main"});
  main.innerHTML = '<div id="wrap"><div id="view"><div id="space"></div></div><canvas id="tree"></canvas></div>' +
                   '<div id="split" title="drag to widen the tree or the panel"></div><div id="panel"></div>';
  document.body.appendChild(bar);
  document.body.appendChild(main);
  const view = document.getElementById("view"), space = document.getElementById("space");
  const canvas = document.getElementById("tree"), panel = document.getElementById("panel");
  const ctx = canvas.getContext("2d");
  const hg = document.getElementById("hg"), ht = document.getElementById("ht");
  [...genes.slice(1)].map((g, k) => [g, k + 1]).sort((a, b) => a[0].localeCompare(b[0]))
    .forEach(([g, k]) => hg.appendChild(el("option", {value: String(k)}, esc(g))));
  types.forEach((t, k) => ht.appendChild(el("option", {value: String(k)}, esc(t))));

  // ---------------------------------------------------------------- geometry
  let zoom = 1;
  let rowH, levelW, geneW, geneH, pitch, tip, nameFont, geneFont;
  function sizes() {
    rowH = Math.max(3, Math.round(24 * zoom));
    geneH = Math.min(16 * zoom, rowH - 2);
    nameFont = rowH >= 14 ? Math.max(10, Math.min(13, 12 * zoom)) : 0;  // no text too small to read
    geneFont = 8.5 * zoom >= 7.5 ? Math.min(11, 8.5 * zoom) : 0;
  }
  sizes();

  const rowOf = new Int32Array(N), nodeAt = new Int32Array(N);
  let rows = 0, stripX = 0, contentW = 0;
  const labelAt = new Map();  // where the event label of a row in view starts
  const X = (v) => 14 + depth[v] * levelW;
  const nameX = (v) => X(v) + (collapsed[v] ? 18 : 9);
  const label = new Array(N).fill(null);
  function eventLabel(v) {
    if (!events[v]) return "";
    if (label[v] === null) {
      label[v] = events[v].map((e) => {
        const g = e[1].split(" ");
        return shortType(types[e[0]]) + " " + (g.length > 4 ? g.slice(0, 2).join(" ") + " \u2026 " + g[g.length - 1] : e[1]);
      }).join("; ");
    }
    return label[v];
  }
  // the event types of a branch alone (T\u00d72 I), for a row with no room for the genes
  function typesLabel(v) {
    const seen = new Map();
    for (const e of events[v]) seen.set(e[0], (seen.get(e[0]) || 0) + 1);
    return [...seen].map(([t, c]) => shortType(types[t]) + (c > 1 ? "\u00d7" + c : "")).join(" ");
  }
  // a clade collapsed by hand may hold changes: its row says how many branches
  const displayName = (v) => !collapsed[v] ? names[v] : names[v] + " (" + leavesBelow[v] + " leaves, " +
    (uniform[v] ? "one gene order)" : changedInside[v] + (changedInside[v] === 1 ? " branch" : " branches") + " with events)");

  // One row per shown node: an inner node after the first half of its children's rows.
  function layout() {
    rowOf.fill(-1);
    rows = 0;
    let deepest = 0;
    const sv = [0], sk = [0];
    while (sv.length) {
      const t = sv.length - 1, v = sv[t], k = sk[t];
      const nk = collapsed[v] ? 0 : kids[v].length;
      if (k === ((nk + 1) >> 1) && rowOf[v] < 0) {
        rowOf[v] = rows; nodeAt[rows++] = v;
        if (depth[v] > deepest) deepest = depth[v];
      }
      if (k < nk) { sk[t] = k + 1; sv.push(kids[v][k]); sk.push(0); } else { sv.pop(); sk.pop(); }
    }
    const W = view.clientWidth - 12;  // the overview marks keep the right edge
    levelW = Math.max(2, Math.min(18 * zoom, Math.max(240, W * 0.28) / Math.max(1, deepest)));
    // a row's name, then its events in red, then the strip; the strips start where the longest
    // of these ends, or further left when that leaves the gene order too little room
    const charW = (nameFont || 10) * 0.6;
    let textEnd = 0, fullEnd = 0, most = 0;
    for (let r = 0; r < rows; r++) {
      const v = nodeAt[r];
      const end = nameX(v) + displayName(v).length * charW, label = events[v] ? eventLabel(v).length * charW + 12 : 0;
      textEnd = Math.max(textEnd, end + Math.min(label, 140));
      fullEnd = Math.max(fullEnd, end + Math.min(label, 400));
      most = Math.max(most, layoutOf[v].width);
    }
    most = Math.max(1, most);
    const treeEnd = 14 + deepest * levelW;
    // smaller rows keep strips as wide as the window allows, an overview of where orders change
    const readable = 18 * zoom, largest = 29 * Math.max(1, zoom), least = 5 * zoom;
    stripX = Math.min(fullEnd, treeEnd + 460) + 14;  // whole event labels when there is room
    // up to the first zoom, the strips fit the window; larger rows scroll sideways
    if (zoom <= 1 && W - stripX < most * readable) stripX = Math.min(textEnd, treeEnd + 300) + 14;
    if (zoom <= 1 && W - stripX < most * readable) stripX = Math.max(Math.min(stripX, treeEnd + 140), W - most * readable);
    if (!nameFont) stripX = treeEnd + 24;  // rows too small for names: the strips come near
    pitch = Math.max(least, Math.min(largest, (W - stripX) / most));
    if (zoom > 1) pitch = largest;
    geneW = pitch - Math.max(0.6, pitch / 29);
    tip = Math.min(4 * zoom, geneW * 0.3);
    contentW = stripX + most * pitch + 12;
    space.style.width = contentW + "px";
    space.style.height = (rows * rowH + 8) + "px";
    fitCache.clear();
    labelAt.clear();
    markHighlightRows();
  }

  // ---------------------------------------------------------------- state
  let selBranch = -1, selNode = -1;
  const hl = new Uint8Array(N);  // the branch above the node is highlighted
  let hlGene = 0, hlType = -1, hlList = [], hlRows = [];
  const hlBelow = new Int32Array(N);  // highlighted branches inside a collapsed clade

  function setHighlight(gene, type) {
    hlGene = gene; hlType = type;
    hl.fill(0);
    hlList = [];
    if (gene > 0 || type >= 0) {
      const name = genes[gene];
      for (let v = 1; v < N; v++) {
        const ev = events[v];
        if (!ev) continue;
        if (ev.some((e) => (type < 0 || e[0] === type) && (gene === 0 || eventGenes(e).includes(name)))) {
          hl[v] = 1; hlList.push(v);
        }
      }
    }
    hg.value = gene > 0 ? String(gene) : "";
    ht.value = type >= 0 ? String(type) : "";
    document.getElementById("hcount").textContent =
      gene > 0 || type >= 0 ? hlList.length + (hlList.length === 1 ? " branch" : " branches") : "";
    markHighlightRows();
    if (gene > 0) scrollToGene(gene);
    // the first highlighted row in view when none is
    const r0 = view.scrollTop / rowH, r1 = (view.scrollTop + view.clientHeight) / rowH - 1;
    if (hlRows.length && !hlRows.some((r) => r >= r0 && r <= r1)) scrollToRow(hlRows.reduce((a, b) => Math.min(a, b)));
    draw();
  }
  // the gene's column in view, where the root's order has it
  function scrollToGene(gene) {
    const k = orders[orderOf[0]].findIndex((x) => Math.abs(x) === gene);
    if (k < 0) return;
    const x = stripX + k * pitch;
    if (x < view.scrollLeft || x > view.scrollLeft + view.clientWidth - 2 * pitch)
      view.scrollLeft = Math.max(0, x - view.clientWidth / 2);
  }
  // rows holding a highlighted branch, or a collapsed clade with one inside, for the overview marks
  function markHighlightRows() {
    hlRows = [];
    hlBelow.fill(0);
    for (const v of hlList) {
      let u = v, top = -1;
      while (u >= 0) { if (collapsed[u]) top = u; u = parent[u]; }
      if (top >= 0 && top !== v) hlBelow[top]++;
      const shown = top >= 0 ? top : v;
      if (rowOf[shown] >= 0) hlRows.push(rowOf[shown]);
    }
  }

  // ---------------------------------------------------------------- drawing
  function arrowPath(c, x, y, w, h, forward, t) {
    c.beginPath();
    if (forward) { c.moveTo(x, y); c.lineTo(x + w - t, y); c.lineTo(x + w, y + h / 2); c.lineTo(x + w - t, y + h); c.lineTo(x, y + h); }
    else { c.moveTo(x + t, y); c.lineTo(x + w, y); c.lineTo(x + w, y + h); c.lineTo(x + t, y + h); c.lineTo(x, y + h / 2); }
    c.closePath();
  }
  // positions of `g` next to an adjacency that `p` lacks (read both ways, circular)
  function changedPositions(g, p) {
    const next = new Map();
    for (let j = 0; j < p.length; j++) {
      const a = p[j], b = p[(j + 1) % p.length];
      next.set(a, b); next.set(-b, -a);
    }
    const ch = new Uint8Array(g.length);
    if (g.length > 1)
      for (let j = 0; j < g.length; j++) {
        const k = (j + 1) % g.length;
        if (next.get(g[j]) !== g[k]) { ch[j] = 1; ch[k] = 1; }
      }
    return ch;
  }
  // a gene's name in its box when it fits, a tRNA's letter (H for trnH) when only that fits,
  // else none: the name is in the tooltip
  const fitCache = new Map();
  function fitName(a, room) {
    let t = fitCache.get(a);
    if (t !== undefined) return t;
    const name = genes[a] || "";
    t = "";
    if (ctx.measureText(name).width <= room) t = name;
    else if (/^trn./i.test(name) && ctx.measureText(name.slice(3)).width <= room) t = name.slice(3);
    fitCache.set(a, t);
    return t;
  }

  // the free columns of the parent's genes that the child lacks, with the lost gene
  function lostColumns(L, pl) {
    const has = new Set(L.g.map(Math.abs)), used = new Set(L.col), out = [];
    for (let k = 0; k < pl.g.length; k++) if (!has.has(Math.abs(pl.g[k])) && !used.has(pl.col[k])) out.push([pl.col[k], pl.g[k]]);
    return out;
  }
  function drawStrip(v, y) {
    const gi = orderOf[v], L = layoutOf[v], g = L.g;
    const p = v > 0 ? orderOf[parent[v]] : -1;
    const same = p === gi;
    if (p >= 0 && !same && L.chOf !== p) {
      L.ch = changedPositions(g, orders[p]); L.chOf = p;
      L.lost = lostColumns(L, layoutOf[parent[v]]);
    }
    const changed = p >= 0 && !same ? L.ch : null;
    const top = y - geneH / 2;
    if (changed && L.lost.length) {
      // where a gene of the parent was lost: its outline dashed in its column
      ctx.strokeStyle = RED; ctx.lineWidth = 1.2;
      ctx.setLineDash([Math.max(1.5, geneW / 6), Math.max(1.5, geneW / 8)]);
      for (const [c, x] of L.lost) { arrowPath(ctx, stripX + c * pitch, top, geneW, geneH, x > 0, tip); ctx.stroke(); }
      ctx.setLineDash([]);
    }
    ctx.globalAlpha = same ? 0.38 : 1;
    if (geneFont) { ctx.font = geneFont + "px DejaVu Sans, Verdana, sans-serif"; ctx.textAlign = "center"; }
    for (let k = 0; k < g.length; k++) {
      const x = stripX + L.col[k] * pitch, a = Math.abs(g[k]), fw = g[k] > 0;
      arrowPath(ctx, x, top, geneW, geneH, fw, tip);
      ctx.fillStyle = D.kindFill[D.kinds[a]] || "#d9d9d9";
      ctx.fill();
      if (a === hlGene) { ctx.strokeStyle = HL; ctx.lineWidth = Math.max(2.5, Math.min(4, geneW * 0.3)); ctx.stroke(); }
      ctx.strokeStyle = changed && changed[k] ? RED : "#555555";
      ctx.lineWidth = changed && changed[k] ? Math.max(1.2, Math.min(1.8, geneW * 0.15)) : Math.min(0.6, geneW * 0.08);
      ctx.stroke();
      if (geneFont) {
        const t = fitName(a, geneW - tip - 2);
        if (t) { ctx.fillStyle = "#000"; ctx.fillText(t, x + (fw ? (geneW - tip) / 2 : tip + (geneW - tip) / 2), top + geneH / 2 + 0.5); }
      }
    }
    ctx.globalAlpha = 1;
    ctx.textAlign = "left";
  }

  let frame = 0;
  function draw() {
    if (frame) return;
    frame = requestAnimationFrame(() => { frame = 0; paint(); });
  }
  function paint() {
    const W = view.clientWidth, H = view.clientHeight, dpr = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(W * dpr) || canvas.height !== Math.round(H * dpr)) {
      canvas.width = Math.round(W * dpr); canvas.height = Math.round(H * dpr);
      canvas.style.width = W + "px"; canvas.style.height = H + "px";
      fitCache.clear();
    }
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, W, H);
    const sx = view.scrollLeft, sy = view.scrollTop;
    const r0 = Math.max(0, Math.floor(sy / rowH) - 1), r1 = Math.min(rows - 1, Math.ceil((sy + H) / rowH) + 1);
    ctx.save();
    ctx.translate(-sx, -sy);
    const cy = (r) => r * rowH + rowH / 2;
    ctx.fillStyle = "#fff0d9";
    for (let r = r0; r <= r1; r++) {
      const v = nodeAt[r];
      if (hl[v] || hlBelow[v] > 0) ctx.fillRect(sx, r * rowH, W, rowH);
    }
    const sel = selNode >= 0 ? selNode : selBranch;
    if (sel >= 0 && rowOf[sel] >= r0 && rowOf[sel] <= r1) {
      ctx.fillStyle = "#e3eefb";
      ctx.fillRect(sx, rowOf[sel] * rowH, W, rowH);
    }
    // forks: the nodes in view and their ancestors, whose forks may cross the view
    const seen = new Set();
    for (let r = r0; r <= r1; r++) for (let v = nodeAt[r]; v >= 0 && !seen.has(v); v = parent[v]) seen.add(v);
    ctx.strokeStyle = INK; ctx.lineWidth = 1.2;
    ctx.beginPath();
    for (const v of seen) {
      if (collapsed[v] || kids[v].length === 0 || rowOf[v] < 0) continue;
      const a = cy(rowOf[kids[v][0]]), b = cy(rowOf[kids[v][kids[v].length - 1]]);
      ctx.moveTo(X(v), Math.max(a, sy - rowH)); ctx.lineTo(X(v), Math.min(b, sy + H + rowH));
    }
    ctx.stroke();
    // branches: highlight and selection below, the line on top
    for (let r = r0; r <= r1; r++) {
      const v = nodeAt[r];
      if (v === 0) continue;
      const y = cy(r), x0 = X(parent[v]), x1 = X(v);
      if (hl[v] || v === selBranch) {
        ctx.strokeStyle = v === selBranch ? SEL : HL; ctx.lineWidth = Math.min(7, rowH * 0.5);
        ctx.beginPath(); ctx.moveTo(x0, y); ctx.lineTo(x1, y); ctx.stroke();
      }
      ctx.strokeStyle = events[v] ? RED : INK; ctx.lineWidth = events[v] ? 2.4 : 1.2;
      ctx.beginPath(); ctx.moveTo(x0, y); ctx.lineTo(x1, y); ctx.stroke();
    }
    ctx.textBaseline = "middle";
    for (let r = r0; r <= r1; r++) {
      const v = nodeAt[r], y = cy(r), x = X(v);
      const inner = kids[v].length > 0;
      if (collapsed[v]) {
        ctx.fillStyle = "#888888";
        ctx.beginPath(); ctx.moveTo(x, y); ctx.lineTo(x + 14, y - Math.min(7, rowH / 2 - 1)); ctx.lineTo(x + 14, y + Math.min(7, rowH / 2 - 1)); ctx.closePath(); ctx.fill();
      }
      if (inner && rowH >= 12) {
        // the box that expands or collapses the clade
        ctx.fillStyle = "#fff"; ctx.strokeStyle = "#1f4e79"; ctx.lineWidth = 1;
        ctx.fillRect(x - 4.5, y - 4.5, 9, 9); ctx.strokeRect(x - 4.5, y - 4.5, 9, 9);
        ctx.beginPath(); ctx.moveTo(x - 2.5, y); ctx.lineTo(x + 2.5, y);
        if (collapsed[v]) { ctx.moveTo(x, y - 2.5); ctx.lineTo(x, y + 2.5); }
        ctx.stroke();
      } else {
        ctx.fillStyle = inner ? "#1f4e79" : INK;
        ctx.beginPath(); ctx.arc(x, y, inner ? 2.5 : 2, 0, 2 * Math.PI); ctx.fill();
      }
      if (nameFont) {
        ctx.font = (inner ? "italic " : "") + nameFont + "px DejaVu Sans, Verdana, sans-serif";
        ctx.fillStyle = inner ? "#1f4e79" : "#111";
        const nx = nameX(v);
        ctx.save();
        ctx.beginPath(); ctx.rect(nx, y - rowH / 2, Math.max(0, stripX - nx - 8), rowH); ctx.clip();
        let text = displayName(v);
        if (hlBelow[v] > 0) text += " \u2013 " + hlBelow[v] + " highlighted inside";
        const nameFontText = ctx.font, eventFont = "bold " + Math.max(10, nameFont - 1) + "px DejaVu Sans, Verdana, sans-serif";
        let tw = ctx.measureText(text).width, ev = "", evW = 0;
        const room = stripX - 8 - nx;
        if (events[v]) {
          // the events of the branch stay readable: the whole list when it fits, else their
          // types, else their number, and the name is cut short before they are
          ctx.font = eventFont;
          ev = eventLabel(v); evW = ctx.measureText(ev).width;
          if (tw + 10 + evW > room) { ev = typesLabel(v); evW = ctx.measureText(ev).width; }
          if (Math.min(tw, 60) + 10 + evW > room) {
            ev = events[v].length + (events[v].length === 1 ? " event" : " events"); evW = ctx.measureText(ev).width;
          }
          ctx.font = nameFontText;
        }
        const nameRoom = room - (ev ? 10 + evW : 0);
        if (tw > nameRoom && text.length > 4) {
          // a name too long for its room ends in an ellipsis; the pointer shows it whole
          const keep = Math.max(60, nameRoom);
          let n = text.length;
          while (n > 3 && ctx.measureText(text.slice(0, n) + "\u2026").width > keep) n = Math.floor(n * 0.9);
          while (n < text.length && ctx.measureText(text.slice(0, n + 1) + "\u2026").width <= keep) n++;
          text = text.slice(0, n) + "\u2026";
          tw = ctx.measureText(text).width;
        }
        ctx.fillText(text, nx, y);
        if (events[v]) {
          const ex = nx + tw + 10;
          labelAt.set(v, ex);
          ctx.font = eventFont;
          ctx.fillStyle = RED;
          ctx.fillText(ev, ex, y);
        }
        ctx.restore();
      }
      drawStrip(v, y);
    }
    ctx.restore();
    // where the highlighted branches are, along the right edge
    if (hlRows.length && rows > 0) {
      ctx.fillStyle = HL;
      for (const r of hlRows) ctx.fillRect(W - 7, Math.floor(r / rows * H), 7, 2);
    }
  }

  // ---------------------------------------------------------------- moving around
  function reveal(v) {
    for (let u = parent[v]; u >= 0; u = parent[u]) collapsed[u] = 0;
  }
  function scrollToRow(r) {
    const top = r * rowH, H = view.clientHeight;
    if (top < view.scrollTop + rowH || top > view.scrollTop + H - 2 * rowH) view.scrollTop = Math.max(0, top - H / 2);
    const x = X(nodeAt[r]);
    if (x < view.scrollLeft || x > view.scrollLeft + view.clientWidth - 100) view.scrollLeft = Math.max(0, x - 60);
  }
  function goNode(v) {
    let hidden = false;
    for (let u = parent[v]; u >= 0; u = parent[u]) if (collapsed[u]) hidden = true;
    if (hidden) { reveal(v); layout(); }
    selNode = v; selBranch = -1;
    scrollToRow(rowOf[v]);
    showNode(v);
    draw();
  }
  function goBranch(v) {
    goNode(v);
    selNode = -1; selBranch = v;
    showBranch(v);
    draw();
  }
  function toggle(v) {
    if (kids[v].length === 0) return;
    const r = rowOf[v], screenY = r * rowH - view.scrollTop;
    collapsed[v] = collapsed[v] ? 0 : 1;
    layout();
    view.scrollTop = Math.max(0, rowOf[v] * rowH - screenY);  // the clicked row stays where it was
    draw();
  }

  // what a point of the view is: ["toggle"|"branch"|"node", node] or ["gene", node, position]
  function hit(clientX, clientY) {
    const rect = view.getBoundingClientRect();
    const x = clientX - rect.left + view.scrollLeft, y = clientY - rect.top + view.scrollTop;
    const r = Math.floor(y / rowH);
    if (r < 0 || r >= rows) return null;
    const v = nodeAt[r], xv = X(v);
    // the box reaches less far left on a short branch, which stays clickable
    const left = v > 0 ? Math.min(6, (xv - X(parent[v])) / 3) : 6;
    if (kids[v].length && x >= xv - left && x <= xv + 7) return ["toggle", v];
    if (v > 0 && x < xv - left && x >= X(parent[v]) - 3) return ["branch", v];
    if (events[v] && labelAt.has(v) && x >= labelAt.get(v) && x < stripX - 8) return ["branch", v];
    const k = x >= stripX ? layoutOf[v].col.indexOf(Math.floor((x - stripX) / pitch)) : -1;
    if (k >= 0) return ["gene", v, k];
    if (x > xv) return ["node", v];
    return null;
  }
  view.addEventListener("scroll", draw);
  const split = document.getElementById("split");
  split.addEventListener("mousedown", (e) => {
    e.preventDefault();
    const move = (m) => {
      panel.style.width = Math.max(260, Math.min(window.innerWidth - 300, window.innerWidth - m.clientX)) + "px";
      panel.style.maxWidth = "none";
      layout(); draw();
    };
    const up = () => { window.removeEventListener("mousemove", move); window.removeEventListener("mouseup", up); };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", up);
  });
  window.addEventListener("resize", () => { layout(); draw(); });
  function geneTip(v, k) {
    const g = layoutOf[v].g[k], own = orders[orderOf[v]];
    const j = own.indexOf(g) >= 0 ? own.indexOf(g) : own.indexOf(-g);
    return genes[Math.abs(g)] + (own[j] < 0 ? " (inverted)" : "") + ", gene " + (j + 1) + " of " + names[v];
  }
  view.addEventListener("click", (e) => {
    const h = hit(e.clientX, e.clientY);
    if (!h) return;
    if (h[0] === "toggle") toggle(h[1]);
    else if (h[0] === "branch") { selBranch = h[1]; selNode = -1; showBranch(h[1]); draw(); }
    else { selNode = h[1]; selBranch = -1; showNode(h[1]); draw(); }  // a node or a gene of its strip
  });
  view.addEventListener("mousemove", (e) => {
    const h = hit(e.clientX, e.clientY);
    view.style.cursor = h ? "pointer" : "default";
    view.title = !h ? "" : h[0] === "toggle" ? (collapsed[h[1]] ? "expand " : "collapse ") + names[h[1]]
      : h[0] === "branch" ? names[parent[h[1]]] + " \u2192 " + names[h[1]] + (events[h[1]] ? ": " + eventLabel(h[1]) : ": no event")
      : h[0] === "gene" ? geneTip(h[1], h[2]) : names[h[1]];
  });
  canvas.parentNode.addEventListener("click", (e) => {
    // the overview marks along the right edge
    const rect = view.getBoundingClientRect();
    if (e.target === view && e.clientX > rect.left + view.clientWidth - 8 && rows > 0)
      view.scrollTop = (e.clientY - rect.top) / view.clientHeight * rows * rowH - view.clientHeight / 2;
  }, true);
  document.getElementById("zin").onclick = () => setZoom(zoom * 1.25);
  document.getElementById("zout").onclick = () => setZoom(zoom / 1.25);
  function setZoom(z) {
    const centre = (view.scrollTop + view.clientHeight / 2) / rowH;
    zoom = Math.max(0.15, Math.min(2.5, z));
    sizes(); layout();
    view.scrollTop = centre * rowH - view.clientHeight / 2;
    fitCache.clear(); draw();
  }
  // a change of the whole tree's rows keeps the selected row where it is on the screen (or
  // the top row when the selection is not in view), or the row of the clade now holding it
  function keepingView(change) {
    const sel = selNode >= 0 ? selNode : selBranch, H = view.clientHeight;
    const shown = (v) => v >= 0 && rowOf[v] >= 0 && rowOf[v] * rowH >= view.scrollTop && rowOf[v] * rowH < view.scrollTop + H;
    const a = shown(sel) ? sel : rows ? nodeAt[Math.min(rows - 1, Math.floor(view.scrollTop / rowH))] : 0;
    const screenY = rowOf[a] * rowH - view.scrollTop;
    change();
    layout();
    let u = a;
    while (u > 0 && rowOf[u] < 0) u = parent[u];
    view.scrollTop = Math.max(0, rowOf[u] * rowH - screenY);
    draw();
  }
  document.getElementById("expand").onclick = () => keepingView(() => collapsed.fill(0));
  document.getElementById("collapse").onclick = () => keepingView(collapseUniform);
  hg.onchange = () => {
    setHighlight(Number(hg.value || 0), ht.value === "" ? -1 : Number(ht.value));
    if (hlGene > 0 || hlType >= 0) showHighlight(); else showSummary();
  };
  ht.onchange = hg.onchange;
  document.getElementById("hclear").onclick = () => { setHighlight(0, -1); showSummary(); };

  // ---------------------------------------------------------------- search
  const q = document.getElementById("q"), results = document.getElementById("results");
  let lower = null, found = [], active = 0;
  function search(text) {
    const t = text.trim().toLowerCase();
    found = [];
    if (!t) return;
    for (let k = 1; k < genes.length; k++) if (genes[k].toLowerCase().startsWith(t)) found.push(["gene", k]);
    if (!lower) lower = names.map((s) => s.toLowerCase());
    const exact = [], prefix = [], inside = [];
    for (let v = 0; v < N && exact.length + prefix.length + inside.length < 400; v++) {
      const s = lower[v];
      if (s === t) exact.push(v); else if (s.startsWith(t)) prefix.push(v); else if (s.includes(t)) inside.push(v);
    }
    for (const v of exact.concat(prefix, inside).slice(0, 30)) found.push(["node", v]);
  }
  function showResults() {
    results.innerHTML = found.map((f, i) => '<div data-i="' + i + '"' + (i === active ? ' class="active"' : "") + ">" +
      (f[0] === "gene" ? esc(genes[f[1]]) + '<span class="what">gene: highlight the branches where it changes</span>'
        : esc(names[f[1]]) + '<span class="what">' + (kids[f[1]].length ? "clade of " + leavesBelow[f[1]] + " leaves" : "leaf") + "</span>") +
      "</div>").join("") || '<div class="muted">nothing found</div>';
    results.hidden = !q.value.trim();
  }
  function choose(i) {
    const f = found[i];
    results.hidden = true;
    if (!f) return;
    if (f[0] === "gene") { setHighlight(f[1], -1); showHighlight(); }
    else goNode(f[1]);
  }
  q.addEventListener("input", () => { search(q.value); active = 0; showResults(); });
  q.addEventListener("keydown", (e) => {
    if (e.key === "Enter") { e.preventDefault(); choose(active); }
    else if (e.key === "ArrowDown") { active = Math.min(found.length - 1, active + 1); showResults(); e.preventDefault(); }
    else if (e.key === "ArrowUp") { active = Math.max(0, active - 1); showResults(); e.preventDefault(); }
    else if (e.key === "Escape") results.hidden = true;
  });
  results.addEventListener("mousedown", (e) => {
    const d = e.target.closest("[data-i]");
    if (d) { e.preventDefault(); choose(Number(d.getAttribute("data-i"))); }
  });
  q.addEventListener("blur", () => { results.hidden = true; });

  // ---------------------------------------------------------------- the panel
  const num = (x) => x === null || x === undefined ? "\u2013" : x === Infinity ? "inf" : String(Math.round(x * 1000) / 1000);
  const goLink = (kind, v, text) => '<span class="go" data-go="' + kind + '" data-v="' + v + '">' + esc(text) + "</span>";
  const branchName = (v) => names[parent[v]] + " \u2192 " + names[v];
  panel.addEventListener("click", (e) => {
    const a = e.target.closest("[data-go]");
    if (!a) return;
    const kind = a.getAttribute("data-go"), v = Number(a.getAttribute("data-v"));
    if (kind === "node") goNode(v);
    else if (kind === "branch") goBranch(v);
    else if (kind === "type") { setHighlight(0, v); showHighlight(); }
    else if (kind === "summary") showSummary();
    else if (kind === "all-leaves") showNode(v, true);
  });

  // gene boxes as the pair pictures draw them
  const BOX_W = 44, BOX_H = 22, TIP = 6, PITCH = 48, CAPTION = 76, LINE_GAP = 10, ROW_GAP = 40, HALO = 3;
  function pts(x, y, w, h, fw, d) {
    x -= d; y -= d; w += 2 * d; h += 2 * d;
    const t = TIP + d;
    const p = fw ? [[x, y], [x + w - t, y], [x + w, y + h / 2], [x + w - t, y + h], [x, y + h]]
                 : [[x + t, y], [x + w, y], [x + w, y + h], [x + t, y + h], [x, y + h / 2]];
    return p.map((q) => q[0].toFixed(1) + "," + q[1].toFixed(1)).join(" ");
  }
  function geneSvg(gene, x, y, marks) {
    const a = Math.abs(gene), fw = gene > 0, name = genes[a] || String(a);
    const kind = D.kinds[a] !== undefined ? D.kinds[a] : 3;
    let s = '<g class="gene" data-gene="' + esc(name) + '"><title>' + esc(name) + (fw ? "" : " (inverted)") + "</title>" +
      '<polygon points="' + pts(x, y, BOX_W, BOX_H, fw, 0) + '" fill="' + D.kindFill[kind] + '" stroke="#555555" stroke-width="0.8"/>';
    const room = BOX_W - TIP - 4;
    let font = 10, chars = [...name];
    if (chars.length * font * 0.62 > room) font = Math.max(7, room / (chars.length * 0.62));
    if (chars.length * font * 0.62 > room) {
      const fit = Math.floor(room / (font * 0.62));
      chars = chars.slice(0, fit > 1 ? fit - 1 : 1).concat(["\u2026"]);
    }
    const cx = fw ? x + (BOX_W - TIP) / 2 : x + TIP + (BOX_W - TIP) / 2;
    s += '<text x="' + cx.toFixed(1) + '" y="' + (y + BOX_H / 2 + font * 0.36).toFixed(1) + '" font-size="' + font.toFixed(1) +
      '" text-anchor="middle">' + esc(chars.join("")) + "</text>";
    if (marks) {
      if (marks.out !== undefined) {
        s += '<polygon class="outline-out" points="' + pts(x, y, BOX_W, BOX_H, fw, 0) + '" fill="none" stroke="' + OP_COLOUR[marks.out % 2] +
          '" stroke-width="2.5"' + (marks.deleted ? ' stroke-dasharray="4 2"' : "") + "/>";
        if (marks.deleted) s += '<line x1="' + x + '" y1="' + (y + BOX_H) + '" x2="' + (x + BOX_W) + '" y2="' + y + '" stroke="' + OP_COLOUR[marks.out % 2] + '" stroke-width="1.5"/>';
      }
      if (marks.inn !== undefined)
        s += '<polygon class="outline-in" points="' + pts(x, y, BOX_W, BOX_H, fw, HALO) + '" fill="none" stroke="' + OP_COLOUR[marks.inn % 2] +
          '" stroke-width="2"' + (marks.inserted ? ' stroke-dasharray="4 2"' : "") + "/>";
      if (marks.changed) s += '<polygon points="' + pts(x, y, BOX_W, BOX_H, fw, 0) + '" fill="none" stroke="' + RED + '" stroke-width="1.8"/>';
    }
    return s + "</g>";
  }
  const perLineFor = (most) => {
    const room = Math.max(6, Math.floor((panel.clientWidth - 30 - 32 - CAPTION) / PITCH));
    const lines = Math.max(1, Math.ceil(most / room));
    return Math.max(1, Math.ceil(most / lines));
  };
  const rowHeight = (len, per) => { const l = Math.max(1, Math.ceil(len / per)); return l * BOX_H + (l - 1) * LINE_GAP; };

  // the scenario of the branch above v, step by step: source, the order after each step, target
  function scenarioSvg(v) {
    const st = steps[v] || [], ev = events[v] || [];
    const ids = [orderOf[parent[v]]].concat(st.map((s) => s[2]));
    // each row in the columns of the row above, so that a lost gene leaves a gap
    const lays = [compact(orders[ids[0]])];
    for (let r = 1; r < ids.length; r++) lays.push(follow(orders[ids[r]], ids[r], lays[r - 1], ids[r - 1]));
    const rowsOrd = lays.map((l) => l.g);
    const most = Math.max(...lays.map((l) => l.width));
    const per = perLineFor(most), single = most <= per;
    const gx = (k) => 16 + CAPTION + (k % per) * PITCH;
    const gy = (k, top) => top + Math.floor(k / per) * (BOX_H + LINE_GAP);
    const tops = [];
    let y = 8;
    lays.forEach((l, r) => { tops.push(y); y += rowHeight(l.width, per) + (r + 1 < lays.length ? ROW_GAP : 0); });
    let body = "";
    rowsOrd.forEach((g, r) => {
      const above = r > 0 ? st[r - 1] : null, below = r < st.length ? st[r] : null;
      const inSet = new Set(above ? above[1] : []), outSet = new Set(below ? below[1] : []);
      const caption = st.length === 0 ? "source, target" : r === 0 ? "source" : r === st.length ? "target" : "after " + r;
      body += '<g class="row" data-row="' + r + '"><text x="16" y="' + (tops[r] + BOX_H / 2 + 4) + '" font-size="11" fill="#444444">' + caption + "</text>";
      g.forEach((gene, k) => {
        const a = Math.abs(gene), m = {};
        if (outSet.has(a)) { m.out = r; m.deleted = types[below[0]] === "deletion"; }
        if (inSet.has(a)) { m.inn = r - 1; m.inserted = types[above[0]] === "insertion"; }
        const c = lays[r].col[k];
        body += geneSvg(gene, gx(c), gy(c, tops[r]), m);
      });
      body += "</g>";
    });
    st.forEach((s, k) => {
      const gapTop = tops[k] + rowHeight(lays[k].width, per);
      const colour = OP_COLOUR[k % 2];
      if (single) {
        const before = rowsOrd[k], after = rowsOrd[k + 1], moved = new Set(s[1]);
        body += '<g class="connectors" stroke="' + colour + '" stroke-width="1.2" stroke-opacity="0.55">';
        before.forEach((gene, i) => {
          const a = Math.abs(gene);
          if (!moved.has(a)) return;
          const j = after.findIndex((x) => Math.abs(x) === a);
          if (j >= 0) body += '<line x1="' + (gx(lays[k].col[i]) + BOX_W / 2) + '" y1="' + (gapTop + HALO) + '" x2="' + (gx(lays[k + 1].col[j]) + BOX_W / 2) + '" y2="' + (tops[k + 1] - HALO) + '"/>';
        });
        body += "</g>";
      }
      const type = types[s[0]];
      let text = (k + 1) + ". " + (type === "tdrl" ? "TDRL" : type);
      if (type === "deletion" || type === "insertion") text += " of " + s[1].map((a) => genes[a]).join(" ");
      else if (ev.length === st.length && ev[k][0] === s[0]) text += " \u00b7 weight " + ev[k][2];
      body += '<g class="operation" data-step="' + (k + 1) + '"><text x="' + (16 + CAPTION) + '" y="' + (gapTop + ROW_GAP / 2 + 4.5) +
        '" font-size="12" font-weight="bold" fill="' + colour + '" stroke="#ffffff" stroke-width="4" stroke-linejoin="round" paint-order="stroke">' +
        esc(text) + "</text></g>";
    });
    const w = 32 + CAPTION + per * PITCH;
    return '<svg class="scenario" xmlns="http://www.w3.org/2000/svg" width="' + w + '" height="' + Math.ceil(y + 8) +
      '" viewBox="0 0 ' + w + " " + Math.ceil(y + 8) + '" font-family="DejaVu Sans, Verdana, sans-serif">' + body + "</svg>";
  }
  function orderSvg(v) {
    const g = orders[orderOf[v]], per = perLineFor(g.length);
    const p = v > 0 && orderOf[parent[v]] !== orderOf[v] ? changedPositions(g, orders[orderOf[parent[v]]]) : null;
    let body = "";
    g.forEach((gene, k) => { body += geneSvg(gene, 8 + (k % per) * PITCH, 6 + Math.floor(k / per) * (BOX_H + LINE_GAP), p && p[k] ? {changed: true} : null); });
    const w = 16 + per * PITCH, h = 12 + rowHeight(g.length, per);
    return '<svg class="order" xmlns="http://www.w3.org/2000/svg" width="' + w + '" height="' + h + '" viewBox="0 0 ' + w + " " + h +
      '" font-family="DejaVu Sans, Verdana, sans-serif">' + body + "</svg>";
  }
  const back = () => '<p>' + goLink("summary", 0, "\u2190 summary") + "</p>";

  function showBranch(v) {
    const ev = events[v] || [];
    let h = back() + '<h2 id="branch-title">Branch ' + goLink("node", parent[v], names[parent[v]]) + " \u2192 " + goLink("node", v, names[v]) + "</h2>";
    const len = D.length[v];
    h += '<p class="muted">' + ev.length + (ev.length === 1 ? " event" : " events") + (len !== null ? " \u00b7 branch length " + len : "") + "</p>";
    if (ev.length) {
      const trees = D.trees > 1;
      h += '<table id="events"><tr><th>#</th><th>type</th><th>genes</th><th class="num">weight</th><th class="num">support</th>' +
        (trees ? '<th class="num">trees</th>' : "") + "</tr>";
      ev.forEach((e, k) => {
        h += "<tr><td>" + (k + 1) + '</td><td class="ev">' + esc(types[e[0]]) + "</td><td>" + esc(e[1]) + '</td><td class="num">' + num(e[2]) +
          '</td><td class="num">' + num(e[3]) + "</td>" + (trees ? '<td class="num">' + num(e[4]) + "</td>" : "") + "</tr>";
      });
      h += "</table>";
      h += "<h3>The scenario, step by step</h3>";
      h += (steps[v] && steps[v].length) ? '<div class="figure">' + scenarioSvg(v) + "</div>"
        : '<p class="muted">The steps of this scenario are not in the report.</p>';
    } else {
      h += "<p>No event: the child has its parent's gene order.</p>";
    }
    panel.innerHTML = h;
    panel.scrollTop = 0;
  }
  function showNode(v, allLeaves) {
    const inner = kids[v].length > 0;
    let h = back() + '<h2 id="node-title">' + (inner ? "Ancestor " : "Leaf ") + esc(names[v]) + "</h2><p>";
    if (v > 0) h += "parent " + goLink("node", parent[v], names[parent[v]]) + " \u00b7 " + goLink("branch", v, "the branch above") +
      (events[v] ? ' (<span class="ev">' + esc(eventLabel(v)) + "</span>)" : " (no event)");
    else h += "the root";
    if (inner) h += " \u00b7 support " + num(D.support[v]);
    h += "</p><h3>Gene order (" + orders[orderOf[v]].length + " genes)</h3>";
    h += '<div class="figure">' + orderSvg(v) + "</div>";
    if (inner) {
      h += "<p>" + (collapsed[v] ? "collapsed: " : "") + '<span class="go" id="toggle-node">' + (collapsed[v] ? "expand" : "collapse") + " this clade</span></p>";
      const cap = allLeaves ? Infinity : 200;
      h += '<h3 id="leaves-title">' + leavesBelow[v] + " leaves below</h3><div id=\"leaves\">";
      let shown = 0;
      for (let u = v; u < v + size[v] && shown < cap; u++) {
        if (kids[u].length === 0) { h += (shown ? ", " : "") + goLink("node", u, names[u]); shown++; }
      }
      if (leavesBelow[v] > shown) h += " \u2026 " + goLink("all-leaves", v, "all " + leavesBelow[v]);
      h += "</div>";
      const changes = [];
      for (let u = v + 1; u < v + size[v]; u++) if (events[u]) changes.push(u);
      if (changes.length) {
        h += "<h3>Branches with events inside (" + changes.length + ")</h3><table>";
        for (const u of changes.slice(0, 100)) h += "<tr><td>" + goLink("branch", u, branchName(u)) + '</td><td class="ev">' + esc(eventLabel(u)) + "</td></tr>";
        h += "</table>";
      }
    }
    panel.innerHTML = h;
    panel.scrollTop = 0;
    const t = document.getElementById("toggle-node");
    if (t) t.onclick = () => { toggle(v); showNode(v); };
  }
  // an event's genes, a long list cut to its ends and the chosen gene (in bold)
  function genesAround(e, name) {
    const all = e[1].split(/\s+/).filter((s) => s.length);
    const bare = (s) => s.replace(/^[-+]/, "").replace(/,$/, "");
    if (all.length <= 6) return all.map((s) => bare(s) === name ? "<b>" + esc(s) + "</b>" : esc(s)).join(" ");
    const k = all.findIndex((s) => bare(s) === name);
    const keep = new Set([0, all.length - 1]);
    if (k >= 0) { keep.add(k); if (k > 0) keep.add(k - 1); if (k + 1 < all.length) keep.add(k + 1); }
    let out = "", last = -1;
    [...keep].sort((a, b) => a - b).forEach((j) => {
      if (last >= 0) out += j > last + 1 ? " \u2026 " : " ";
      out += j === k ? "<b>" + esc(all[j]) + "</b>" : esc(all[j]);
      last = j;
    });
    return out + ' <span class="muted">(' + all.length + " genes)</span>";
  }
  // a gene between its neighbours in a gene order (a minus for an inverted gene)
  function placeOf(oi, gene) {
    const g = orders[oi], k = g.findIndex((x) => Math.abs(x) === gene);
    if (k < 0) return '<span class="muted">absent</span>';
    const at = (j) => { const x = g[(j + g.length) % g.length]; return (x < 0 ? "-" : "") + esc(genes[Math.abs(x)]); };
    return g.length < 3 ? "<b>" + at(k) + "</b>" : at(k - 1) + " <b>" + at(k) + "</b> " + at(k + 1);
  }
  function showHighlight() {
    let h = back() + "<h2>" + (hlGene ? "Where " + esc(genes[hlGene]) + " changes" + (hlType >= 0 ? " by " + esc(types[hlType]) : "")
      : "Branches with " + esc(types[hlType]) + " events") + "</h2>";
    h += "<p>" + hlList.length + (hlList.length === 1 ? " branch" : " branches") + ", highlighted on the tree and marked along its right edge" +
      (hlGene ? "; under each, the gene with its neighbours in the parent \u2192 in the child" : "") + '.</p><table id="hl-list">';
    for (const v of hlList.slice(0, 500)) {
      const ev = events[v].filter((e) => (hlType < 0 || e[0] === hlType) && (!hlGene || eventGenes(e).includes(genes[hlGene])));
      h += "<tr><td>" + goLink("branch", v, branchName(v)) + '<div class="ev">' +
        ev.map((e) => esc(shortType(types[e[0]])) + " " + genesAround(e, hlGene ? genes[hlGene] : "")).join("; ") + "</div>" +
        (hlGene ? '<div class="place">' + placeOf(orderOf[parent[v]], hlGene) + " \u2192 " + placeOf(orderOf[v], hlGene) + "</div>" : "") + "</td></tr>";
    }
    h += "</table>" + (hlList.length > 500 ? "<p class=\"muted\">the first 500</p>" : "");
    panel.innerHTML = h;
    panel.scrollTop = 0;
  }
  function showSummary() {
    let leaves = 0;
    for (let v = 0; v < N; v++) if (kids[v].length === 0) leaves++;
    let h = '<h2 id="summary">Summary</h2><ul>';
    h += "<li>" + leaves + " leaves \u00b7 " + (N - leaves) + " ancestors \u00b7 " + eventCount + " events</li>";
    for (const f of D.facts) h += "<li>" + esc(f) + "</li>";
    h += "</ul><p class=\"muted\">Click a branch for its events and scenario, a node for its gene order, a box to expand or collapse a clade.</p>";
    const byType = types.map(() => 0);
    const busy = [];
    for (let v = 1; v < N; v++) if (events[v]) { for (const e of events[v]) byType[e[0]]++; busy.push(v); }
    h += '<h3>Operations by type</h3><table id="by-type"><tr><th>type</th><th class="num">number</th><th></th></tr>';
    types.forEach((t, k) => { if (byType[k]) h += '<tr><td class="ev">' + esc(t) + '</td><td class="num">' + byType[k] + "</td><td>" + goLink("type", k, "highlight") + "</td></tr>"; });
    h += "</table>";
    busy.sort((a, b) => events[b].length - events[a].length || a - b);
    h += '<h3>Branches with the most events</h3><table id="busiest">';
    const cut = (s) => s.length > 70 ? s.slice(0, 68) + " \u2026" : s;
    for (const v of busy.slice(0, 15)) h += '<tr><td class="num">' + events[v].length + "</td><td>" + goLink("branch", v, branchName(v)) + '</td><td class="ev">' + esc(cut(eventLabel(v))) + "</td></tr>";
    h += "</table>";
    h += "<h3>Events found on most trees</h3>";
    if (D.trees > 1) {
      const seen = new Map();
      for (const v of busy) for (const e of events[v]) {
        if (e[4] === null) continue;
        const key = e[0] + "\t" + e[1];
        const s = seen.get(key);
        if (!s || s[0] < e[4]) seen.set(key, [e[4], v, e]);
      }
      const list = [...seen.values()].sort((a, b) => b[0] - a[0]).slice(0, 15);
      h += '<table id="most-trees"><tr><th class="num">share of ' + D.trees + " trees</th><th>event</th><th>branch</th></tr>";
      for (const [share, v, e] of list) h += '<tr><td class="num">' + num(share) + '</td><td class="ev">' + esc(types[e[0]] + " " + e[1]) + "</td><td>" + goLink("branch", v, branchName(v)) + "</td></tr>";
      h += "</table>";
    } else {
      h += '<p class="muted">One tree was given.</p>';
    }
    panel.innerHTML = h;
    panel.scrollTop = 0;
  }

  // for tests and scripts: where to click to reach a node's box, branch or row
  window.orvaneReport = {
    node: (name) => names.indexOf(name),
    rows: () => rows,
    collapsed: (name) => collapsed[names.indexOf(name)] === 1,
    shown: (name) => rowOf[names.indexOf(name)] >= 0,
    label: (name) => displayName(names.indexOf(name)),
    // the column of a gene in a node's strip, -1 when the node lacks it
    column(name, gene) {
      const L = layoutOf[names.indexOf(name)], k = L.g.findIndex((x) => genes[Math.abs(x)] === gene);
      return k < 0 ? -1 : L.col[k];
    },
    point(name, part) {
      const v = names.indexOf(name);
      if (v < 0 || rowOf[v] < 0) return null;
      scrollToRow(rowOf[v]);
      paint();
      const rect = view.getBoundingClientRect();
      const y = rect.top + rowOf[v] * rowH + rowH / 2 - view.scrollTop;
      const x = part === "toggle" ? X(v) : part === "branch" ? (X(parent[v]) + X(v)) / 2 : nameX(v) + 12;
      return {x: rect.left + x - view.scrollLeft, y: y};
    },
  };

  layout();
  showSummary();
  paint();
  window.orvaneReport.drawnAt = performance.now();
})();
