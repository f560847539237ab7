#!/usr/bin/python3
"""scripts/run-tests: the tests dealt out to several CTest runs side by side
each run once, a failure without the label live fails the run and is not run
again, a failed live test runs once more on its own, and a green run of all
writes the record of the long tests."""

import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_TESTS = os.path.join(os.path.dirname(HERE), "run-tests")


class RunTests(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()
        self.ran = os.path.join(self.build, "ran.txt")
        self.tests = []
        self.extra = ""

    def tearDown(self):
        shutil.rmtree(self.build)

    def add(self, name, script, live=False):
        self.tests.append((name, script, live))

    def passing(self, name, live=False):
        self.add(name, 'echo %s >> "%s"' % (name, self.ran), live)

    def run_tests(self, jobs, which="all"):
        lines = []
        for name, script, live in self.tests:
            lines.append('add_test([=[%s]=] "/bin/sh" "-c" [=[%s]=])' % (name, script))
            if live:
                lines.append('set_tests_properties([=[%s]=] PROPERTIES LABELS "live")' % name)
        lines.append(self.extra)
        with open(os.path.join(self.build, "CTestTestfile.cmake"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        done = subprocess.run([RUN_TESTS, self.build, str(jobs), which], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def runs(self):
        with open(self.ran, encoding="utf-8") as f:
            return sorted(f.read().split())

    def test_every_test_runs_once_across_the_ctest_runs(self):
        names = ["T%02d" % n for n in range(23)]
        for name in names:
            self.passing(name, live=name.endswith("7"))
        code, out = self.run_tests(12)
        self.assertEqual(code, 0, out)
        self.assertEqual(self.runs(), names)
        self.assertIn("23 tests in 3 CTest runs side by side,", out)
        self.assertIn("== the ten slowest tests", out)
        self.assertNotIn("Passed", out)
        for k in range(3):
            self.assertTrue(os.path.isfile(os.path.join(self.build, "Testing/shards/%d/output.log" % k)))
        self.assertTrue(os.path.isfile(os.path.join(self.build, "test-costs.txt")))

    def test_the_long_tests_are_dealt_out_by_their_recorded_lengths(self):
        # Three long tests first by number: dealt in turn they would share a
        # run with each other's neighbours; by length each run gets one, and
        # the short ones fill the runs up evenly.
        for name in ("Long1", "Long2", "Long3", "Long4"):
            self.passing(name)
        for n in range(12):
            self.passing("Short%02d" % n)
        costs = os.path.join(self.build, "costs.txt")
        with open(costs, "w", encoding="utf-8") as out:
            out.write("# seconds, test\n30.0 Long1\n20.0 Long2\n20.0 Long3\n10.0 Long4\n")
        os.environ["PROTOEMU_TEST_COSTS"] = costs
        try:
            code, out = self.run_tests(12)
        finally:
            del os.environ["PROTOEMU_TEST_COSTS"]
        self.assertEqual(code, 0, out)
        dealt = []
        for k in range(3):
            with open(os.path.join(self.build, "Testing/shards/%d/chosen.txt" % k), encoding="utf-8") as f:
                dealt.append([int(n) for n in f.read().strip().split(",")[3:]])
        self.assertEqual(sorted(n for run in dealt for n in run), list(range(1, 17)))
        # Long1 alone with its shorts; Long2 and Long3 apart; Long4 beside
        # the lighter of them.
        self.assertEqual([sorted(n for n in run if n <= 4) for run in dealt], [[1], [2, 4], [3]])

    def test_the_labels_choose_what_runs(self):
        self.passing("Unit1")
        self.passing("Live1", live=True)
        self.passing("Unit2")
        code, out = self.run_tests(8, "unit")
        self.assertEqual(code, 0, out)
        self.assertEqual(self.runs(), ["Unit1", "Unit2"])
        os.remove(self.ran)
        code, out = self.run_tests(8, "live")
        self.assertEqual(code, 0, out)
        self.assertEqual(self.runs(), ["Live1"])

    def test_a_resource_lock_keeps_every_test_in_one_ctest_run(self):
        for name in ("A", "B", "C", "D", "E", "F"):
            self.passing(name)
        self.extra = 'set_tests_properties([=[C]=] PROPERTIES RESOURCE_LOCK "port")'
        code, out = self.run_tests(12)
        self.assertEqual(code, 0, out)
        self.assertEqual(self.runs(), ["A", "B", "C", "D", "E", "F"])
        self.assertIn("6 tests in one CTest run,", out)

    def test_no_test_chosen_is_a_run_of_none(self):
        self.passing("A")
        code, out = self.run_tests(8, "live")
        self.assertEqual(code, 0, out)
        self.assertFalse(os.path.exists(self.ran))
        self.assertIn("0 tests in 0 CTest runs side by side,", out)

    def test_a_failure_without_the_label_live_fails_the_run_and_is_not_run_again(self):
        for name in ("A", "B", "C", "D", "E"):
            self.passing(name)
        self.add("Broken", 'echo Broken >> "%s"; echo what went wrong; exit 1' % self.ran)
        code, out = self.run_tests(8)
        self.assertEqual(code, 1, out)
        self.assertEqual(self.runs(), ["A", "B", "Broken", "C", "D", "E"])
        self.assertIn("never run again", out)
        self.assertIn("   Broken\n", out)
        self.assertIn("what went wrong", out)
        self.assertFalse(os.path.exists(os.path.join(self.build, "test-costs.txt")))

    def test_a_failed_live_test_runs_once_more_and_its_second_verdict_holds(self):
        mark = os.path.join(self.build, "failed-once")
        for name in ("A", "B", "C"):
            self.passing(name)
        self.add("Flaky", 'echo Flaky >> "%s"; [ -e "%s" ] && exit 0; touch "%s"; exit 1' % (self.ran, mark, mark),
                 live=True)
        code, out = self.run_tests(8)
        self.assertEqual(code, 0, out)
        self.assertEqual(self.runs(), ["A", "B", "C", "Flaky", "Flaky"])
        self.assertIn("live test Flaky failed once and passed on its rerun", out)

        self.tests = [t for t in self.tests if t[0] != "Flaky"]
        self.add("Down", 'echo Down >> "%s"; exit 1' % self.ran, live=True)
        os.remove(self.ran)
        code, out = self.run_tests(8)
        self.assertEqual(code, 1, out)
        self.assertEqual(self.runs(), ["A", "B", "C", "Down", "Down"])
        self.assertIn("live test Down failed twice", out)

    def test_a_relative_path_to_the_script_finds_its_records(self):
        # As `make test` calls it, from the top of the tree: the record of
        # long tests beside the script deals them out.
        top = tempfile.mkdtemp()
        os.mkdir(os.path.join(top, "scripts"))
        shutil.copy(RUN_TESTS, os.path.join(top, "scripts", "run-tests"))
        with open(os.path.join(top, "scripts", "test-costs.txt"), "w", encoding="utf-8") as out:
            out.write("# seconds, test\n30.0 Long1\n29.0 Long2\n")
        shutil.rmtree(self.build)
        self.build = os.path.join(top, "build")
        os.mkdir(self.build)
        self.ran = os.path.join(self.build, "ran.txt")
        for name in ("Long1", "Long2", "Short1", "Short2"):
            self.passing(name)
        lines = ['add_test([=[%s]=] "/bin/sh" "-c" [=[%s]=])' % (n, s) for n, s, _ in self.tests]
        with open(os.path.join(self.build, "CTestTestfile.cmake"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        try:
            done = subprocess.run(["scripts/run-tests", "build", "8"], cwd=top, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            dealt = []
            for k in range(2):
                with open(os.path.join(self.build, "Testing/shards/%d/chosen.txt" % k), encoding="utf-8") as f:
                    dealt.append(sorted(int(n) for n in f.read().strip().split(",")[3:]))
            # By the record: Long1 alone, the short ones beside Long2 (by
            # number alone: 1 and 3, 2 and 4).
            self.assertEqual(dealt, [[1], [2, 3, 4]])
        finally:
            self.build = top


if __name__ == "__main__":
    unittest.main()
