"""The picture of a run: its size, and the player's path where the trace
puts it, in the colour of its wanted level."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import matplotlib.image  # noqa: E402
import plot_run  # noqa: E402

CITY = {
    "bounds": {"min": [0, 0, 0], "max": [200, 0, 200]},
    "junctions": [{"id": 0, "pos": [0, 0, 100]}, {"id": 1, "pos": [200, 0, 100]}],
    "streets": [{"from": 0, "to": 1, "width": 16, "lanes": 2}],
    "buildings": [{"center": [100, 5, 40], "size": [60, 10, 40]}],
    "water": [{"name": "Lake", "center": [100, 0, 160], "size": [40, 1, 30]}],
    "ramps": [],
}


def trace_line(t, x, wanted, scene="GamePlay"):
    return {"t": t, "scene": scene, "player": [x, 0.0, 100.0], "vehicle": None,
            "wanted": wanted, "coins": 10 * t, "pedestrians": [], "police": [],
            "vehicles": [], "helicopter": None, "busted": 0.0}


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def near(pixels, colour, tolerance=0.1):
    """Whether any pixel of a small patch has the colour (the patch's edges
    are blended with what lies beneath)."""
    return any(all(abs(float(a) - b) <= tolerance for a, b in zip(p[:3], colour))
               for row in pixels for p in row)


class PlotRunTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write_lines(self, name, rows):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            for r in rows:
                f.write(json.dumps(r) + "\n")
        return path

    def pixel_of(self, fig, ax, image, x, z):
        fig.canvas.draw()
        px, py = ax.transData.transform((x, z))
        row, column = int(round(image.shape[0] - py)), int(round(px))
        return image[row - 2:row + 3, column - 2:column + 3]

    def test_the_path_is_drawn_where_the_player_went_in_its_wanted_colour(self):
        # Walking east along the street: no stars for the first 100 m, three after.
        trace = [trace_line(t, 20.0 + 8.0 * t, 0 if t <= 10 else 3) for t in range(21)]
        events = [{"time": 5.0, "frame": 300, "service": "max", "name": "paid",
                   "params": [{"name": "format", "type": "string", "value": "interstitial"},
                              {"name": "revenue", "type": "double", "value": 0.01}]}]
        fig, ax = plot_run.render(trace, events, CITY, whole_city=True)
        out = os.path.join(self.dir.name, "run.png")
        fig.savefig(out)
        image = matplotlib.image.imread(out)
        width, height = plot_run.FIGURE_INCHES
        self.assertEqual(image.shape[:2], (height * plot_run.DPI, width * plot_run.DPI))
        self.assertTrue(near(self.pixel_of(fig, ax, image, 60.0, 100.0),
                             rgb(plot_run.WANTED_COLOURS[0])))
        self.assertTrue(near(self.pixel_of(fig, ax, image, 160.0, 100.0),
                             rgb(plot_run.WANTED_COLOURS[3])))
        # Off the path, the building is as it was drawn.
        self.assertTrue(near(self.pixel_of(fig, ax, image, 100.0, 40.0), rgb("#bfbfbf")))

    def test_the_command_writes_svg_and_names_a_bad_line(self):
        trace = self.write_lines("trace.jsonl", [trace_line(t, 50.0 + t, 0) for t in range(5)])
        city = self.write_lines("city.json", [CITY])
        svg = os.path.join(self.dir.name, "run.svg")
        self.assertEqual(plot_run.main(["--trace", trace, "--city", city, "-o", svg]), 0)
        with open(svg) as f:
            self.assertIn("<svg", f.read(2000))
        bad = os.path.join(self.dir.name, "bad.jsonl")
        with open(bad, "w") as f:
            f.write(json.dumps(trace_line(0, 1.0, 0)) + "\n{not json\n")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "plot_run.py"),
                                 "--trace", bad, "--city", city, "-o", svg],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("bad.jsonl:2:", result.stderr)

    @unittest.skipUnless(os.environ.get("CITYRUN_BIN"), "CITYRUN_BIN names no cityrun to run")
    def test_a_short_city_run_is_drawn(self):
        trace = os.path.join(self.dir.name, "trace.jsonl")
        events = os.path.join(self.dir.name, "events.jsonl")
        subprocess.run([os.environ["CITYRUN_BIN"], "--scenario",
                        os.path.join(ROOT, "assets", "scenarios", "city.txt"), "--seconds", "50",
                        "--quiet", "--data-dir", os.path.join(self.dir.name, "data"),
                        "--trace", trace, "--events", events],
                       check=True, stdout=subprocess.DEVNULL)
        rows = plot_run.read_json_lines(trace, "trace")
        city = plot_run.read_city(os.path.join(ROOT, "assets", "city.json"))
        fig, ax = plot_run.render(rows, plot_run.read_json_lines(events, "events"), city)
        out = os.path.join(self.dir.name, "run.png")
        fig.savefig(out)
        image = matplotlib.image.imread(out)
        # The player stands still in the city for a while; where it stood the
        # path is drawn in the colour of the wanted level it had there.
        standing = [r for r in rows if r.get("player") and r["scene"] == "GamePlay"
                    and not r.get("vehicle")]
        self.assertTrue(standing)
        colours = [rgb(c) for c in plot_run.WANTED_COLOURS]
        hits = [any(near(self.pixel_of(fig, ax, image, r["player"][0], r["player"][2]), c)
                    for c in colours) for r in standing]
        self.assertGreater(sum(hits), len(hits) // 2)


if __name__ == "__main__":
    unittest.main()
