"""The documents a newcomer walks: every link between them leads to a file
that exists, and every option `cityrun --help` prints is described in
docs/cli.md (the verbs' list is held to `cityrun --list verbs` by the
program's own tests)."""
import os
import re
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CITYRUN = os.environ.get("CITYRUN_BIN", os.path.join(ROOT, "build", "release", "cityrun"))


def documents():
    yield os.path.join(ROOT, "README.md")
    for folder, _, files in os.walk(os.path.join(ROOT, "docs")):
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


class DocsTest(unittest.TestCase):
    def test_every_relative_link_leads_to_a_file(self):
        broken = []
        for doc in documents():
            with open(doc, encoding="utf-8") as f:
                text = f.read()
            for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text):
                if "://" in target:
                    continue
                path = os.path.normpath(os.path.join(os.path.dirname(doc), target))
                if not os.path.exists(path):
                    broken.append(f"{os.path.relpath(doc, ROOT)}: {target}")
        self.assertEqual(broken, [])

    def test_the_decisions_index_lists_every_page_once(self):
        folder = os.path.join(ROOT, "docs", "decisions")
        with open(os.path.join(folder, "README.md"), encoding="utf-8") as f:
            listed = re.findall(r"\]\(([^)]+\.md)\)", f.read())
        pages = sorted(n for n in os.listdir(folder) if n.endswith(".md") and n != "README.md")
        self.assertEqual(sorted(listed), pages)

    @unittest.skipUnless(os.access(CITYRUN, os.X_OK), "no cityrun built at " + CITYRUN)
    def test_every_option_of_the_help_is_in_the_command_line_guide(self):
        help_text = subprocess.run([CITYRUN, "--help"], capture_output=True, text=True,
                                   timeout=60).stdout
        options = sorted(set(re.findall(r"--[a-z][a-z-]+", help_text)) - {"--help"})
        self.assertIn("--seconds", options)
        with open(os.path.join(ROOT, "docs", "cli.md"), encoding="utf-8") as f:
            guide = f.read()
        missing = [o for o in options if f"`{o}" not in guide and f"[{o}" not in guide]
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
