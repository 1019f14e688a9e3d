#!/usr/bin/env python3
"""Checks of Lumvane's packaging, one platform or product per command.

  check_packaging.py --version VERSION --stage STAGE COMMAND ARGS...

VERSION is the project's version (CMake's PROJECT_VERSION, major.minor.patch), STAGE
its release stage as the Windows version record names it ("Development", ...).

  windows RC MANIFEST WORKDIR       compile the resource script with the MinGW resource
                                    compiler, print it back and check the version record,
                                    the manifest and the icon set
  macos PLIST FACTS ICONDIR         the generated Info.plist and the icon set it names
  install CMAKE BUILD PREFIX        install the build tree into PREFIX (a fresh folder)
  linux PREFIX FACTS PLUGIN RESOURCE...
                                    the installed tree: program, movie plugin, resources,
                                    desktop entry, MIME type
  archive CPACK CONFIG OUTDIR PLUGIN RESOURCE...
                                    make the CPack archive and check what it holds

FACTS is the program that prints the document type the application declares; PLUGIN is
where the installed tree holds the movie plugin, relative to its prefix.
Exits 77 (skipped) when a tool a check needs is missing.
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ET
import plistlib

SKIP = 77
EXECUTABLE = "Lumvane"
BUNDLE_ID = "com.korrund.lumvane"
COMPANY = "Korrund"
VERSION = None  # the project's version, from the command line
STAGE = None  # its release stage, from the command line

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def skip(message):
    print(f"SKIPPED: {message}")
    sys.exit(SKIP)


def need(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")


def finish():
    for f in failures:
        print(f"FAIL: {f}")
    if failures:
        sys.exit(1)
    print("PASS")
    sys.exit(0)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        print(f"command failed ({result.returncode}): {' '.join(args)}")
        print(result.stdout, result.stderr, sep="\n")
        sys.exit(1)
    return result


def declared_types(facts):
    return json.loads(run([facts]).stdout)


def declared_type(facts):
    types = declared_types(facts)
    if not check(len(types) == 1, f"the program declares {len(types)} document types, not one"):
        finish()
    return types[0]


def extensions_of(doc):
    """The declared extensions without their leading points: ".qvd" -> ["qvd"]."""
    return [e.strip().lstrip(".") for e in doc["extensions"].split(";") if e.strip()]


# --- Windows -----------------------------------------------------------------

RC_STRING = re.compile(r'"((?:[^"]|"")*)"')


def rc_strings(text):
    """The string literals of a printed-back resource, unescaped."""
    out = []
    for raw in RC_STRING.findall(text):
        s = raw.replace('""', '"')
        s = re.sub(r"\\([0-7]{1,3})", lambda m: chr(int(m.group(1), 8)), s)
        s = s.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t").replace("\\\\", "\\")
        out.append(s)
    return out


def resource_block(text, header):
    """The lines between BEGIN and its END after the line matching `header`."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if re.match(header, line.strip()):
            depth, body = 0, []
            for line in lines[i + 1 :]:
                stripped = line.strip()
                if stripped == "BEGIN":
                    depth += 1
                    if depth == 1:
                        continue
                elif stripped == "END":
                    depth -= 1
                    if depth == 0:
                        return body
                body.append(line)
            return body
    return None


