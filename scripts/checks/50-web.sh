#!/usr/bin/env bash
# The web face: built with emscripten and played in a real headless Chromium
# against the headless face (tests/web/browser_test.py); on phones and
# tablets, offline, in two tabs and with a game controller
# (tests/web/phone_test.py); the page's speaker (speaker.js driving
# speaker.wasm) on its own under node (tests/web/speaker_test.js).
set -euo pipefail
bash scripts/install-deps.sh emscripten chromium chromium-driver python3-selenium
bash scripts/web.sh --build
/usr/bin/python3 tests/web/browser_test.py build-web/site build/ostrel build-web/browser-test
/usr/bin/python3 tests/web/phone_test.py build-web/site build/ostrel build-web/phone-test
node tests/web/speaker_test.js build-web/site
