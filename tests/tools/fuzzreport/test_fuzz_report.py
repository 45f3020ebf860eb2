#!/usr/bin/env python3
"""The fuzzing campaign's report (tools/fuzz_report.py) read from libFuzzer logs recorded from
the system's own targets: a clean one-second run of fuzz_zip_reader with final statistics, and
a run of fuzz_menus_commands stopped by a one-second timeout.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import fuzz_report  # noqa: E402

CLEAN = os.path.join(HERE, "zip_reader_clean.log")
TIMEOUT = os.path.join(HERE, "menus_commands_timeout.log")


def read(path):
    with open(path) as f:
        return fuzz_report.read_log(f.read())


def report(*args):
    return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "fuzz_report.py")] + list(args),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


class ReadLog(unittest.TestCase):
    def test_clean_run_gives_its_final_statistics_and_latest_features(self):
        run = read(CLEAN)
        self.assertEqual(run.inputs, 14257)
        self.assertEqual(run.rate, 7128)
        self.assertEqual(run.features, 1312)
        self.assertEqual(run.findings, [])
        self.assertFalse(run.failed)

    def test_timeout_names_its_artifact(self):
        run = read(TIMEOUT)
        self.assertEqual(run.inputs, 2)
        self.assertEqual(run.findings, [("timeout", "a/timeout-0282603e5b98527eae30238e95cc3ad226772bf9")])
        self.assertTrue(run.failed)

    def test_killed_run_falls_back_to_its_latest_status_line(self):
        with open(CLEAN) as f:
            text = f.read()
        cut = text[:text.index("#14257\tDONE")]
        run = fuzz_report.read_log(cut)
        last = [line for line in cut.splitlines() if line.startswith("#")][-1]
        self.assertEqual(run.inputs, int(last.split()[0][1:]))
        self.assertGreater(run.features, 0)

    def test_failure_without_artifact_is_still_a_finding(self):
        run = fuzz_report.read_log("==12== ERROR: AddressSanitizer: heap-buffer-overflow on address\n")
        summary = fuzz_report.Summary([run])
        self.assertEqual(summary.finding_count(), 1)


class Report(unittest.TestCase):
    def test_line_of_a_clean_target(self):
        run = report("fuzz_zip_reader", CLEAN)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.split(),
                         ["fuzz_zip_reader", "inputs=14257", "exec/s=7128", "features=1312", "findings=0"])

    def test_runs_of_one_target_add_up_and_a_finding_fails(self):
        with tempfile.TemporaryDirectory() as work:
            total = os.path.join(work, "total")
            with open(total, "w") as f:
                f.write("1000\n")
            run = report("fuzz_x", CLEAN, TIMEOUT, "--total-file", total)
            self.assertEqual(run.returncode, 1)
            fields = run.stdout.split()
            self.assertIn("inputs=14259", fields)
            # The timed-out run reports no rate: the seconds are those of the clean run.
            self.assertIn("exec/s=7129", fields)
            self.assertIn("total=15259", fields)
            self.assertIn("findings=1", fields)
            self.assertIn("timeout:a/timeout-0282603e5b98527eae30238e95cc3ad226772bf9", fields)
            with open(total) as f:
                self.assertEqual(f.read().strip(), "15259")


if __name__ == "__main__":
    unittest.main()
