"""The tour of examples/python runs and writes its picture."""

import os
import pathlib
import subprocess
import sys

from conftest import EXAMPLES


def test_tour_runs(tmp_path):
    done = subprocess.run([sys.executable, str(EXAMPLES / "python" / "tour.py"), str(tmp_path)],
                          capture_output=True, text=True, timeout=120, env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    assert "total" in done.stdout and "PARTIAL-TREE" in done.stdout
    assert (tmp_path / "dog.svg").read_text().lstrip().startswith("<?xml")
