#!/usr/bin/env python3
"""The manual page orvane2.1, made from README.md so that the two never differ.

usage: manpage.py README.md VERSION OUT

The README's opening paragraphs become the description and every one of its `##` sections a
section of the page, in order, except those about developing the program itself (listed in
SKIPPED). The Markdown the README uses is turned into roff: paragraphs, lists, code blocks,
inline code, bold and links; pictures are left out, and nothing is hyphenated. Only the standard
library is used.
"""
import re
import sys

SKIPPED = {"Set-up", "Benchmark", "Fuzzing"}


def escape(text):
    text = text.replace("\\", "\\e")
    # roff reads a quote or a point at a line's start as a request
    return re.sub(r"^([.'])", r"\\&\1", text)


def inline(text):
    text = escape(text)
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)  # links: their text
    text = re.sub(r"`([^`]+)`", lambda m: "\\fB" + m.group(1).replace("-", "\\-") + "\\fR", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", text)
    return text


def convert(lines):
    """roff lines of Markdown `lines`."""
    out = []
    in_code = False
    paragraph = []
    item = False  # inside a list item
    indent = 0  # of the code block's fence

    def flush():
        nonlocal paragraph
        if paragraph:
            out.append(inline(" ".join(paragraph)))
            paragraph = []

    for line in lines:
        if line.lstrip().startswith("```"):
            flush()
            if in_code:
                out += [".fi", ".RE"]
            else:
                # a block at the margin ends a list; an indented one belongs to its item
                if not line.startswith(" ") and item:
                    out.append(".PP")
                    item = False
                out += [".RS 4" if not item else ".RS", ".nf"]
            in_code = not in_code
            indent = len(line) - len(line.lstrip())
            continue
        if in_code:
            # commands as typed: every '-' the minus of an option
            code = line[indent:] if line.startswith(" " * indent) else line
            out.append(escape(code).replace("-", "\\-") if code else "")
            continue
        if line.startswith("|"):
            # a table: its rows as written, without the rule under the header
            flush()
            if not re.match(r"^\|[-:| ]+\|$", line):
                out += [".nf", inline(line.strip("|").replace("|", "\t").strip()), ".fi"]
            continue
        stripped = line.strip()
        if not stripped:
            flush()
            continue
        if re.match(r"^!\[[^\]]*\]\([^)]*\)$", stripped):
            continue  # a picture: nothing a terminal shows
        m = re.match(r"^(\s*)[-*] (.*)", line)
        if m and len(m.group(1)) < 2:
            flush()
            out.append('.IP "\\(bu" 2')
            item = True
            paragraph.append(m.group(2))
            continue
        if not paragraph and (not line.startswith(" ") or not item):
            out.append(".PP")
            item = False
        elif not paragraph:
            out.append(".IP")  # a further paragraph of the item
        paragraph.append(stripped)
    flush()
    return out


def main():
    readme, version, target = sys.argv[1:4]
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    sections = []  # (title, lines)
    title, body = None, []
    in_code = False
    for line in lines:
        if line.startswith("```"):
            in_code = not in_code
        if not in_code and line.startswith("## "):
            sections.append((title, body))
            title, body = line[3:].strip(), []
        elif not in_code and line.startswith("# ") and title is None and not body:
            continue  # the README's title
        else:
            body.append(line)
    sections.append((title, body))

    page = [
        '.TH ORVANE2 1 "" "orvane2 %s" "User Commands"' % version,
        # no hyphenation: an option cut at a line's end would not be found by a search
        ".nh",
        ".SH NAME",
        "orvane2 \\- rearrangement scenarios between mitochondrial gene orders",
        ".SH SYNOPSIS",
        ".B orvane2",
        "\\fB\\-f\\fR \\fIFILE\\fR [\\fIOPTIONS\\fR]",
        ".SH DESCRIPTION",
    ]
    for title, body in sections:
        if title is None:
            page += convert(body)
        elif title not in SKIPPED:
            page.append(".SH " + escape(title.upper()))
            page += convert(body)
    text = "\n".join(l for l in page) + "\n"
    text = re.sub(r"\n(\.PP\n)+(\.(SH|PP|IP))", r"\n\2", text)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
