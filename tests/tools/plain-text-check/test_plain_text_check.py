"""scripts/lib/plain-text-check against small QML files: what it must refuse and what it must let
through."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(os.environ["ORLUNE_SOURCE_DIR"]) / "scripts" / "lib" / "plain-text-check"

# (name, QML, lines the check must report; empty: the file passes)
CASES = [
    ("shared component", 'import QtQuick\nItem {\n    OrluneText { text: model.body }\n}\n', []),
    ("raw Text", 'import QtQuick\nItem {\n    Text { text: model.body }\n}\n', [3]),
    ("raw Text with a plain format",
     "Item {\n    Text {\n        text: model.body\n        textFormat: Text.PlainText\n    }\n}\n",
     []),
    ("editor with a plain format", "TextEdit {\n    textFormat: TextEdit.PlainText\n}\n", []),
    ("editor without one", "Item {\n    TextEdit { id: editor }\n}\n", [2]),
    ("qualified Label", "import QtQuick.Controls as C\nC.Label { text: x }\n", [2]),
    ("a child's format does not count for its parent",
     "Text {\n    text: x\n    Text { textFormat: Text.PlainText }\n}\n", [1]),
    ("rich format", "OrluneText {\n    textFormat: Text.RichText\n}\n", [2]),
    ("styled format on a raw Text", "Text {\n    textFormat: Text.StyledText\n}\n", [1, 2]),
    ("format set from a script", "Item {\n    Component.onCompleted: label.textFormat = Text.AutoText\n}\n", [2]),
    ("format bound to an expression",
     "Text {\n    textFormat: plain ? Text.PlainText : Text.RichText\n}\n", [1, 2]),
    ("comments and strings hide nothing and fake nothing",
     '// Text { }\nItem {\n    property string s: "Text {"\n'
     '    Text { text: "textFormat: Text.PlainText" } /* textFormat: Text.PlainText */\n}\n', [4]),
]


class PlainTextCheck(unittest.TestCase):
    def test_cases(self):
        for name, qml, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder) / "Screen.qml"
                path.write_text(qml, encoding="utf-8")
                run = subprocess.run([sys.executable, str(CHECK), folder],
                                     capture_output=True, text=True)
                reported = sorted({int(line.split(":")[1]) for line in run.stderr.splitlines()
                                   if line.startswith(str(path) + ":")})
                self.assertEqual(reported, expected, run.stderr)
                self.assertEqual(run.returncode, 1 if expected else 0, run.stderr)
                if expected:
                    self.assertIn("OrluneText", run.stderr)

    def test_the_app_passes(self):
        run = subprocess.run([sys.executable, str(CHECK)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == "__main__":
    unittest.main()
