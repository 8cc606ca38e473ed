"""The picture of a run: the path where the trace puts it in the colour of
its wanted level, a mark where each thing happened, the frame round the
visited part, labels that never cover each other, and a file of the wrong
kind refused."""
import contextlib
import io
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
import matplotlib.text  # noqa: E402
import plot_run  # noqa: E402

CITY = {
    "bounds": {"min": [0, 0, 0], "max": [1000, 0, 1000]},
    "junctions": [{"id": 0, "pos": [0, 0, 100]}, {"id": 1, "pos": [1000, 0, 100]}],
    "streets": [{"from": 0, "to": 1, "width": 16, "lanes": 2}],
    "buildings": [{"center": [100, 5, 40], "size": [60, 10, 40]}],
    "water": [{"name": "Lake", "center": [100, 0, 160], "size": [40, 1, 30]}],
    "ramps": [],
}


def trace_line(t, x, wanted=0, scene="GamePlay", vehicle=None, z=100.0, police=()):
    return {"t": t, "scene": scene, "player": [x, 0.0, z], "vehicle": vehicle,
            "wanted": wanted, "coins": 10 * t, "pedestrians": [],
            "police": [list(p) for p in police], "vehicles": [], "helicopter": None,
            "busted": 0.0}


def event(time, service, name, **params):
    return {"time": time, "frame": int(time * 60), "service": service, "name": name,
            "params": [{"name": k, "type": "string", "value": v} for k, v in params.items()]}


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def near(pixels, colour, tolerance=0.1):
    """Whether any pixel of a small patch has the colour (the patch's edges
    are blended with what lies beneath)."""
    return any(all(abs(float(a) - b) <= tolerance for a, b in zip(p[:3], colour))
               for row in pixels for p in row)


def overlapping(boxes):
    return [(a, b) for i, a in enumerate(boxes) for b in boxes[i + 1:] if a.overlaps(b)]


class PlotRunTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write_lines(self, name, rows):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            for r in rows:
                f.write((r if isinstance(r, str) else json.dumps(r)) + "\n")
        return path

    def draw(self, fig):
        out = os.path.join(self.dir.name, "run.png")
        fig.savefig(out)
        return matplotlib.image.imread(out)

    def pixel_of(self, fig, ax, image, x, z):
        px, py = ax.transData.transform((x, z))
        row, column = int(round(image.shape[0] - py)), int(round(px))
        return image[row - 2:row + 3, column - 2:column + 3]

    def test_the_path_is_drawn_where_the_player_went_in_its_wanted_colour(self):
        # Walking east along the street: no stars for the first 100 m, three after.
        trace = [trace_line(t, 20.0 + 8.0 * t, 0 if t <= 10 else 3) for t in range(21)]
        fig, ax = plot_run.render(trace, [], CITY, whole_city=True)
        image = self.draw(fig)
        width, height = plot_run.FIGURE_INCHES
        self.assertEqual(image.shape[:2], (height * plot_run.DPI, width * plot_run.DPI))
        self.assertTrue(near(self.pixel_of(fig, ax, image, 60.0, 100.0),
                             rgb(plot_run.WANTED_COLOURS[0])))
        self.assertTrue(near(self.pixel_of(fig, ax, image, 170.0, 100.0),
                             rgb(plot_run.WANTED_COLOURS[3])))

    def test_each_happening_is_marked_where_the_player_was(self):
        # East along the street at 5 m/s, into Car1 at 8 s and out at 16 s,
        # a kill at 4 s (the log's) and busted at 20 s (the events').
        trace = [trace_line(t, 100.0 + 5.0 * t, vehicle="Car1" if 8 <= t < 16 else None)
                 for t in range(25)]
        events = [event(20.0, "ui", "text", object="BustedText",
                        path="Enviorment/HUDCanvas/BustedPanel/BustedText", text="BUSTED")]
        log = [(4.0, "Pilot: Pedestrian is down")]
        fig, ax = plot_run.render(trace, events, CITY, log=log)
        image = self.draw(fig)
        marks = {"taken": (140.0, "#ff00ff"), "kill": (120.0, "#d62728"),
                 "busted": (200.0, "#1f3a93")}
        for kind, (x, colour) in marks.items():
            with self.subTest(kind):
                self.assertTrue(near(self.pixel_of(fig, ax, image, x, 100.0), rgb(colour)))
        # Along the path where nothing happened, no mark's colour.
        between = self.pixel_of(fig, ax, image, 130.0, 100.0)
        for kind, (x, colour) in marks.items():
            with self.subTest(absent=kind):
                self.assertFalse(near(between, rgb(colour)))
        self.assertTrue(near(between, rgb(plot_run.WANTED_COLOURS[0])))

    def test_a_file_of_the_wrong_kind_is_refused_with_what_was_expected(self):
        trace = self.write_lines("trace.jsonl", [trace_line(t, 50.0 + t) for t in range(5)])
        events = self.write_lines("events.jsonl", [
            event(1.0, "max", "paid", format="interstitial", revenue=0.01)])
        log = self.write_lines("run.log", ["cityrun: TallyraSplash, 5 s at 60 fps",
                                           "[0.017] Tallyra: Start Method Called."])
        city = self.write_lines("city.json", [CITY])
        garbage = self.write_lines("garbage.jsonl", [trace_line(0, 1.0),
                                                     dict(trace_line(1, 2.0), player="here")])
        cases = [
            (["--trace", events], "events.jsonl: this is an events file (cityrun --events), "
                                  "not a trace; give it as --events"),
            (["--trace", trace, "--events", trace], "trace.jsonl: this is a trace (cityrun "
                                                    "--trace), not an events file"),
            (["--trace", log], "run.log:1: not a JSON line of a trace"),
            (["--trace", trace, "--log", events], "events.jsonl: this is a JSON lines file"),
            (["--trace", trace, "--log", city], "city.json: this is a JSON lines file"),
            (["--trace", garbage], 'garbage.jsonl:2: "player" is "here", not null or a '
                                   "position"),
            (["--trace", trace, "--city", trace], "trace.jsonl:2:1: the city is not JSON"),
            (["--trace", self.write_lines("two.jsonl", [trace_line(0, 1.0), trace_line(1, 2.0),
                                                        trace_line(0, 1.0)])],
             'two.jsonl:3: "t" goes from 1 back to 0; a trace is one run\'s'),
            (["--trace", self.write_lines("empty.jsonl", [])], "the trace is empty"),
        ]
        out = os.path.join(self.dir.name, "run.png")
        for args, message in cases:
            with self.subTest(message):
                stderr = io.StringIO()
                with contextlib.redirect_stderr(stderr):
                    code = plot_run.main(args + (["--city", city] if "--city" not in args
                                                 else []) + ["-o", out])
                self.assertEqual(code, 2)
                self.assertIn(message, stderr.getvalue())
                self.assertFalse(os.path.exists(out))
        # From the command line, the same: exit 2, the message, no picture.
        result = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "plot_run.py"),
                                 "--trace", events, "--city", city, "-o", out],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("this is an events file", result.stderr)
        self.assertFalse(os.path.exists(out))
        # The right files, each in its place, draw (SVG here).
        svg = os.path.join(self.dir.name, "run.svg")
        self.assertEqual(plot_run.main(["--trace", trace, "--events", events, "--log", log,
                                        "--city", city, "-o", svg]), 0)
        with open(svg) as f:
            self.assertIn("<svg", f.read(2000))

    def test_labels_never_cover_each_other_and_the_legend_stands_beside_the_map(self):
        # A crowded minute: the player creeps 1 m a second while an ad, a kill
        # or a mission event comes every second, and a 1 s scene between two.
        trace = [trace_line(t, 300.0 + t, scene="Loading" if t == 1 else
                            "MainMenu" if t < 1 else "GamePlay") for t in range(61)]
        events, log, expected = [], [], ["0 s start", "30 s", "60 s", "60 s end"]
        for t in range(2, 60):
            if t % 3 == 0:
                events.append(event(t + 0.4, "admob", "paid", format="rewarded", revenue=0.01))
                expected.append(f"{t} s rewarded (admob)")
            elif t % 3 == 1:
                log.append((t + 0.2, f"Pilot: Pedestrian{t} is down"))
                expected.append(f"{t} s killed Pedestrian{t}")
            else:
                log.append((t + 0.1, f'ActivityManager: offering "Mission {t}" ({t})'))
                events.append(event(t + 0.3, "firebase", "LevelStart", LevelNo=t))
                events.append(event(t + 0.9, "firebase", "LevelComplete", LevelNo=t))
                expected += [f"{t} s offered Mission {t}", f"{t} s started Mission {t}",
                             f"{t + 1} s completed Mission {t}"]
        fig, ax = plot_run.render(trace, events, CITY, log=log)
        fig.canvas.draw()
        renderer = fig.canvas.get_renderer()
        frame = ax.get_window_extent(renderer)
        # The text's own box (an annotation's extent holds its leader line too).
        boxes = [matplotlib.text.Text.get_window_extent(t, renderer) for t in ax.texts]
        self.assertGreater(len(boxes), 10)
        self.assertEqual(overlapping(boxes), [])
        for box in boxes:
            self.assertTrue(frame.x0 <= box.x0 and box.x1 <= frame.x1 and frame.y0 <= box.y0
                            and box.y1 <= frame.y1, box)
        # Every happening is told, on the map or in the list beside it; the
        # list counts those it has no room for.
        told = "\n".join(t.get_text() for a in fig.axes for t in a.texts).split("\n")
        untold = [line for line in expected if line not in told]
        more = [line for line in told if line.endswith(" more (on the timeline)")]
        self.assertEqual(more, [f"and {len(untold)} more (on the timeline)"] if untold else [])
        for a in fig.axes:
            for t in a.texts:
                if t.get_text().startswith("labels with no room"):
                    box, room = t.get_window_extent(renderer), a.get_window_extent(renderer)
                    self.assertTrue(room.y0 <= box.y0 and box.y1 <= room.y1, (box, room))
        legends = [a.get_legend() for a in fig.axes if a.get_legend()]
        self.assertTrue(legends)
        for legend in legends:
            self.assertFalse(legend.get_window_extent(renderer).overlaps(frame))
        # The scenes' names stand inside their bars, or not at all.
        scenes = next(a for a in fig.axes if a.get_ylabel() == "scene")
        names = [t for t in scenes.texts]
        self.assertEqual(overlapping([t.get_window_extent(renderer) for t in names]), [])
        self.assertEqual([t.get_text() for t in names], ["GamePlay"])

    def test_the_map_is_framed_on_the_visited_part_with_a_margin(self):
        # A diagonal walk from (100, 100) to (400, 250) in a 1 km city, with a
        # police unit seen far away that the frame does not reach for.
        trace = [trace_line(t, 100.0 + 10.0 * t, z=100.0 + 5.0 * t, police=[(900, 0, 900)])
                 for t in range(31)]
        fig, ax = plot_run.render(trace, [], CITY)
        fig.canvas.draw()
        (x0, x1), (z0, z1) = ax.get_xlim(), ax.get_ylim()
        margin = 0.1 * 300
        self.assertLessEqual(x0, 100 - margin)
        self.assertGreaterEqual(x1, 400 + margin)
        self.assertLessEqual(z0, 100 - margin)
        self.assertGreaterEqual(z1, 250 + margin)
        # Tight: the longer side is the path's with its margins, no more.
        self.assertAlmostEqual(x1 - x0, 300 + 2 * margin, delta=1)
        self.assertLess(x1, 900)
        # The whole city beside it, with the frame drawn in.
        overview = next(a for a in fig.axes if a.get_title().startswith("the whole city"))
        self.assertEqual((overview.get_xlim(), overview.get_ylim()), ((0, 1000), (0, 1000)))

    def test_a_failed_level_outside_a_mission_is_no_failed_mission(self):
        # Busted in free roam: the game sends LevelFailed for level 0 with no
        # LevelStart before it; later a mission started and failed.
        events = [
            event(10.0, "firebase", "LevelFailed", LevelNo=0, LevelFailReason="OutOfMoves"),
            event(10.0, "bytebrew", "LevelFailed", LevelNo="0"),
            event(20.0, "firebase", "LevelStart", LevelNo=3),
            event(20.0, "ui", "text", path="Enviorment/HUDCanvas/MissionObjectivePanel/"
                  "MissionNameText", text="Special Delivery"),
            event(26.0, "firebase", "LevelFailed", LevelNo=3, LevelFailReason="OutOfTime"),
        ]
        marks = plot_run.happenings([trace_line(0, 0.0)], events, [])
        self.assertEqual([(m.time, m.kind, m.text) for m in marks], [
            (20.0, "started", "started Special Delivery"),
            (26.0, "failed", "failed Special Delivery (OutOfTime)")])

    def test_a_count_not_known_is_not_drawn_as_none(self):
        trace = [trace_line(t, 100.0 + t) for t in range(5)]
        fig, _ = plot_run.render(trace, [], CITY, inputs=set())
        told = "\n".join(t.get_text() for a in fig.axes if a.get_legend()
                         for t in a.get_legend().get_texts())
        self.assertIn("kill: unknown (no --log)", told)
        self.assertIn("busted: unknown (no --events)", told)
        self.assertIn("vehicle taken: 0", told)
        self.assertNotIn("kill: 0", told)

    @unittest.skipUnless(os.environ.get("CITYRUN_BIN"), "CITYRUN_BIN names no cityrun to run")
    def test_the_city_run_is_drawn_with_its_car_taken_and_its_bust(self):
        trace = os.path.join(self.dir.name, "trace.jsonl")
        events = os.path.join(self.dir.name, "events.jsonl")
        log = os.path.join(self.dir.name, "run.log")
        with open(log, "w") as out:
            subprocess.run([os.environ["CITYRUN_BIN"], "--scenario",
                            os.path.join(ROOT, "assets", "scenarios", "city.txt"),
                            "--seconds", "115", "--start-date", "2027-01-04T09:00:00+00:00",
                            "--data-dir", os.path.join(self.dir.name, "data"),
                            "--trace", trace, "--events", events],
                           check=True, stdout=out)
        rows = plot_run.check_trace(trace, plot_run.read_json_lines(trace, "a trace", ""))
        happened = plot_run.check_events(events, plot_run.read_json_lines(events, "events", ""))
        city = plot_run.read_city(os.path.join(ROOT, "assets", "city.json"))
        fig, ax = plot_run.render(rows, happened, city, log=plot_run.read_log(log))
        image = self.draw(fig)
        taken = next(r for r in rows if r.get("vehicle"))
        self.assertTrue(near(self.pixel_of(fig, ax, image, taken["player"][0],
                                           taken["player"][2]), rgb("#ff00ff")))
        told = "\n".join(t.get_text() for a in fig.axes for t in a.texts)
        self.assertIn(f"took {taken['vehicle']}", told)
        self.assertIn("BUSTED", told)
        self.assertIn("killed PolicePistol", told)
        self.assertIn('offered Street Sprint', told)
        self.assertIn("interstitial (max)", told)


if __name__ == "__main__":
    unittest.main()
