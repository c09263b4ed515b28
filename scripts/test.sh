#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test twice: in the normal build and under
# AddressSanitizer and UndefinedBehaviorSanitizer; the threaded room client and server tests run a
# third time under ThreadSanitizer. Runs with no display and no audio device.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY WAYLAND_DISPLAY

echo "== format check"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror


passed=0
for preset in default asan tsan; do
  echo "== ${preset} build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== ${preset} tests"
  log="build/ctest-${preset}.log"
  mkdir -p build
  ctest --preset "$preset" | tee "$log"
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${total:-0}))
done

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing (short runs)"
  scripts/fuzz.sh
fi

echo "== the scripted test pilot's win of map 0's first mission (from the default tests)"
cat build/test-output/pilot/win_map0_mission0.json
echo

echo "== start-up bench (figures only)"
build/bin/bench_startup
echo "== content check"
build/bin/kestrel --check-content
echo "== headless run"
build/bin/kestrel --headless --frames 120 --profile build/test-output/headless-profile.db
echo "== offscreen start-up screen"
build/bin/kestrel --offscreen --frames 60 --profile build/test-output/startup-profile.db \
  --screenshot build/test-output/startup.png
echo "== offscreen loading scene"
build/bin/kestrel --scene LoadGameplay --offscreen --frames 3 \
  --profile build/test-output/loading-profile.db --screenshot build/test-output/loading.png
echo "== offscreen widget gallery"
build/bin/kestrel --scene WidgetGallery --offscreen --frames 3 \
  --profile build/test-output/gallery-profile.db --screenshot build/test-output/widget_gallery.png
echo "== offscreen carrier launch"
build/bin/kestrel --dev-run tools/dev-runs/carrier_launch.json --offscreen \
  --profile build/test-output/carrier-profile.db --screenshot build/test-output/carrier_launch.png
echo "== offscreen gameplay scene"
build/bin/kestrel --scene Gameplay --offscreen --frames 60 \
  --profile build/test-output/gameplay-profile.db --screenshot build/test-output/gameplay.png
# A campaign mission on each map, pictured in the chase, cockpit, fixed front and fixed top views
# with the flight screen (map<N>_mission_<view>.png); one map at 4:3 as well.
for map in 0 1 2 3; do
  echo "== offscreen mission on map ${map}"
  build/bin/kestrel --dev-run "tools/dev-runs/map${map}_mission.json" --offscreen \
    --profile "build/test-output/map${map}-profile.db" \
    --screenshot "build/test-output/map${map}_mission.png"
done
echo "== offscreen mission on map 0 at 4:3"
build/bin/kestrel --dev-run tools/dev-runs/map0_mission.json --offscreen --size 1024x768 \
  --profile build/test-output/map0-4x3-profile.db --screenshot build/test-output/map0_mission_4x3.png

# Any failure above has already stopped the script.
echo "tests: ${passed} passed, 0 failed"
