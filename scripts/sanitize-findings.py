#!/usr/bin/env python3
"""Reads the sanitizer reports of a run (files written through log_path) and tells the project's
own findings from what other people's libraries leave behind.

A leak counts when one of its frames is the project's own source (a path under the tree): a leak
made in a slot, a timer or a click keeps its frames though Qt called it. A leak whose frames are
all outside the tree (the Firebird engine's pools, Qt's and the font libraries' caches) is left
aside. Every other report (AddressSanitizer errors, UndefinedBehaviorSanitizer runtime errors) is
a finding. Exit 1 when there is a finding, after printing it.

  sanitize-findings.py <tree> <report folder>
  sanitize-findings.py --self-test
"""
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+")


def blocks(text):
    block = []
    for line in text.splitlines():
        if line.strip() == "":
            if block:
                yield block
            block = []
        else:
            block.append(line)
    if block:
        yield block


def findings(text, tree):
    tree = os.path.join(os.path.abspath(tree), "")
    out = []
    for b in blocks(text):
        head = b[0]
        if head.startswith("Indirect leak of"):
            continue  # follows its direct leak; judged there
        if head.startswith("Direct leak of"):
            if any(FRAME.match(l) and tree in l for l in b[1:]):
                out.append("\n".join(b))
            continue
        if "ERROR: AddressSanitizer" in head or "runtime error:" in head or (
            "ERROR:" in head and "Sanitizer" in head and "detected memory leaks" not in head
        ):
            out.append("\n".join(b))
    return out


def self_test():
    tree = "/src/zeltra"
    slot_leak = """=================================================================
==1==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 40 byte(s) in 1 object(s) allocated from:
    #0 0x7f in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55 in TAlgumaForm::clicado() /src/zeltra/registries/x/AlgumaForm.cpp:42
    #2 0x7f in QObject::event(QEvent*) (/usr/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1)

SUMMARY: AddressSanitizer: 40 byte(s) leaked in 1 allocation(s).
"""
    foreign_leak = """==1==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 2 object(s) allocated from:
    #0 0x7f in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f  (/usr/lib/x86_64-linux-gnu/libfontconfig.so.1+0x2)

Indirect leak of 8 byte(s) in 1 object(s) allocated from:
    #0 0x7f in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55 in TAlgumaForm::monta() /src/zeltra/registries/x/AlgumaForm.cpp:10
"""
    uaf = """==2==ERROR: AddressSanitizer: heap-use-after-free on address 0x602 at pc 0x55
READ of size 4 at 0x602 thread T0
    #0 0x55 in f() /src/zeltra/core/x.cpp:3
"""
    ub = "/src/zeltra/core/x.cpp:7:5: runtime error: signed integer overflow\n"
    cases = [(slot_leak, 1), (foreign_leak, 0), (uaf, 1), (ub, 1), ("", 0)]
    for text, n in cases:
        got = len(findings(text, tree))
        if got != n:
            print(f"self-test failed: expected {n} finding(s), got {got} in:\n{text}")
            return 1
    print(f"self-test: {len(cases)} cases passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    tree, folder = argv[1], argv[2]
    found = []
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), errors="replace") as f:
                for item in findings(f.read(), tree):
                    found.append(f"--- {name}\n{item}")
    for item in found:
        print(item, end="\n\n")
    print(f"sanitizer findings in the project's code: {len(found)}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
