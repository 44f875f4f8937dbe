#!/usr/bin/env python3
"""Checks that the limits users read are the library's own: the sizes and
thread counts that `quorvel --help`, the manual page, the guides and the
packages' descriptions state are the values of the limits header.

    check_limits.py HEADER[:HEADER...] [--help-of PROGRAM] [--man PAGE.in]
                    [--guide FILE]... [--doc FILE]...

The header's limits are its lines `inline constexpr TYPE NAME = VALUE;`
(several headers may be joined by ':'). Each text is cut into paragraphs
(markdown's blank lines and table rows, roff's paragraph macros; fenced
code left out), and each paragraph is held to these rules:

  - a side stated as a limit ("to N x N", "up to N x N", "N a side", N of
    1000 or more) is MAX_BOARD_SIDE or OTHER_RULES_SIDE;
  - a sentence stating OTHER_RULES_SIDE as a limit says which rules it is
    for ("other", "family") or states MAX_BOARD_SIDE beside it: the plain
    rule goes further;
  - a header name written with a number beside it (`NAME` = N, `NAME` (N),
    N (`NAME`)) has the header's value;
  - a --threads option's range ends at MAX_THREADS, the first --threads
    entry of a text being the solver's (the census has its own);

and --help, the manual page and each --guide state MAX_BOARD_SIDE as a
limit somewhere (a --doc need not: the graphs' guide has no board). Each fault is
printed with its text and line; the status is 1 when there is one.
"""
import re
import subprocess
import sys

NUMBER = r"(\d{1,3}(?:,\d{3})+|\d+)"
SIZE = NUMBER + r"\s*(?:x|×|\\\(mu)\s*" + NUMBER
LIMIT = re.compile(r"\b(?:up to|to|at most)\s+(?:" + SIZE + r"|" + NUMBER + r"\s+a\s+side\b)")
THREADS_RANGE = re.compile(r"\b1\b[^.;]*?\bto\s+" + NUMBER)


def number(text):
    return int(text.replace(",", ""))


def read_limits(paths):
    limits = {}
    pattern = re.compile(r"^\s*inline\s+constexpr\s+[\w:]+\s+(\w+)\s*=\s*(\d+)\s*;")
    for path in paths.split(":"):
        with open(path, encoding="utf-8") as header:
            for line in header:
                match = pattern.match(line)
                if match:
                    limits[match.group(1)] = int(match.group(2))
    return limits


def markdown_paragraphs(text):
    """(first line, paragraph) pairs; fenced code is left out."""
    paragraphs, lines, start, fenced = [], [], 0, False
    for number_, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
            if lines:
                paragraphs.append((start, " ".join(lines)))
            lines = []
            continue
        if fenced:
            continue
        if re.match(r"^\s*(?:[-*]|\d+\.)\s", line) and lines:
            paragraphs.append((start, " ".join(lines)))
            lines = []
        if not line.strip() or line.startswith("|") or line.startswith("#"):
            if lines:
                paragraphs.append((start, " ".join(lines)))
            lines = []
            if line.strip():
                paragraphs.append((number_, line))
            continue
        if not lines:
            start = number_
        lines.append(line.strip())
    if lines:
        paragraphs.append((start, " ".join(lines)))
    return paragraphs


def roff_paragraphs(text):
    """The manual page's paragraphs, its escapes read as the reader sees them."""
    paragraphs, lines, start = [], [], 0
    for number_, line in enumerate(text.splitlines(), 1):
        if re.match(r"^\.(PP|TP|SH|SS|IP|LP|P)\b", line):
            if lines:
                paragraphs.append((start, " ".join(lines)))
            lines = []
            continue
        line = re.sub(r"^\.(B|I|BI|BR|IR|RB|RI|IB)\s+", "", line)
        if line.startswith(".") or line.startswith("'"):
            continue
        line = line.replace("\\-", "-").replace('"', "")
        line = re.sub(r"\\f[BIRP]", "", line)
        if not lines:
            start = number_
        lines.append(line.strip())
    if lines:
        paragraphs.append((start, " ".join(lines)))
    return paragraphs


def help_paragraphs(text):
    """--help's paragraphs: each option with its continuation lines."""
    paragraphs, lines, start = [], [], 0
    for number_, line in enumerate(text.splitlines(), 1):
        new_option = re.match(r"^\s{1,4}-", line) is not None
        if not line.strip() or new_option or (line and not line[0].isspace() and lines and
                                              lines[0].startswith("-")):
            if lines:
                paragraphs.append((start, " ".join(lines)))
            lines = []
            if not line.strip():
                continue
        if not lines:
            start = number_
        lines.append(line.strip())
    if lines:
        paragraphs.append((start, " ".join(lines)))
    return paragraphs


