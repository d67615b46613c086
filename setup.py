"""Builds the Python module with CMake for `pip install --no-build-isolation .` (pyproject.toml).

The extension is the CMake target synthor_python, built for the interpreter that runs this; the
package's files come from CMake's build too, where __init__.py carries the project's version.
"""

import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(synthor VERSION ([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DPython3_EXECUTABLE=" + sys.executable], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "synthor_python",
                        "--parallel", "4"], check=True)
        built = build / "python" / "synthor"
        if not (built / "__init__.py").exists():
            sys.exit("setup.py: CMake did not build the module (are pybind11 and the Python "
                     "headers installed? scripts/install-deps --ci)")
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        package.mkdir(parents=True, exist_ok=True)
        for made in built.iterdir():
            if made.is_file():
                shutil.copy2(made, package / made.name)


# setuptools builds in build-pip/, apart from a CMake build in build/.
(ROOT / "build-pip").mkdir(exist_ok=True)
setup(version=VERSION, ext_modules=[Extension("synthor._synthor", sources=[])],
      cmdclass={"build_ext": CMakeBuild}, options={"build": {"build_base": "build-pip"},
                                                   "egg_info": {"egg_base": "build-pip"}})
