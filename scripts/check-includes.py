#!/usr/bin/env python3
"""Checks that each include of an internal header under input/ and tool/ is
needed: removes each in turn and builds what it reaches.

  scripts/check-includes.py              the files a Linux build compiles
  scripts/check-includes.py --windows    the Windows-only files (*_win.*)
                                         and their includes, with the
                                         mingw-w64 build
  -j N                                   N compiles at once (default 6)

An internal header is one of input/ or tool/ other than the public kelmor.h.
An include in a source file is needed when the file no longer compiles
without it; one in a header when some file of the build (tests, benchmarks
and examples included) that reaches the header no longer compiles, or, for
a header that no file of the platform reaches, when the header no longer
compiles on its own.  A file's own header (buttons.h for buttons.cpp) is
needed as it declares what the file defines, and the compiles warn of a
function defined with no declaration before it (-Wmissing-declarations,
warnings as errors, in the files of input/ and tool/) so that a header declaring what a file defines counts
too.  Each check compiles (-fsyntax-only, the build's own flags) in a linked
copy of the tree with one line removed, so the tree is never changed.  A
file that no build of the platform compiles (joystick_watch_none.cpp) takes
the flags of a file beside it on Linux; Windows' run leaves out what its
build does not compile.  Prints one line per include that is not
needed and exits 1 when there is any; 2 for a usage error.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("input", "tool")
PUBLIC = {os.path.join(ROOT, "input", "kelmor.h")}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LEFT_OUT = {".git", "build"}  # of the linked copies of the tree


def usage(message):
    sys.stderr.write("check-includes: %s\nusage: scripts/check-includes.py [--windows] [-j N]\n" % message)
    sys.exit(2)


def configure(windows):
    build = os.path.join(ROOT, "build", "windows-includes" if windows else "includes")
    command = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
               "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DKELMOR_WERROR=ON"]
    if windows:
        command += ["-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(ROOT, "cmake", "toolchain-mingw64.cmake"),
                    "-DKELMOR_BUILD_BENCH=OFF"]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stdout)
        sys.stderr.write("check-includes: cmake could not configure %s\n" % build)
        sys.exit(1)
    with open(os.path.join(build, "compile_commands.json")) as f:
        return json.load(f)


def flags_of_entry(entry):
    """The entry's compiler call without its output and its source."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-MD", "-MMD") and os.path.abspath(os.path.join(entry["directory"], a)) != entry["file"]:
            flags.append(a)
    return flags


def include_dirs(flags, directory):
    dirs = []
    for i, a in enumerate(flags):
        for prefix in ("-I", "-isystem", "-iquote"):
            if a == prefix and i + 1 < len(flags):
                dirs.append(os.path.abspath(os.path.join(directory, flags[i + 1])))
            elif a.startswith(prefix) and len(a) > len(prefix):
                dirs.append(os.path.abspath(os.path.join(directory, a[len(prefix):])))
    return dirs


def internal(path):
    return path not in PUBLIC and any(path.startswith(os.path.join(ROOT, d) + os.sep) for d in FOLDERS)