def check_windows(rc, manifest, workdir):
    need("x86_64-w64-mingw32-windres")
    # windres preprocesses <windows.h> with the MinGW C compiler.
    need("x86_64-w64-mingw32-gcc")
    os.makedirs(workdir, exist_ok=True)
    obj = os.path.join(workdir, "Lumvane.res.o")
    run(["x86_64-w64-mingw32-windres", "--input-format=rc", "--output-format=coff", "-i", rc, "-o", obj])
    text = run(["x86_64-w64-mingw32-windres", "--input-format=coff", "-i", obj, "-O", "rc"]).stdout
    with open(os.path.join(workdir, "Lumvane.printed.rc"), "w") as f:
        f.write(text)

    # The version record.
    version = resource_block(text, r"1 VERSIONINFO$")
    if not check(version is not None, "no version record (VERSIONINFO 1)"):
        finish()
    head = text[text.index("1 VERSIONINFO") :].split("BEGIN", 1)[0]

    def fixed(name):
        m = re.search(rf"^\s*{name}\s+(.+)$", head, re.M)
        return re.sub(r"\s", "", m.group(1)) if m else None

    numeric = ",".join(VERSION.split(".") + ["0"])
    check(fixed("FILEVERSION") == numeric, f"file version is {fixed('FILEVERSION')}, not {numeric}")
    check(fixed("PRODUCTVERSION") == numeric, f"product version is {fixed('PRODUCTVERSION')}, not {numeric}")
    check(fixed("FILETYPE") == "0x1", "the record does not describe an application (FILETYPE VFT_APP)")

    body = "\n".join(version)
    string_block = resource_block(body, r'BLOCK "040904B0"$')
    if check(string_block is not None, 'no string table for language 0x0409, code page 0x04B0 ("040904B0")'):
        values = {}
        for line in string_block:
            m = re.match(r'\s*VALUE\s+(".*)$', line)
            if m:
                key, *rest = rc_strings(m.group(1))
                values[key] = rest[0] if rest else None
        expected = {
            "FileVersion": f"{VERSION}.0",
            "Release": STAGE,
            "OriginalFilename": "Lumvane.exe",
            "ProductVersion": "",
            "ProductName": "",
            "FileDescription": "",
            "InternalName": "",
            "LongVersion": "",
            "PackageInfo": "",
        }
        for key, value in expected.items():
            check(values.get(key) == value, f"version text {key!r} is {values.get(key)!r}, not {value!r}")
        others = {k: v for k, v in values.items() if k not in expected}
        check(
            len(others) == 2 and all(v == COMPANY for v in others.values()),
            f"besides the named texts there should be two holding {COMPANY!r}: {others}",
        )
    translation = re.search(r'VALUE\s+"Translation",\s*(\w+),\s*(\w+)', body)
    check(
        translation is not None and [int(x, 0) for x in translation.groups()] == [0x0409, 0x04B0],
        f"translation is {translation.groups() if translation else None}, not 0x0409, 0x04B0",
    )

    # The manifest, as resource 1 of type RT_MANIFEST (24), which Windows reads
    # when it starts the program.
    block = resource_block(text, r"1 24\b")
    if check(block is not None, "no application manifest (resource 1 of type 24)"):
        embedded = "".join(rc_strings("\n".join(block)))
        with open(manifest, encoding="utf-8") as f:
            check(embedded == f.read(), "the embedded manifest differs from " + manifest)
        try:
            root = ET.fromstring(embedded.encode("utf-8"))
        except ET.ParseError as e:
            check(False, f"the embedded manifest is not well-formed XML: {e}")
        else:
            asm3 = "{urn:schemas-microsoft-com:asm.v3}"
            level = root.find(f".//{asm3}requestedExecutionLevel")
            check(
                level is not None and level.get("level") == "asInvoker" and level.get("uiAccess") == "false",
                "the manifest does not run the program as the invoking user",
            )
            ws2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
            ws2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
            aware = root.find(f".//{ws2005}dpiAware")
            awareness = root.find(f".//{ws2016}dpiAwareness")
            check(aware is not None and aware.text.strip() == "true/pm", "dpiAware is not per-monitor (true/pm)")
            check(
                awareness is not None and awareness.text.split(",")[0].strip() == "PerMonitorV2",
                "dpiAwareness does not ask for per-monitor awareness first (PerMonitorV2)",
            )

    # The icon set: a group naming 16, 32, 48 and 256 pixel images, each present.
    group = resource_block(text, r'"?IDI_ICON1"? 14\b')
    if check(group is not None, "no icon group IDI_ICON1"):
        sizes, ids = [], []
        for line in group:
            m = re.match(r'\s*"((?:[^"]|"")*)",\s*\d+,\s*(\d+),\s*\w+,\s*(\d+)', line)
            if m:
                width = ord(rc_strings(f'"{m.group(1)}"')[0][0]) or 256
                sizes.append((width, int(m.group(2))))
                ids.append(int(m.group(3)))
        check(sorted(sizes) == [(16, 32), (32, 32), (48, 32), (256, 32)], f"icon sizes and depths are {sizes}")
        for i in ids:
            check(re.search(rf"^{i} 3\b", text, re.M) is not None, f"icon image {i} of the group is missing")
    finish()


# --- macOS -------------------------------------------------------------------

