#!/usr/bin/env python3
"""A simulated tree for the report benchmark: a random binary tree of LEAVES leaves (every step
splits a random leaf in two), a real 37-gene mitochondrial order evolved down it by inversions
and transpositions (Poisson(RATE) per branch), written as a gene-order file with the tree on its
last line.

usage: report_sim.py LEAVES RATE SEED OUT
"""
import random
import sys

ORDER = ("cox1 -trnS2 trnD cox2 trnK atp8 atp6 cox3 trnG nad3 trnR nad4l nad4 trnH trnS1 trnL1 nad5 -nad6 "
         "-trnE cob trnT -trnP trnF rrnS trnV rrnL trnL2 nad1 trnI -trnQ trnM nad2 trnW -trnA -trnN -trnC -trnY").split()


def flip(g):
    return g[1:] if g.startswith("-") else "-" + g


def evolve(order, rng, events):
    g = list(order)
    for _ in range(events):
        i = rng.randrange(1, len(g) - 1)
        j = min(len(g), i + rng.randint(1, 4))
        if rng.random() < 0.5:
            g[i:j] = [flip(x) for x in reversed(g[i:j])]
        else:
            block = g[i:j]
            del g[i:j]
            k = rng.randrange(1, len(g))
            g[k:k] = block
    return g


def poisson(rng, rate):
    n, p, limit = 0, 1.0, pow(2.718281828459045, -rate)
    while True:
        p *= rng.random()
        if p < limit:
            return n
        n += 1


def main():
    leaves, rate, seed, out = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rng = random.Random(seed)
    children = {0: []}
    tips = [0]
    while len(tips) < leaves:
        v = tips.pop(rng.randrange(len(tips)))
        for _ in range(2):
            c = len(children)
            children[c] = []
            children[v].append(c)
            tips.append(c)
    order = {0: ORDER}
    stack = [0]
    while stack:
        v = stack.pop()
        for c in children[v]:
            order[c] = evolve(order[v], rng, poisson(rng, rate))
            stack.append(c)
    name = {}
    with open(out, "w") as f:
        for v in sorted(children):
            if not children[v]:
                name[v] = "s%d" % v
                f.write(">%s\n%s\n" % (name[v], " ".join(order[v])))
        # the Newick text, written without recursion
        text, stack = [], [(0, 0)]
        while stack:
            v, k = stack.pop()
            if not children[v]:
                text.append(name[v])
            elif k == 0:
                text.append("(")
                stack.append((v, 1))
                stack.append((children[v][0], 0))
            elif k < len(children[v]):
                text.append(",")
                stack.append((v, k + 1))
                stack.append((children[v][k], 0))
            else:
                text.append(")")
        f.write("".join(text) + ";\n")


if __name__ == "__main__":
    main()
