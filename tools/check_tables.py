#!/usr/bin/env python3
"""Consistency checks for the embedded data tables and default files in Resources/.

Usage: tools/check_tables.py [resources-folder]
Prints one line per problem and a summary; exits with 1 when a check fails.
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")
problems = []


def fail(msg):
    problems.append(msg)


IDENT = re.compile(r"^[A-Za-z0-9_\-:#@$%]+$")

PARAM_COLUMNS = ["ID", "Name", "Description", "SysexID", "StructureID", "NRPN", "NRPNMSB", "NRPNLSB", "Min", "Max",
                 "Default", "Type", "Label", "Decimal", "Unit", "Value", "MidiCCMSB", "MidiCCLSB", "MidiStepSize",
                 "MidiOffset"]
PREF_COLUMNS = ["ID", "Name", "StructureID", "Disabled", "SysexID", "Description", "Min", "Max", "Default",
                "JuceControl", "Label", "Field", "Tooltip"]


def unquote(cell):
    if len(cell) >= 2 and cell[0] == '"' and cell[-1] == '"':
        return cell[1:-1]
    return cell


def read_csv(name, columns, rows_expected):
    path = os.path.join(ROOT, name)
    data = open(path, "rb").read()
    if b"\r" in data:
        fail(f"{name}: contains CR characters (line ends must be LF)")
    if not data.endswith(b"\n"):
        fail(f"{name}: last line has no line feed")
    text = data.decode("utf-8")
    lines = text.split("\n")[:-1]
    if len(lines) != rows_expected + 1:
        fail(f"{name}: {len(lines)} lines, expected {rows_expected + 1}")
    header = [unquote(c) for c in lines[0].split(";")]
    if header != columns:
        fail(f"{name}: header is {header}")
    rows = []
    for n, line in enumerate(lines[1:], start=1):
        cells = line.split(";")
        if len(cells) != len(columns):
            fail(f"{name}: line {n + 1} has {len(cells)} cells, expected {len(columns)}")
            continue
        for c in cells:
            if c.count('"') not in (0, 2) or (c.count('"') == 2 and not (c.startswith('"') and c.endswith('"'))):
                fail(f"{name}: line {n + 1}: badly quoted cell {c!r}")
        rows.append({col: unquote(c) for col, c in zip(columns, cells)})
        rows[-1]["_raw"] = dict(zip(columns, cells))
    return rows


def label_entries(label):
    entries = re.findall(r"\|([^|]*)\|", label)
    if " ".join("|%s|" % e for e in entries) != label:
        return None
    return entries


def integer(row, col, table, where):
    try:
        return int(row[col])
    except ValueError:
        fail(f"{table} {where}: {col} {row[col]!r} is not an integer")
        return None


def check_parameters():
    name = "PARAMETERS.csv"
    rows = read_csv(name, PARAM_COLUMNS, 176)
    text_cols = {"Name", "Description", "Type", "Label", "MidiStepSize"}
    number_cols = {"ID", "SysexID", "StructureID", "NRPN", "NRPNMSB", "NRPNLSB", "Min", "Max", "Default", "Decimal",
                   "MidiCCMSB"}
    structure_ids = {}
    names = set()
    descriptions = set()
    no_step_stepped = {27, 52, 72, 73, 75, 76, 118, 140, 162, 163}
    for i, r in enumerate(rows):
        w = f"row {i}"
        for col in PARAM_COLUMNS:
            raw = r["_raw"][col]
            if raw == "":
                continue
            if col in text_cols and not raw.startswith('"'):
                fail(f"{name} {w}: text cell {col} not quoted")
            if col in number_cols and raw.startswith('"'):
                fail(f"{name} {w}: number cell {col} quoted")
        if r["ID"] != str(i):
            fail(f"{name} {w}: ID is {r['ID']!r}")
        if not IDENT.match(r["Name"]):
            fail(f"{name} {w}: Name {r['Name']!r} is not a valid identifier")
        if r["Name"] in names:
            fail(f"{name} {w}: Name {r['Name']} repeated")
        names.add(r["Name"])
        if r["Description"] in descriptions:
            fail(f"{name} {w}: Description {r['Description']!r} repeated")
        descriptions.add(r["Description"])
        if r["Decimal"] != "0":
            fail(f"{name} {w}: Decimal is {r['Decimal']!r}")
        for col in ("Unit", "Value", "MidiCCLSB", "MidiOffset"):
            if r[col] != "":
                fail(f"{name} {w}: {col} is not empty")
        # SysexID
        if i <= 29:
            sx = str(i + 1)
        elif i <= 40:
            sx = str([34, 35, 36, 37, 38, 39, 40, 41, 58, 59, 65][i - 30])
        else:
            sx = ""
        if r["SysexID"] != sx:
            fail(f"{name} {w}: SysexID {r['SysexID']!r}, expected {sx!r}")
        # NRPN
        if 167 <= i <= 172:
            if r["NRPN"] or r["NRPNMSB"] or r["NRPNLSB"]:
                fail(f"{name} {w}: has an NRPN")
        else:
            expected = {160: 562, 161: 561, 173: 800, 174: 801, 175: 802}.get(i, 401 + i)
            msb, lsb, nrpn = (integer(r, c, name, w) for c in ("NRPNMSB", "NRPNLSB", "NRPN"))
            if None not in (msb, lsb, nrpn):
                if not (0 <= msb < 128 and 0 <= lsb < 128):
                    fail(f"{name} {w}: NRPN bytes out of 0..127")
                if msb * 128 + lsb != nrpn:
                    fail(f"{name} {w}: NRPN {nrpn} != {msb}*128+{lsb}")
                if nrpn != expected:
                    fail(f"{name} {w}: NRPN {nrpn}, expected {expected}")
        # StructureID
        if r["StructureID"] != "":
            s = integer(r, "StructureID", name, w)
            if s is not None:
                if not 14 <= s <= 184:
                    fail(f"{name} {w}: StructureID {s} outside 14..184")
                if s in structure_ids:
                    fail(f"{name} {w}: StructureID {s} also used by row {structure_ids[s]}")
                structure_ids[s] = i
        elif i not in (0, 148, 171, 172, 173, 174, 175):
            fail(f"{name} {w}: no StructureID")
        # Type and range
        mn, mx, df = (integer(r, c, name, w) for c in ("Min", "Max", "Default"))
        if None in (mn, mx, df):
            continue
        t = r["Type"]
        if t == "float":
            ok = (mn, mx) == (0, 16383)
        elif t == "bool":
            ok = (mn, mx) == (0, 1)
        elif t == "stepped":
            ok = 0 <= mn < mx <= 255
        elif t == "":
            ok = (mn, mx) == (0, 63)
        else:
            ok = False
        if not ok:
            fail(f"{name} {w}: Type {t!r} does not fit range {mn}..{mx}")
        if not mn <= df <= mx:
            fail(f"{name} {w}: Default {df} outside {mn}..{mx}")
        # Labels
        label = r["Label"]
        entries = label_entries(label) if label else []
        if entries is None:
            fail(f"{name} {w}: Label not in the form |a| |b| ...")
            entries = []
        if t == "bool" and label != "|Off| |On|":
            fail(f"{name} {w}: bool row without the label |Off| |On|")
        if i in (29, 54):
            if entries != ["%d%%" % k for k in range(201)]:
                fail(f"{name} {w}: keyboard-tracking label is not 0%..200%")
        elif i in (72, 73, 75, 76):
            if label != "|not defined yet|":
                fail(f"{name} {w}: label should be |not defined yet|")
        elif t == "float" and label:
            fail(f"{name} {w}: float row with a label")
        elif t == "stepped" and label and len(entries) != mx - mn + 1:
            fail(f"{name} {w}: {len(entries)} label entries for {mx - mn + 1} values")
        # MidiStepSize
        step = r["MidiStepSize"]
        if t == "float" or i in no_step_stepped:
            if step:
                fail(f"{name} {w}: MidiStepSize should be empty")
        elif t == "bool":
            if step != ("1" if i == 175 else "64"):
                fail(f"{name} {w}: bool row with MidiStepSize {step!r}")
        elif t == "stepped":
            m = re.match(r"^(\d+)/(\d+)$", step)
            if step != "1" and not (m and m.group(1) == "128" and int(m.group(2)) == mx + 1):
                fail(f"{name} {w}: MidiStepSize {step!r} does not fit {mn}..{mx}")
            if m and r["MidiCCMSB"] == "":
                fail(f"{name} {w}: fractional MidiStepSize without a controller")
        if r["MidiCCMSB"] != "":
            cc = integer(r, "MidiCCMSB", name, w)
            if cc is not None and not 0 <= cc <= 127:
                fail(f"{name} {w}: MidiCCMSB {cc} outside 0..127")
    return rows


def check_preferences():
    name = "PREFERENCES.csv"
    rows = read_csv(name, PREF_COLUMNS, 62)
    names, sids = {}, {}
    valid_names = 0
    # midi_out_cc14b: range 0..2 with the two entries "7Bit" and "14Bit", as the instrument reports it
    label_count_exceptions = {30}
    for i, r in enumerate(rows):
        w = f"row {i}"
        if r["ID"] != str(i):
            fail(f"{name} {w}: ID is {r['ID']!r}")
        if not r["_raw"]["Name"].startswith('"'):
            fail(f"{name} {w}: Name not quoted")
        if IDENT.match(r["Name"]):
            valid_names += 1
        elif not r["Name"].startswith("&"):
            fail(f"{name} {w}: Name {r['Name']!r} is not a valid identifier")
        if r["Name"] in names:
            fail(f"{name} {w}: Name {r['Name']} also in row {names[r['Name']]}")
        names[r["Name"]] = i
        if r["Description"] != r["Name"]:
            fail(f"{name} {w}: Description differs from Name")
        if r["StructureID"] != "":
            v = integer(r, "StructureID", name, w)
            if v is not None:
                if v in sids:
                    fail(f"{name} {w}: StructureID {v} also in row {sids[v]}")
                sids[v] = i
                if not 0 <= v < 268:
                    fail(f"{name} {w}: StructureID {v} outside the 268 words of the settings dump")
        if r["SysexID"] not in ("", str(i)):
            fail(f"{name} {w}: SysexID {r['SysexID']!r} is not the ID")
        if r["Disabled"] not in ("", "1"):
            fail(f"{name} {w}: Disabled is {r['Disabled']!r}")
        if r["JuceControl"] not in ("ComboBox", "Slider"):
            fail(f"{name} {w}: JuceControl is {r['JuceControl']!r}")
        if r["Field"] != ("Hardware" if i <= 52 else ""):
            fail(f"{name} {w}: Field is {r['Field']!r}")
        if r["Tooltip"] != "":
            fail(f"{name} {w}: Tooltip is not empty")
        mn, mx = integer(r, "Min", name, w), integer(r, "Max", name, w)
        if r["Default"] == "":
            if i <= 50:
                fail(f"{name} {w}: no Default")
        elif i > 50:
            fail(f"{name} {w}: Default should be empty")
        elif None not in (mn, mx) and not mn <= int(r["Default"]) <= mx:
            fail(f"{name} {w}: Default outside {mn}..{mx}")
        label = r["Label"]
        if label in ("", "float", "-0"):
            if label == "-0" and r["_raw"]["Label"] != "-0":
                fail(f"{name} {w}: -0 label should be a bare cell")
            continue
        entries = label_entries(label)
        if entries is None:
            fail(f"{name} {w}: Label not in the form |a| |b| ...")
        elif None not in (mn, mx) and len(entries) != mx - mn + 1 and i not in label_count_exceptions:
            fail(f"{name} {w}: {len(entries)} label entries for {mx - mn + 1} values")
    if valid_names != 59:
        fail(f"{name}: {valid_names} rows with a valid Name, expected 59")
    if len(sids) != 59:
        fail(f"{name}: {len(sids)} rows with a StructureID, expected 59")
    return rows


def check_categories():
    name = "PresetCategories.xml"
    data = open(os.path.join(ROOT, name), "rb").read()
    if len(data) != 729:
        fail(f"{name}: {len(data)} bytes, expected 729")
    if b"\r" in data:
        fail(f"{name}: contains CR characters")
    lines = data.decode().split("\n")
    if lines[:3] != ['<?xml version="1.0" encoding="UTF-8"?>', "", "<CATEGORY>"] or lines[-2:] != ["</CATEGORY>", ""]:
        fail(f"{name}: declaration, root or end not as expected")
    children = lines[3:-2]
    if len(children) != 32:
        fail(f"{name}: {len(children)} categories")
    for n, line in enumerate(children, start=1):
        if not re.match(r'^  <%d Name="[ -~]+"/>$' % n, line):
            fail(f"{name}: category line {n} is {line!r}")


def check_prefs(param_rows, pref_rows):
    name = "DEFAULTKolt9_Editor_Standalone.prefs"
    data = open(os.path.join(ROOT, name), "rb").read()
    if re.search(rb"[^\r]\n", data) or re.search(rb"\r[^\n]", data):
        fail(f"{name}: line ends are not all CR LF")
    text = data.decode()
    if not text.startswith('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<PROPERTIES>\r\n'):
        fail(f"{name}: does not begin with the declaration and PROPERTIES")
    if not text.endswith("</PROPERTIES>\r\n"):
        fail(f"{name}: does not end with </PROPERTIES> and CR LF")
    keys = re.findall(r'<VALUE name="([^"]*)"', text)
    if len(keys) != len(set(keys)):
        fail(f"{name}: repeated keys")
    pref_names = {r["Name"] for r in pref_rows}
    known = {"KnobBehavior", "TooltipsActive", "MidiPortWarnings", "DelayFilterControlInSendAll",
             "PreferencesShouldFade", "SearchSubfolders", "expandView", "RELEASE_MODE", "HardwareIsConnected",
             "FirmwareVersion", "CCMAPPING"}
    for k in keys:
        if pref_rows and k not in known and k not in pref_names:
            fail(f"{name}: key {k} is neither a known property nor a PREFERENCES Name")
    m = re.search(r"<CCMAPPING(.*?)/>", text, re.S)
    if not m:
        fail(f"{name}: no CCMAPPING element")
        return
    mapping = re.findall(r'(\S+)="([^"]*)"', m.group(1))
    descriptions = {r["Description"]: r for r in param_rows}
    for cc, d in mapping:
        if not cc.isdigit() or not 1 <= int(cc) <= 127:
            fail(f"{name}: controller attribute {cc!r}")
        if d not in descriptions and d != "Arp Run":
            fail(f"{name}: controller {cc} maps to {d!r}, which is no parameter Description")
        elif d in descriptions and descriptions[d]["MidiCCMSB"] not in ("", cc):
            fail(f"{name}: controller {cc} maps to {d!r}, whose MidiCCMSB is {descriptions[d]['MidiCCMSB']}")
    # every MidiCCMSB of the table appears in the default mapping
    by_cc = dict(mapping)
    for r in param_rows:
        cc = r["MidiCCMSB"]
        if cc and cc not in by_cc:
            fail(f"{name}: MidiCCMSB {cc} of {r['Name']} is not in the default mapping")
    print(f"{name}: {len(data)} bytes, {len(keys)} keys, {len(mapping)} controllers")


def main():
    params = check_parameters()
    prefs = []
    if os.path.exists(os.path.join(ROOT, "PREFERENCES.csv")):
        prefs = check_preferences()
    check_categories()
    check_prefs(params, prefs)
    for p in problems:
        print("FAIL:", p)
    for f in ("PARAMETERS.csv", "PREFERENCES.csv", "PresetCategories.xml", "DEFAULTKolt9_Editor_Standalone.prefs"):
        path = os.path.join(ROOT, f)
        if os.path.exists(path):
            print(f"{f}: {os.path.getsize(path)} bytes")
    print("OK" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
