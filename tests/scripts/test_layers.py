"""The layer check, run as CI runs it: the tree as it stands passes; an
include of a library not linked below (up a layer, or below but not linked)
fails it with the file, the line and both layers named, while one of a library
linked directly or through another does not; and so does a source folder that
has no place in the table."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LAYERS = os.path.join(ROOT, "scripts", "layers.py")


def check(root):
    return subprocess.run([sys.executable, LAYERS, "--root", root], capture_output=True,
                          text=True, timeout=60)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class LayersTest(unittest.TestCase):
    def test_the_tree_as_it_stands_has_no_include_going_up(self):
        r = check(ROOT)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("platform/physics -> platform/engine", r.stdout)

    def test_includes_are_judged_by_the_order_of_the_layers(self):
        cases = [
            # (file, include, goes up)
            ("platform/physics/Collider.cpp", "platform/media/MeshRenderer.h", True),
            ("platform/ui/Screen.h", "platform/vendors/Records.h", True),
            ("platform/engine/Log.cpp", "sdk/Tallyra.h", True),
            ("game/GameManager.cpp", "content/Scenes.h", True),
            ("content/Scenes.cpp", "app/lib/Runner.h", True),
            # Below in the order but not linked: the build refuses these too.
            ("platform/nav/NavMesh.cpp", "platform/physics/PhysicsWorld.h", True),
            ("platform/media/Animator.cpp", "platform/vendors/Records.h", True),
            ("sdk/Tallyra.cpp", "platform/packages/character/Health.h", True),
            ("sdk/Tallyra.cpp", "platform/tween/Tween.h", True),
            ("platform/media/Animator.cpp", "platform/physics/Collider.h", False),
            ("platform/packages/Health.cpp", "platform/packages/Damage.h", False),
            ("app/lib/Runner.cpp", "content/Scenes.h", False),
            # Linked through another library: sdk links media, which links physics.
            ("sdk/Tallyra.cpp", "platform/physics/PhysicsWorld.h", False),
            ("game/GameManager.cpp", "platform/packages/character/Health.h", False),
        ]
        for path, include, up in cases:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                write(root, path, '#pragma once\n\n#include <vector>\n#include "%s"\n' % include)
                r = check(root)
                if up:
                    self.assertEqual(r.returncode, 1, r.stdout)
                    self.assertIn("%s:4:" % path, r.stderr)
                    self.assertIn(include, r.stderr)
                else:
                    self.assertEqual(r.returncode, 0, r.stderr)

    def test_a_platform_folder_in_no_layer_fails_the_check(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "platform/events/Bus.cpp", '#include "platform/engine/Engine.h"\n')
            r = check(root)
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertIn("platform/events: a folder that is in no layer", r.stderr)


    def test_a_table_that_is_not_there_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            r = subprocess.run([sys.executable, LAYERS, "--root", root, "--table",
                                os.path.join(root, "layers.txt")],
                               capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertIn("no such table", r.stderr)


if __name__ == "__main__":
    unittest.main()
