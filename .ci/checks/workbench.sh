#!/usr/bin/env bash
# The grammar workbench: its HTTP API against a server on a loopback port, and the page in
# headless Chromium driven by Selenium. Uses the plain build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --build build -j2 --target synthor-workbench
if [[ ! -x build/synthor-workbench ]]; then
  echo "workbench: build/synthor-workbench was not built (cpp-httplib missing?)" >&2
  exit 1
fi
status=0
SYNTHOR_WORKBENCH="$PWD/build/synthor-workbench" timeout 600 /usr/bin/python3 -m pytest -q \
  -p no:cacheprovider tests/workbench || status=$?
# 5: pytest collected no tests, which here means they could not be found.
if ((status == 5)); then
  echo "workbench: pytest found no tests" >&2
fi
exit "$status"
