#!/usr/bin/env bash
# Rendered videos, WebM and MP4, played in the page's test browser (a real
# headless Chromium): their length, a picture drawn to a canvas against the
# headless screenshot, their sound track decoded (tests/video/browser_test.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh chromium chromium-driver python3-selenium
/usr/bin/python3 tests/video/browser_test.py build/ostrel build/video-browser-test
