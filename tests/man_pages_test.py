#!/usr/bin/env python3
"""Renders each manual page with groff and fails on any warning of groff's and
on an entry run into the one before it: in OPTIONS, FILES and ENVIRONMENT
every option, file or variable that the section names must start an entry
of its own (stand at the entries' indent), not only be spoken of in the text
of another.

Usage: man_pages_test.py PAGE..."""
import re
import subprocess
import sys

# The sections whose entries are names, and what a name of each looks like.
NAMES = {
    "OPTIONS": re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]"),
    "FILES": re.compile(r"\b(?:vorak\.[a-z]+(?:\.[a-z]+)?|fd[A-Z]+\.[a-z]+)\b"),
    "ENVIRONMENT": re.compile(r"\bVORAK_[A-Z_]+\b"),
}
TAG_INDENT = 7  # where man(7) puts a section's text and an entry's name


def render(page):
    """The page as plain text at 80 columns, and groff's warnings."""
    done = subprocess.run(["groff", "-man", "-Tascii", "-ww", "-rLL=78n", page], capture_output=True)
    text = re.sub(r".\x08", "", done.stdout.decode("ascii", "replace"))
    return text, done.stderr.decode("utf-8", "replace"), done.returncode


def sections(text):
    """Section title -> its lines, for the titles of NAMES."""
    found, current = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = line.strip() if line.strip() in NAMES else None
            if current:
                found[current] = []
        elif current:
            found[current].append(line)
    return found


def run_in_names(lines, pattern):
    """The names a section speaks of that start no entry of their own."""
    entries, spoken = set(), []
    for line in lines:
        indent = len(line) - len(line.lstrip(" "))
        names = pattern.findall(line)
        if indent == TAG_INDENT and names and line.lstrip().startswith(names[0]):
            # An entry's name line, perhaps with several names ("A, B").
            entries.update(names)
        else:
            spoken.extend(names)
    return sorted(set(spoken) - entries)


def faults_of(page):
    text, warnings, status = render(page)
    faults = []
    if status != 0:
        faults.append("groff ended with status %d" % status)
    faults.extend("groff: " + w for w in warnings.splitlines() if w.strip())
    found = sections(text)
    for title, pattern in NAMES.items():
        if title not in found:
            faults.append("no section " + title)
            continue
        for name in run_in_names(found[title], pattern):
            faults.append("%s: %s starts no entry of its own (a .TP missing before it?)" % (title, name))
    return faults


def main(pages):
    failed = False
    for page in pages:
        for fault in faults_of(page):
            print("%s: %s" % (page, fault))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
