#!/usr/bin/env python3
"""The documentation check against a small tree of its own: a tree whose
guides quote only what the sources hold passes, and each kind of fault in it
fails with a line naming the fault."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-docs.py"

UI = """<ui><widget><property name="text"><string>検索(&amp;S):</string></property>
<property name="text"><string>Load cff File...</string></property></widget></ui>
"""
SOURCE = """constexpr char kFind[] = "Ctrl+F";
static constexpr int kSuggestionKeys = 5;
QString Count(int n) { return QStringLiteral("%1: %2").arg(n).arg(n); }
QString Loaded(int n) { return QStringLiteral("%1個のファイルを読み込みました").arg(n); }
void Keys() {
    for (int i = 0; i < kSuggestionKeys; ++i) {
        new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
    }
}
bool Filter(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return) {
        if (key->modifiers() & Qt::ShiftModifier) {
            return true;
        }
    }
    return false;
}
"""
GOOD_GUIDE = """# Guide
![main](main.png) See [the other guide](GUIDE.ja.md) and [the front page](../README.md#start-here).
Press 「Load cff File...」, then 「検索:」; the line says 「21個のファイルを読み込みました」.
Keys: `Ctrl+F`, `Alt+1` to `Alt+5`, `Shift+Enter`.
"""


class CheckDocsTest(unittest.TestCase):
    def make_tree(self, guide=GOOD_GUIDE, readme_lines=10):
        root = pathlib.Path(tempfile.mkdtemp(dir=self.scratch.name))
        (root / "editor" / "ui").mkdir(parents=True)
        (root / "docs").mkdir()
        (root / "editor" / "ui" / "Dlg.ui").write_text(UI, encoding="utf-8")
        (root / "editor" / "ui" / "Dlg.cpp").write_text(SOURCE, encoding="utf-8")
        (root / "docs" / "main.png").write_bytes(b"\x89PNG")
        (root / "docs" / "GUIDE.md").write_text(guide, encoding="utf-8")
        (root / "docs" / "GUIDE.ja.md").write_text(GOOD_GUIDE, encoding="utf-8")
        readme = ["# Front page", "## Start `here`", "[guide](docs/GUIDE.md#guide)"] + ["line"] * (readme_lines - 3)
        (root / "README.md").write_text("\n".join(readme) + "\n", encoding="utf-8")
        return root

    def run_check(self, root):
        done = subprocess.run([sys.executable, str(CHECKER), str(root)],
                              capture_output=True, text=True, encoding="utf-8")
        return done.returncode, done.stdout

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.scratch.cleanup()

    def test_a_guide_that_quotes_the_sources_passes(self):
        status, out = self.run_check(self.make_tree())
        self.assertEqual(status, 0, out)
        self.assertIn("0 problem(s)", out)

    def test_each_fault_fails_and_is_named(self):
        cases = [
            ("broken link", GOOD_GUIDE + "[gone](NOPE.md)\n", "no such file: NOPE.md"),
            ("link to a heading that is not there", GOOD_GUIDE + "[x](../README.md#nowhere)\n",
             "no such heading: ../README.md#nowhere"),
            ("missing picture", GOOD_GUIDE + "![x](gone.png)\n", "no such file: gone.png"),
            ("caption not in the sources", GOOD_GUIDE + "「Save cff File...」\n",
             "「Save cff File...」 is not a text of the editor"),
            ("message with a changed wording", GOOD_GUIDE + "「21個のファイルを書き出しました」\n",
             "「21個のファイルを書き出しました」"),
            ("a piece of a caption", GOOD_GUIDE + "「cff File」\n", "「cff File」"),
            ("text only a line of placeholders could match", GOOD_GUIDE + "「7: 8」\n",
             "「7: 8」"),
            ("unbound key", GOOD_GUIDE + "`Ctrl+G`\n", "key `Ctrl+G`"),
            ("digit past the loop's count", GOOD_GUIDE + "`Alt+6`\n", "key `Alt+6`"),
            ("modifier the binding lacks", GOOD_GUIDE + "`Ctrl+Enter`\n", "key `Ctrl+Enter`"),
        ]
        for name, guide, expected in cases:
            with self.subTest(name):
                status, out = self.run_check(self.make_tree(guide=guide))
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)

    def test_a_readme_of_150_lines_fails(self):
        status, out = self.run_check(self.make_tree(readme_lines=149))
        self.assertEqual(status, 0, out)
        status, out = self.run_check(self.make_tree(readme_lines=150))
        self.assertEqual(status, 1, out)
        self.assertIn("README.md: 150 lines", out)


if __name__ == "__main__":
    unittest.main()
