#!/usr/bin/env python3
"""Prints the ratios of our side to bare Qt from Google Benchmark JSON files: medians over the
repetitions of wall time and process CPU (a start-up probe's own CPU where it reports one), ns
per pixel where a benchmark counts pixels, page faults per iteration, and errors."""
import json
import re
import statistics
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# Our benchmark name prefix -> the bare Qt one; imaging's Qt side has no scaler mode.
PAIRS = [("Control_", "BareQt_"), ("Wic/", "QtReader/"), ("Gdip/", "QtReader/"), ("Ours/", "Qt/")]
EXTRA = {"Control_Startup": ["BareQt_Startup", "BareQt_StartupText"]}


def load(paths):
    runs, errors = {}, {}
    for path in paths:
        for b in json.load(open(path))["benchmarks"]:
            name = b.get("run_name", b["name"])
            if b.get("error_occurred"):
                errors[name] = b.get("error_message", "")
                continue
            if b.get("run_type") != "iteration":
                continue
            unit = UNIT_MS[b.get("time_unit", "ns")]
            cpu = b["child_cpu_ns"] * 1e-6 if "child_cpu_ns" in b else b["cpu_time"] * unit
            runs.setdefault(name, []).append(
                {"wall": b["real_time"] * unit, "cpu": cpu, "faults": b.get("faults"),
                 "pixels": b.get("pixels"), "counters": b})
    return runs, errors


def median(rows, key):
    values = [r[key] for r in rows if r.get(key) is not None]
    return statistics.median(values) if values else None


def partners(name):
    base = name.split("/")[0]
    found = [name.replace(base, extra, 1) for extra in EXTRA.get(base, [])]
    for ours, qt in PAIRS:
        if name.startswith(ours):
            partner = qt + name[len(ours):]
            if ours == "Ours/":
                partner = re.sub(r"mode:\d+", "mode:0", partner)
            if partner not in found:
                found.append(partner)
            break
    return found


def short(name):
    return re.sub(r"/(process_time|manual_time|iterations:\d+)", "", name)


def fmt(value, digits=3):
    return "-" if value is None else f"{value:.{digits}g}"


def main(paths):
    runs, errors = load(paths)
    print(f"{'ours':44} {'bare Qt':20} {'wall ms':>17} {'ratio':>6} {'cpu ms':>17} {'ratio':>6}"
          f" {'ns/px wall':>13} {'faults':>11}")
    paired = set()
    for name, rows in sorted(runs.items()):
        for partner in partners(name):
            if partner not in runs:
                continue
            paired.update({name, partner})
            qt = runs[partner]
            w, qw, c, qc = median(rows, "wall"), median(qt, "wall"), median(rows, "cpu"), median(qt, "cpu")
            px = median(rows, "pixels")
            nspx = f"{w * 1e6 / px:.2f}/{qw * 1e6 / px:.2f}" if px else "-"
            faults = f"{fmt(median(rows, 'faults'))}/{fmt(median(qt, 'faults'))}"
            print(f"{short(name):44} {partner.split('/')[0]:20} {w:8.3f}/{qw:8.3f} {w / qw:6.2f} "
                  f"{c:8.3f}/{qc:8.3f} {c / qc:6.2f} {nspx:>13} {faults:>11}")
    for name, rows in sorted(runs.items()):
        if name in paired:
            continue
        counters = {k: statistics.median(r["counters"][k] for r in rows)
                    for k in ("sync_paint_ns", "deferred_update_ns", "sync_paints", "deferred_updates")
                    if k in rows[0]["counters"]}
        extra = " ".join(f"{k}={v / 1e6:.2f}ms" if k.endswith("_ns") else f"{k}={v:g}"
                         for k, v in counters.items())
        print(f"{short(name):44} {'(alone)':20} wall {median(rows, 'wall'):.3f} ms, cpu {median(rows, 'cpu'):.3f} ms {extra}")
    for name, message in errors.items():
        print(f"ERROR {name}: {message}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
