"""The fleet benchmark's changes to the example configuration: each lands on
the shipped example, and one whose line is not there stops the benchmark
with the line and the file named, instead of timing the example unchanged."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
EXAMPLE = os.path.join(ROOT, "examples", "ad-break.toml")


def load_bench():
    spec = importlib.util.spec_from_file_location(
        "fleet_bench", os.path.join(ROOT, "bench", "fleet_bench.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class FleetBenchChangesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bench = load_bench()
        with open(EXAMPLE, encoding="utf-8") as f:
            cls.example = f.read()

    def lines(self, text):
        return text.splitlines()

    def test_every_change_lands_on_the_shipped_example(self):
        for design in ("split", "paired"):
            made = self.lines(self.bench.with_design(self.example, design, "ad-break.toml"))
            self.assertIn(f'design = "{design}"', made)
        made = self.lines(self.bench.big(self.example, "ad-break.toml"))
        self.assertIn("players = 1000", made)
        self.assertIn("days = 7", made)
        self.assertNotIn("players = 40", made)
        self.assertNotIn("days = 2", made)

    def test_a_change_whose_line_is_missing_names_it_and_the_file(self):
        cases = [
            ("no players line", self.example.replace("players = 40", "players = 41"),
             lambda t: self.bench.big(t, "ad-break.toml"), "'players = 40'"),
            ("no days line", self.example.replace("days = 2", "days = 3"),
             lambda t: self.bench.big(t, "ad-break.toml"), "'days = 2'"),
            # A longer number is not the line.
            ("players = 400", self.example.replace("players = 40", "players = 400"),
             lambda t: self.bench.big(t, "ad-break.toml"), "'players = 40'"),
            ("no design line", self.example.replace('design = "split"\n', ""),
             lambda t: self.bench.with_design(t, "paired", "ad-break.toml"), "'design = .*'"),
        ]
        for what, text, change, names in cases:
            with self.subTest(what):
                with self.assertRaises(SystemExit) as stop:
                    change(text)
                self.assertEqual(
                    str(stop.exception),
                    f"fleet_bench.py: ad-break.toml has no line {names} to change")


if __name__ == "__main__":
    unittest.main()