ICNS_SIZES = {
    "icp4": 16, "icp5": 32, "icp6": 64, "ic07": 128, "ic08": 256, "ic09": 512, "ic10": 1024,
    "ic11": 32, "ic12": 64, "ic13": 256, "ic14": 512,
}


# One sentence: a capital, no other sentence's end, a period at the end.
ONE_SENTENCE = re.compile(r"[A-Z][^.!?\n]*\.")


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check_icns(path):
    with open(path, "rb") as f:
        data = f.read()
    if not check(data[:4] == b"icns", f"{path} is not an icon set"):
        return
    check(struct.unpack(">I", data[4:8])[0] == len(data), f"{path}: its length field is not the file's length")
    pos, found = 8, set()
    while pos + 8 <= len(data):
        kind = data[pos : pos + 4].decode("latin-1")
        length = struct.unpack(">I", data[pos + 4 : pos + 8])[0]
        if not check(length >= 8 and pos + length <= len(data), f"{path}: entry {kind!r} runs past the end"):
            return
        if kind in ICNS_SIZES:
            size = png_size(data[pos + 8 : pos + length])
            want = ICNS_SIZES[kind]
            check(size == (want, want), f"{path}: entry {kind!r} should be a {want}x{want} PNG, is {size}")
            found.add(want)
        pos += length
    check(pos == len(data), f"{path}: trailing bytes after the last entry")
    check({16, 32, 128, 256} <= found, f"{path}: sizes {sorted(found)} lack one of 16, 32, 128, 256")


def check_macos(plist_path, facts, icondir):
    with open(plist_path, "rb") as f:
        try:
            plist = plistlib.load(f)
        except Exception as e:  # noqa: BLE001 - any parse error is the finding
            check(False, f"{plist_path} is not a valid property list: {e}")
            finish()
    doc = declared_type(facts)

    check(plist.get("CFBundleExecutable") == EXECUTABLE, "CFBundleExecutable is not the program")
    check(plist.get("CFBundlePackageType") == "APPL", "the bundle is not an application (APPL)")
    check(plist.get("CFBundleIdentifier") == BUNDLE_ID, f"CFBundleIdentifier is {plist.get('CFBundleIdentifier')!r}")
    for key in ("CFBundleShortVersionString", "CFBundleVersion"):
        check(plist.get(key) == VERSION, f"{key} is {plist.get(key)!r}, not {VERSION!r}")
    check(plist.get("NSHighResolutionCapable") is True, "high-resolution display support is not switched on")

    # Why the program reaches the unit on the local network and writes into the
    # Downloads folder: macOS shows the user these texts when it asks.
    for key in ("NSLocalNetworkUsageDescription", "NSDownloadsFolderUsageDescription"):
        text = plist.get(key)
        check(
            isinstance(text, str) and ONE_SENTENCE.fullmatch(text) is not None,
            f"{key} is {text!r}, not one plain sentence ending with a period",
        )

    # The document type is known, but the program claims no role for it: it
    # opens no file it is handed.
    types = plist.get("CFBundleDocumentTypes", [])
    if check(len(types) == 1, f"{len(types)} document types declared, not one"):
        t = types[0]
        check(t.get("CFBundleTypeName") == doc["name"], f"document type name {t.get('CFBundleTypeName')!r}")
        check(t.get("CFBundleTypeRole") == "None", f"document type role is {t.get('CFBundleTypeRole')!r}, not None")
        check(t.get("LSHandlerRank", "None") not in ("Owner", "Default"), "the program claims to handle kit files")
        check(t.get("LSItemContentTypes") == [doc["identifier"]], "the document type does not name the type identifier")

    key = "UTImportedTypeDeclarations" if doc["imported"] else "UTExportedTypeDeclarations"
    utis = plist.get(key, [])
    if check(len(utis) == 1, f"{len(utis)} entries in {key}, not one"):
        u = utis[0]
        check(u.get("UTTypeIdentifier") == doc["identifier"], f"type identifier is {u.get('UTTypeIdentifier')!r}")
        check(u.get("UTTypeDescription") == doc["name"], f"type description is {u.get('UTTypeDescription')!r}")
        tags = u.get("UTTypeTagSpecification", {})
        check(
            tags.get("public.filename-extension") == extensions_of(doc),
            f"extensions are {tags.get('public.filename-extension')!r}, not {extensions_of(doc)!r}",
        )
        if doc["macType"]:
            check(tags.get("com.apple.ostype") == [doc["macType"]], f"type code is {tags.get('com.apple.ostype')!r}")
    check(
        doc["identifier"] == BUNDLE_ID + "-" + doc["name"].replace(" ", "-"),
        f"the declared type identifier {doc['identifier']!r} is not the bundle's domain, the program and the name",
    )

    icon = plist.get("CFBundleIconFile")
    icon_path = os.path.join(icondir, icon or "")
    if check(icon and os.path.isfile(icon_path), f"the icon file {icon!r} is not in {icondir}"):
        check_icns(icon_path)
    finish()


