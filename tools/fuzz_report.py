#!/usr/bin/env python3
"""Reads the logs of libFuzzer runs and prints one campaign line per target.

    fuzz_report.py TARGET LOG... [--total-file FILE]

A target may have been run several times (it is started again after each finding), so its logs
are summed: inputs run, the seconds they took (inputs over each run's own exec/s), the coverage
features of the latest run, and every finding with its artifact path. With --total-file the
inputs are also added to the count kept there across campaigns. The line is

    TARGET  inputs=N  exec/s=N  features=N  total=N  findings=N [KIND:PATH ...]

and the exit status is 1 when a log holds a finding.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True

STATUS = re.compile(r"^#(\d+)\s+\w+\s+.*?\bft: (\d+)\b.*?\bexec/s: (\d+)")
EXECUTED = re.compile(r"^stat::number_of_executed_units:\s*(\d+)")
RATE = re.compile(r"^stat::average_exec_per_sec:\s*(\d+)")
ARTIFACT = re.compile(r"Test unit written to (\S+)")
# A finding whose artifact could not be written still stops the run with one of these.
FAILURE = re.compile(r"^==\d+==\s*ERROR: (libFuzzer: \S+|AddressSanitizer|LeakSanitizer)|^SUMMARY: UndefinedBehaviorSanitizer")


class Run:
    """What one libFuzzer log says."""

    def __init__(self):
        self.inputs = 0
        self.rate = 0
        self.features = 0
        self.findings = []
        self.failed = False


def read_log(text):
    run = Run()
    last_status = None
    for line in text.splitlines():
        m = STATUS.match(line)
        if m:
            last_status = m
            continue
        m = EXECUTED.match(line)
        if m:
            run.inputs = int(m.group(1))
            continue
        m = RATE.match(line)
        if m:
            run.rate = int(m.group(1))
            continue
        m = ARTIFACT.search(line)
        if m:
            path = m.group(1)
            kind = os.path.basename(path).split("-", 1)[0]
            run.findings.append((kind, path))
            continue
        if FAILURE.search(line):
            run.failed = True
    if last_status:
        run.features = int(last_status.group(2))
        # Without final statistics (a killed run) the latest status line is the best count.
        if run.inputs == 0:
            run.inputs = int(last_status.group(1))
            run.rate = int(last_status.group(3))
    return run


class Summary:
    """Several runs of one target taken together."""

    def __init__(self, runs):
        self.inputs = sum(r.inputs for r in runs)
        seconds = sum(r.inputs / r.rate for r in runs if r.rate > 0)
        self.rate = int(round(self.inputs / seconds)) if seconds > 0 else 0
        self.features = runs[-1].features if runs else 0
        for r in reversed(runs):
            if r.features:
                self.features = r.features
                break
        self.findings = [f for r in runs for f in r.findings]
        # A run that failed without an artifact is still a finding.
        self.unwritten = sum(1 for r in runs if r.failed and not r.findings)

    def finding_count(self):
        return len(self.findings) + self.unwritten


def format_line(target, summary, total=None):
    parts = [target, "inputs=%d" % summary.inputs, "exec/s=%d" % summary.rate, "features=%d" % summary.features]
    if total is not None:
        parts.append("total=%d" % total)
    parts.append("findings=%d" % summary.finding_count())
    parts += ["%s:%s" % f for f in summary.findings]
    if summary.unwritten:
        parts.append("unwritten:%d" % summary.unwritten)
    return "  ".join(parts)


def add_to_total(path, inputs):
    before = 0
    if os.path.exists(path):
        with open(path) as f:
            text = f.read().strip()
        before = int(text) if text.isdigit() else 0
    with open(path, "w") as f:
        f.write("%d\n" % (before + inputs))
    return before + inputs


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("target")
    parser.add_argument("logs", nargs="+")
    parser.add_argument("--total-file")
    args = parser.parse_args(argv)
    runs = []
    for log in args.logs:
        with open(log, errors="replace") as f:
            runs.append(read_log(f.read()))
    summary = Summary(runs)
    total = add_to_total(args.total_file, summary.inputs) if args.total_file else None
    print(format_line(args.target, summary, total))
    return 1 if summary.finding_count() else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
