#!/usr/bin/env python3
"""Reads the sanitizer reports of a run (files written through log_path) and tells the project's
own findings from what other people's libraries leave behind.

A leak is judged by where it was allocated: the innermost frame, past the sanitizer's own and the
C library's, that is either the project's own code or one of the libraries listed in FOREIGN. An
allocation made inside such a library (the Firebird client's pools, Qt's and the font caches) is
left aside; one made by the project's code is a finding, though Qt called it from a slot, a timer
or a click. A leak with neither is a finding too, so that nothing unknown is hidden. Every other
report (AddressSanitizer errors, UndefinedBehaviorSanitizer runtime errors) is a finding. Exit 1
when there is a finding, after printing it.

  sanitize-findings.py <tree> <report folder>
  sanitize-findings.py --self-test
"""
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+")
# Libraries that keep pools and caches until the process ends.
FOREIGN = re.compile(
    r"\(/\S*/(libfbclient|libEngine12|libSrp|libudr_engine|libtommath|libicu\w*|libfontconfig|"
    r"libglib-2\.0|libdbus-1|libQt6\w+|libqoffscreen)\.so"
)
# Source paths of the project's code as the build records them: relative to the build folder
# (the compiler cache's base folder) or absolute under the tree.
OWN_RELATIVE = re.compile(r"\s\.\./(?!\.\./)")


def origin(frames, tree):
    """'own', 'foreign' or None: the innermost frame that tells who allocated."""
    for line in frames[1:]:  # frame 0 is the allocator itself
        if "libsanitizer" in line or "__interceptor_" in line:
            continue
        if tree in line or OWN_RELATIVE.search(line):
            return "own"
        if FOREIGN.search(line):
            return "foreign"
    return None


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
        if b[0].startswith("Indirect leak of"):
            continue  # follows its direct leak; judged there
        if b[0].startswith("Direct leak of"):
            if origin([l for l in b[1:] if FRAME.match(l)], tree) != "foreign":
                out.append("\n".join(b))
            continue
        if any(
            "ERROR: AddressSanitizer" in l
            or "runtime error:" in l
            or ("ERROR:" in l and "Sanitizer" in l and "detected memory leaks" not in l)
            for l in b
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
    through_libc = """Direct leak of 224 byte(s) in 2 object(s) allocated from:
    #0 0x7f in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f in __GI___gconv_open iconv/gconv_open.c:77
    #2 0x7f in iconv_open iconv/iconv_open.c:39
    #3 0x7f  (/lib/x86_64-linux-gnu/libfbclient.so.2+0xa25b6)
    #4 0x55 in db::Database::create(db::ConnectParams const&, int) ../platform/db/Database.cpp:155
"""
    own_relative = """Direct leak of 4 byte(s) in 1 object(s) allocated from:
    #0 0x7f in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55 in operator() ../registries/x/AlgumaForm.cpp:42
    #2 0x7f  (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x2e1)
"""
    uaf = """=================================================================
==2==ERROR: AddressSanitizer: heap-use-after-free on address 0x602 at pc 0x55
READ of size 4 at 0x602 thread T0
    #0 0x55 in f() /src/zeltra/core/x.cpp:3
"""
    ub = "/src/zeltra/core/x.cpp:7:5: runtime error: signed integer overflow\n"
    cases = [(slot_leak, 1), (foreign_leak, 0), (through_libc, 0), (own_relative, 1), (uaf, 1), (ub, 1), ("", 0)]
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