# --- Installed tree and archive ----------------------------------------------


def expected_files(plugin, resources):
    """Paths of the installed tree, relative to its prefix, and what each must equal."""
    share = "share"
    files = {f"bin/{EXECUTABLE}": None, plugin: None}
    for r in resources:
        files[f"{share}/lumvane/resources/{os.path.basename(r)}"] = r
    if resources:
        icon = os.path.join(os.path.dirname(resources[0]), "app-icon.png")
        files[f"{share}/icons/hicolor/256x256/apps/{BUNDLE_ID}.png"] = icon
    files[f"{share}/applications/{BUNDLE_ID}.desktop"] = None
    files[f"{share}/mime/packages/{BUNDLE_ID}.xml"] = None
    return files


def read_desktop_entry(path):
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                group = line[1:-1]
            elif "=" in line and group == "Desktop Entry":
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def check_install(cmake, build, prefix):
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    run([cmake, "--install", build, "--prefix", prefix])
    print(f"installed into {prefix}")
    sys.exit(0)


def needed_libraries(path):
    """The shared libraries an ELF file names as needed."""
    dynamic = run(["readelf", "-d", path]).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def check_linux(prefix, facts, plugin, resources):
    need("desktop-file-validate", "xmllint", "update-mime-database", "readelf")
    doc = declared_type(facts)

    for rel, source in expected_files(plugin, resources).items():
        path = os.path.join(prefix, rel)
        if not check(os.path.isfile(path), f"{rel} is not installed"):
            continue
        if source:
            with open(path, "rb") as a, open(source, "rb") as b:
                check(a.read() == b.read(), f"{rel} differs from {source}")
    check(os.access(os.path.join(prefix, "bin", EXECUTABLE), os.X_OK), "the installed program is not executable")

    # The program starts without the multimedia libraries: only the movie
    # plugin, which it loads when a clip is first needed, links them.
    program, plugin_path = os.path.join(prefix, "bin", EXECUTABLE), os.path.join(prefix, plugin)
    if os.path.isfile(program) and os.path.isfile(plugin_path):
        multimedia = [lib for lib in needed_libraries(program) if lib.startswith("libQt6Multimedia")]
        check(not multimedia, f"the installed program links {multimedia}")
        check(
            "libQt6Multimedia.so.6" in needed_libraries(plugin_path),
            f"{plugin} does not link QtMultimedia: not the movie plugin?",
        )

    # Desktop entry: valid, starts the installed program, shows our icon, and
    # names no file to open and no MIME type to handle.
    desktop = os.path.join(prefix, "share/applications", f"{BUNDLE_ID}.desktop")
    if os.path.isfile(desktop):
        result = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        report = (result.stdout + result.stderr).strip()
        check(result.returncode == 0 and not report, f"desktop-file-validate: {report or result.returncode}")
        entry = read_desktop_entry(desktop)
        exec_line = entry.get("Exec", "")
        check(exec_line.split()[:1] == [EXECUTABLE], f"Exec={exec_line!r} does not start {EXECUTABLE}")
        check("%" not in exec_line, f"Exec={exec_line!r} takes files or URLs")
        check("MimeType" not in entry, "the desktop entry claims MIME types")
        icon = entry.get("Icon", "")
        icons = [
            os.path.join(root, name)
            for root, _, names in os.walk(os.path.join(prefix, "share/icons/hicolor"))
            for name in names
            if os.path.splitext(name)[0] == icon
        ]
        check(icon and icons, f"no icon named {icon!r} is installed under share/icons/hicolor")
        for path in icons:
            size = png_size(open(path, "rb").read())
            folder = os.path.basename(os.path.dirname(os.path.dirname(path)))
            check(size and f"{size[0]}x{size[1]}" == folder, f"{path} is {size}, not the size of its folder")

    # MIME type: well-formed, and the MIME database built from it maps each
    # declared extension to a type described by the document type's name.
    mime = os.path.join(prefix, "share/mime/packages", f"{BUNDLE_ID}.xml")
    if os.path.isfile(mime):
        result = subprocess.run(["xmllint", "--noout", mime], capture_output=True, text=True)
        check(result.returncode == 0, f"xmllint: {result.stderr.strip()}")
        with tempfile.TemporaryDirectory() as db:
            os.makedirs(os.path.join(db, "packages"))
            shutil.copy(mime, os.path.join(db, "packages"))
            result = subprocess.run(["update-mime-database", "-V", db], capture_output=True, text=True)
            warnings = [line for line in result.stderr.splitlines() if re.search(r"warning|error|invalid", line, re.I)]
            check(result.returncode == 0 and not warnings, f"update-mime-database: {warnings or result.returncode}")
            globs = {}
            globs_path = os.path.join(db, "globs2")
            if os.path.isfile(globs_path):
                for line in open(globs_path, encoding="utf-8"):
                    if not line.startswith("#") and line.count(":") >= 2:
                        _, mtype, pattern = line.rstrip("\n").split(":")[:3]
                        globs[pattern] = mtype
            for ext in extensions_of(doc):
                mtype = globs.get(f"*.{ext}")
                if not check(mtype, f"the MIME database knows no type for *.{ext}"):
                    continue
                described = os.path.join(db, mtype + ".xml")
                comment = None
                if os.path.isfile(described):
                    node = ET.parse(described).getroot().find("{http://www.freedesktop.org/standards/shared-mime-info}comment")
                    comment = node.text if node is not None else None
                check(comment == doc["name"], f"{mtype} is described as {comment!r}, not {doc['name']!r}")
    finish()


