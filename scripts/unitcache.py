"""What scripts/check-tidy and scripts/check-alone share: the sources of a build's
compile_commands.json, and a cache of each unit's result under a key of its inputs.

The key covers the tool's own parts (its version, arguments, configuration) and, where the
tool asks for it, the preprocessed text of each command that reads the unit and, since the
preprocessor drops comments and spacing that can still matter (NOLINT comments, the lines a
message shows), every file read as it is; a tool may instead keep the digests of the files
read beside its result and compare them (Cache.digest). Paths under the source tree and the
build are hashed relative to them, so other checkouts of the same tree share the results. A
result unused for KEEP_DAYS is dropped."""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time

# The folders of our own sources; what the build generates is left out.
FOLDERS = ("app", "bench", "board", "drivers", "editing", "output", "platform", "routing",
           "shell", "tests")
# A batch file of CMake's unity build, and its lines that include the batch's sources.
UNITY = re.compile(r"/Unity/unity_\d+_(cxx|c)\.(cxx|c)$")
INCLUDE = re.compile(r'^#include "([^"]+)"$', re.M)
# A line marker of the preprocessor: the file the lines after it come from.
MARKER = re.compile(r'^# \d+ "([^"]+)"', re.M)
KEEP_DAYS = 30


def fail(tool, message):
    print(f"{tool}: {message}", file=sys.stderr)
    sys.exit(2)


def source_dir(build, tool):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return os.path.realpath(line.split("=", 1)[1].strip())
    except OSError:
        pass
    fail(tool, f"{build}/CMakeCache.txt names no source folder; configure the build first")


def database(build, tool):
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            return json.load(f)
    except OSError:
        fail(tool, f"{build}/compile_commands.json is missing; configure the build first")


def sources_of(entry):
    """The files ENTRY of the database compiles: the sources a batch file of CMake's unity
    build includes, else its own file."""
    file = entry["file"]
    if not UNITY.search(file):
        return [file]
    with open(os.path.join(entry["directory"], file), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def cache_folder(name, variable):
    """The cache folder: the environment's VARIABLE, else NAME in the user's cache folder."""
    return os.environ.get(variable) or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), name)


class Cache:
    def __init__(self, folder, root, build):
        self.folder = folder
        self.digests = {}
        # Longest first, so that a build folder inside the tree keeps its own name.
        self.places = sorted({build: "@BUILD@", root: "@ROOT@"}.items(),
                             key=lambda p: -len(p[0]))

    def normal(self, text):
        for path, name in self.places:
            text = text.replace(path, name)
        return text

    def expand(self, text):
        for path, name in self.places:
            text = text.replace(name, path)
        return text

    def digest(self, path):
        """The digest of the file at PATH with the checkout's paths in it normalised: a
        batch file names its sources by their full paths."""
        if path not in self.digests:
            try:
                with open(path, "rb") as f:
                    text = self.normal(f.read().decode("latin-1")).encode("latin-1")
                self.digests[path] = hashlib.sha256(text).digest()
            except OSError:
                self.digests[path] = b""
        return self.digests[path]

    def key(self, parts, runs, launcher=()):
        """(key, size): the key of a unit from the tool's PARTS (strings) and RUNS, each
        (command, folder, input) of the preprocessor that writes the text one compile
        reads, started behind LAUNCHER (not part of the key), with the size of those texts;
        (None, 0) when one cannot be preprocessed."""
        h = hashlib.sha256()
        for part in parts:
            h.update(self.normal(part).encode("latin-1") + b"\0")
        read, size = set(), 0
        for command, folder, stdin in runs:
            pre = subprocess.run([*launcher, *command], cwd=folder, input=stdin and stdin.encode(),
                                 capture_output=True)
            if pre.returncode != 0:
                return None, 0
            size += len(pre.stdout)
            text = self.normal(pre.stdout.decode("latin-1"))
            h.update(self.normal(" ".join(command)).encode("latin-1") + b"\0" +
                     text.encode("latin-1"))
            read |= {os.path.join(folder, self.expand(name)) for name in MARKER.findall(text)}
        for name in sorted(read):
            h.update(self.normal(name).encode("latin-1") + b"\0" + self.digest(name))
        return h.hexdigest(), size

    def path(self, key):
        return key and os.path.join(self.folder, key[:2], key + ".json")

    def get(self, key):
        """The result kept under KEY, its paths expanded, or None."""
        path = self.path(key)
        if not path:
            return None
        try:
            with open(path, encoding="utf-8") as f:
                kept = json.load(f)
            os.utime(path)
            return {k: self.expand(v) if isinstance(v, str) else v for k, v in kept.items()}
        except (OSError, ValueError):
            return None

    def put(self, key, result):
        """Keeps RESULT, a dict of strings and numbers, under KEY (none: not kept)."""
        path = self.path(key)
        if not path:
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        fd, temp = tempfile.mkstemp(dir=os.path.dirname(path), suffix=".tmp")
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump({k: self.normal(v) if isinstance(v, str) else v
                       for k, v in result.items()}, f)
        os.replace(temp, path)

    def trim(self):
        """Drops the results no run has used for KEEP_DAYS."""
        limit = time.time() - KEEP_DAYS * 86400
        for folder, _, names in os.walk(self.folder):
            for name in names:
                path = os.path.join(folder, name)
                try:
                    if os.stat(path).st_mtime < limit:
                        os.remove(path)
                except OSError:
                    pass