def resolve(name, here, dirs):
    for d in [here] + dirs:
        candidate = os.path.abspath(os.path.join(d, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def windows_only(path):
    return "_win." in os.path.basename(path)


def own_header(source, name):
    return os.path.splitext(os.path.basename(source))[0] == os.path.splitext(os.path.basename(name))[0]


def in_tree(arg, tree):
    return arg.replace(ROOT + os.sep, tree + os.sep)


def compiles(unit, flags, directory, tree):
    own = ["-Wmissing-declarations"] if internal(unit) else []  # a test may define what it replaces
    call = [in_tree(a, tree) for a in flags] + own + ["-fsyntax-only", in_tree(unit, tree)]
    return subprocess.run(call, cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def main():
    windows, jobs = False, 6
    args = sys.argv[1:]
    while args:
        a = args.pop(0)
        if a == "--windows":
            windows = True
        elif a == "-j" and args and args[0].isdigit():
            jobs = int(args.pop(0))
        else:
            usage("unknown argument " + a)

    units = {}  # every file the build compiles -> (flags, directory)
    for e in configure(windows):
        e["file"] = os.path.abspath(os.path.join(e["directory"], e["file"]))
        units.setdefault(e["file"], (flags_of_entry(e), e["directory"]))

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        def headers_of(unit):
            flags, directory = units[unit]
            out = subprocess.run(flags + ["-MM", unit], cwd=directory, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout
            return {os.path.abspath(os.path.join(directory, w))
                    for w in out.replace("\\\n", " ").split()[1:]}
        reached = dict(zip(units, pool.map(headers_of, units)))

    # The files of the folders that this platform checks, each with the
    # files to compile when one of its lines is gone.
    by_folder = {}
    for path in sorted(units):
        by_folder.setdefault(os.path.dirname(path), units[path])
    checked = {}  # file -> (units to compile, flags when it is compiled alone)
    for d in FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, d)):
            for n in sorted(names):
                path = os.path.join(base, n)
                if not n.endswith((".cpp", ".h")) or not internal(path) or (windows_only(path) and not windows):
                    continue
                borrowed = units.get(path) or by_folder.get(base) or next(
                    (v for v in units.values() if base in include_dirs(*v)), None)
                if borrowed is None:
                    sys.stderr.write("check-includes: no compile flags for %s\n" % os.path.relpath(path, ROOT))
                    return 1
                reach = [path] if n.endswith(".cpp") else sorted(u for u in units if path in reached[u])
                if windows and (path not in units and not reach or path.endswith(".cpp") and path not in units):
                    continue  # a POSIX file: Linux's run checks it
                checked[path] = (reach, borrowed)

    checks = []  # (file, line index, header name)
    for path, (_, (flags, directory)) in sorted(checked.items()):
        with open(path) as f:
            lines = f.read().splitlines(keepends=True)
        for i, line in enumerate(lines):
            m = INCLUDE.match(line)
            if not m or (path.endswith(".cpp") and own_header(path, m.group(1))):
                continue
            target = resolve(m.group(1), os.path.dirname(path), include_dirs(flags, directory))
            # Windows' run takes what only Windows compiles: a Windows file,
            # or the include of one (raw_file.h's of raw_file_win.h).
            if target is not None and internal(target) and \
                    windows == (windows_only(path) or windows_only(target)):
                checks.append((path, i, m.group(1)))

    scratch = tempfile.mkdtemp(prefix="check-includes.")

    def check(path, skip):
        """Whether everything the file reaches compiles with line skip gone
        (-1: none), in a linked copy of the tree."""
        tree = tempfile.mkdtemp(dir=scratch)
        os.rmdir(tree)
        shutil.copytree(ROOT, tree, copy_function=os.link, ignore=lambda d, names: LEFT_OUT & set(names)
                        if d == ROOT else [])
        copy = in_tree(path, tree)
        with open(path) as f:
            lines = f.read().splitlines(keepends=True)
        os.unlink(copy)
        with open(copy, "w") as f:
            f.write("".join(l for k, l in enumerate(lines) if k != skip))
        reach, (flags, directory) = checked[path]
        if reach:
            result = all(compiles(u, units[u][0] if u in units else flags, units[u][1] if u in units
                                  else directory, tree) for u in reach)
        else:
            alone = os.path.join(tree, "only_header.cpp")
            with open(alone, "w") as f:
                f.write('#include "%s"\n' % copy)
            result = compiles(alone, flags + ["-iquote", os.path.dirname(path)], directory, tree)
        shutil.rmtree(tree)
        return result

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            # As they stand, the files must compile: else no removal could tell.
            whole = {p: pool.submit(check, p, -1) for p in sorted({c[0] for c in checks})}
            broken = [p for p, future in whole.items() if not future.result()]
            for p in broken:
                sys.stderr.write("check-includes: %s does not compile as it is\n" % os.path.relpath(p, ROOT))
            if broken:
                return 1
            results = [(c, pool.submit(check, c[0], c[1])) for c in checks]
            unneeded = ['%s:%d: #include "%s" is not needed' % (os.path.relpath(p, ROOT), i + 1, name)
                        for (p, i, name), future in results if future.result()]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for line in unneeded:
        print(line)
    print("check-includes: %d internal includes in %d files checked, %d not needed"
          % (len(checks), len(whole), len(unneeded)))
    return 1 if unneeded else 0


if __name__ == "__main__":
    sys.exit(main())