def check_archive(cpack, config, outdir, plugin, resources):
    if os.path.exists(outdir):
        shutil.rmtree(outdir)
    os.makedirs(outdir)
    run([cpack, "--config", config, "-G", "TGZ", "-B", outdir])
    archives = [n for n in os.listdir(outdir) if n.endswith(".tar.gz")]
    if not check(len(archives) == 1, f"CPack made {archives}, not one archive"):
        finish()
    archive = os.path.join(outdir, archives[0])
    check(archives[0] == f"Lumvane-{VERSION}-Linux.tar.gz", f"the archive is named {archives[0]}")
    with tarfile.open(archive) as tar:
        members = {}
        for m in tar.getmembers():
            # Everything lies in one top folder named like the archive.
            top, _, rel = m.name.partition("/")
            check(top == archives[0][: -len(".tar.gz")], f"{m.name} lies outside the archive's top folder")
            members[rel] = m
        for rel, source in expected_files(plugin, resources).items():
            m = members.get(rel)
            if not check(m is not None and m.isfile(), f"{rel} is not in the archive"):
                continue
            if source:
                with open(source, "rb") as f:
                    check(tar.extractfile(m).read() == f.read(), f"{rel} in the archive differs from {source}")
        program = members.get(f"bin/{EXECUTABLE}")
        check(program is not None and program.mode & 0o111, "the program in the archive is not executable")
    finish()


def main(argv):
    global VERSION, STAGE
    if (
        len(argv) < 6
        or argv[1] != "--version"
        or not re.fullmatch(r"\d+\.\d+\.\d+", argv[2])
        or argv[3] != "--stage"
        or argv[4] not in ("Development", "Alpha", "Beta", "Final")
    ):
        print(__doc__)
        return 2
    VERSION, STAGE = argv[2], argv[4]
    command, args = argv[5], argv[6:]
    if command == "windows" and len(args) == 3:
        check_windows(*args)
    elif command == "macos" and len(args) == 3:
        check_macos(*args)
    elif command == "install" and len(args) == 3:
        check_install(*args)
    elif command == "linux" and len(args) >= 3:
        check_linux(args[0], args[1], args[2], args[3:])
    elif command == "archive" and len(args) >= 4:
        check_archive(args[0], args[1], args[2], args[3], args[4:])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
