#!/usr/bin/env python3
"""Runs Tavix and its peers side by side and prints the medians and their ratios.

Each figure is a pair of whole commands. In every round hyperfine runs each command of
every pair once, so both sides meet the same state of the machine; the medians over the
rounds are compared. Peak memory is read per process from the kernel's accounting.

Usage: compare.py WORK_FOLDER ROUNDS   (run.sh prepares the folder and calls this)
"""
import json
import os
import shlex
import statistics
import subprocess
import sys

work, rounds = sys.argv[1], int(sys.argv[2])
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.abspath(os.path.join(here, "..", ".."))
fill = os.path.join(root, "build", "bin", "tavix-fill")
examples = os.path.join(root, "data", "Examples")
invoice = os.path.join(examples, "Invoice.TXL")
node = "node " + shlex.quote(os.path.join(here, "docxtemplater-fill.js"))
tags = os.path.join(work, "Invoice-tags.docx")
answers = os.path.join(work, "answers.json")


def q(path):
    return shlex.quote(path)


def out(name):
    return os.path.join(work, "out", name)


PAIRS = [
    ("1,000 .docx from one CSV",
     f"{q(fill)} --backend embedded --csv {q(work)}/rows.csv {q(invoice)} -o {q(out('tavix'))}",
     f"{node} {q(tags)} {q(answers)} {q(out('peer'))}"),
    ("one .docx, start-up included",
     f"{q(fill)} --backend embedded --csv {q(work)}/rows1.csv {q(invoice)} -o {q(out('tavix1'))}",
     f"{node} {q(tags)} {q(answers)} {q(out('peer1'))} 1"),
    ("1,000 .docx against the floor",
     f"{q(fill)} --backend embedded --csv {q(work)}/rows.csv {q(invoice)} -o {q(out('tavix'))}",
     f"python3 {q(os.path.join(here, 'floor.py'))} {q(os.path.join(examples, 'Invoice.dotx'))} {q(out('floor'))} 1000"),
    ("20 .doc from a binary .dot through LibreOffice",
     f"{q(fill)} --backend libreoffice --csv {q(work)}/rows20.csv {q(invoice)} -o {q(out('tavixlo'))}",
     f"/usr/bin/python3 {q(os.path.join(here, 'uno-fill.py'))} {q(os.path.join(examples, 'Invoice.dot'))} {q(out('uno'))} 20"),
    ("50 PDFs",
     f"{q(fill)} --backend embedded --pdf-only --csv {q(work)}/rows50.csv {q(invoice)} -o {q(out('tavixpdf'))}",
     f"{node} {q(tags)} {q(answers)} {q(out('peerpdf'))} 50 && "
     f"soffice -env:UserInstallation=file://{q(work)}/pdfprofile --headless --convert-to pdf "
     f"--outdir {q(out('peerpdf'))} {q(out('peerpdf'))}/*.docx >/dev/null"),
]


def run_round(commands):
    report = os.path.join(work, "round.json")
    args = ["hyperfine", "--runs", "1", "--style", "none", "--export-json", report,
            "--prepare", f"rm -rf {q(os.path.join(work, 'out'))}"] + commands
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return [r["mean"] for r in json.load(f)["results"]]


def peak_kib(command):
    subprocess.run(["rm", "-rf", os.path.join(work, "out")], check=True)
    child = subprocess.Popen(["sh", "-c", "exec " + command], stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss


def main():
    commands = [c for _, a, b in PAIRS for c in (a, b)]
    times = [[] for _ in commands]
    for _ in range(rounds):
        for i, seconds in enumerate(run_round(commands)):
            times[i].append(seconds)
    print(f"medians of {rounds} interleaved rounds; load average {os.getloadavg()[0]:.2f}")
    print(f"{'figure':48} {'Tavix':>9} {'peer':>9} {'ratio':>7}")
    for n, (name, _, _) in enumerate(PAIRS):
        tavix, peer = statistics.median(times[2 * n]), statistics.median(times[2 * n + 1])
        print(f"{name:48} {tavix:8.3f}s {peer:8.3f}s {tavix / peer:7.2f}")
    tavix_mem, peer_mem = peak_kib(PAIRS[0][1]), peak_kib(PAIRS[0][2])
    print(f"{'peak memory, 1,000 documents':48} {tavix_mem / 1024:6.1f}MiB {peer_mem / 1024:6.1f}MiB "
          f"{tavix_mem / peer_mem:7.2f}")


if __name__ == "__main__":
    main()