def check(name, paragraphs, limits, faults, states_limits):
    big = limits.get("MAX_BOARD_SIDE")
    other = limits.get("OTHER_RULES_SIDE")
    threads = limits.get("MAX_THREADS")
    sides = {value for value in (big, other) if value is not None}
    stated_big = False
    threads_seen = False
    for line, paragraph in paragraphs:
        def fault(message):
            faults.append(f"{name}:{line}: {message}\n    {paragraph[:300]}")

        # A side stated as a limit.
        for sentence in re.split(r"(?<=[.;:])\s+", paragraph):
            claimed = set()
            for match in LIMIT.finditer(sentence):
                if match.group(3):
                    side = number(match.group(3))
                else:
                    side, second = number(match.group(1)), number(match.group(2))
                    if side != second or side < 1000:
                        continue
                if side < 1000:
                    continue
                claimed.add(side)
                if sides and side not in sides:
                    fault(f"states {side} a side as a limit; the header's are "
                          + ", ".join(f"{key} = {limits[key]}" for key in ("MAX_BOARD_SIDE", "OTHER_RULES_SIDE")
                                      if key in limits))
            if big in claimed:
                stated_big = True
            if other is not None and other in claimed and big not in claimed and \
                    not re.search(r"\bother\b|\bfamily\b|\brules? other\b", sentence, re.I):
                fault(f"states OTHER_RULES_SIDE = {other} as a limit without saying it is for "
                      f"the rules other than the plain one, which goes to MAX_BOARD_SIDE = {big}")
        # A header name with a number beside it.
        for key, value in limits.items():
            for match in re.finditer(r"`?\b" + key + r"\b`?\s*(?:=|\()\s*`?" + NUMBER, paragraph):
                if number(match.group(1)) != value:
                    fault(f"says {key} is {match.group(1)}; the header says {value}")
            for match in re.finditer(NUMBER + r"(?:\s*(?:x|×)\s*" + NUMBER + r")?\s*\(`" + key + r"`\)",
                                     paragraph):
                if number(match.group(1)) != value:
                    fault(f"gives {match.group(1)} for {key}; the header says {value}")
        # The solver's --threads.
        if threads is not None and not threads_seen and re.match(r"^(?:-t,?\s*)?--threads\b", paragraph):
            threads_seen = True
            match = THREADS_RANGE.search(paragraph)
            if not match:
                fault(f"--threads gives no range 1 to MAX_THREADS = {threads}")
            elif number(match.group(1)) != threads:
                fault(f"--threads goes to {match.group(1)}; the header's MAX_THREADS is {threads}")
    if states_limits and big is not None and not stated_big:
        faults.append(f"{name}: never states the plain rule's limit, MAX_BOARD_SIDE = {big} "
                      f"({big} x {big} or {big:,} × {big:,})")


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    limits = read_limits(argv[1])
    if "MAX_BOARD_SIDE" not in limits:
        print(f"check_limits: no MAX_BOARD_SIDE in {argv[1]}", file=sys.stderr)
        return 2
    texts = []
    arguments = argv[2:]
    while arguments:
        option, value = arguments[0], arguments[1] if len(arguments) > 1 else None
        arguments = arguments[2:]
        if value is None:
            print(f"check_limits: {option} needs a value", file=sys.stderr)
            return 2
        if option == "--help-of":
            printed = subprocess.run([value, "--help"], capture_output=True, text=True, check=False)
            texts.append((f"{value} --help", help_paragraphs(printed.stdout), True))
        elif option == "--man":
            with open(value, encoding="utf-8") as page:
                texts.append((value, roff_paragraphs(page.read()), True))
        elif option in ("--doc", "--guide"):
            with open(value, encoding="utf-8") as doc:
                texts.append((value, markdown_paragraphs(doc.read()), option == "--guide"))
        else:
            print(f"check_limits: unknown option {option}", file=sys.stderr)
            return 2
    faults = []
    for name, paragraphs, states_limits in texts:
        check(name, paragraphs, limits, faults, states_limits)
    shown = ", ".join(f"{key} = {value}" for key, value in sorted(limits.items()))
    for fault in faults:
        print(fault)
    names = ", ".join(name for name, _, _ in texts)
    if faults:
        print(f"{len(faults)} statements of a limit are not the header's ({shown}), in: {names}")
        return 1
    print(f"every limit stated is the header's ({shown}), in: {names}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
