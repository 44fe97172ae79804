#!/usr/bin/env bash
# The whole application previewing the demo camera at 3264x2448@15 beside the
# ffmpeg tool decoding the same lavfi graph to rgb24, in alternating rounds:
# CPU per second of each whole process, read from /proc/<pid>/stat between two
# instants after a warm-up (start-up excluded on both sides), and the
# application's resident memory at the end of each round. Needs DISPLAY.
#
#   bench/preview/whole_app.sh BUILD_DIR [crop mode 0|1] [seconds] [rounds]
set -euo pipefail
build=$(cd "$1" && pwd)
crop=${2:-0}
seconds=${3:-30}
rounds=${4:-2}
warm=8
scene="$build/bin/demo/scene.mkv"
tick=$(getconf CLK_TCK)
graph="movie=filename=file\\\\\\:$scene:loop=0:dec_threads=4:format_opts=pattern_type\\\\=none"
graph+=",setpts=N/FRAME_RATE/TB,scale=3264:2448:flags=bilinear,format=yuv420p,fps=15,realtime"

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
rss_mb() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }

# Prints "CPU ms per second, resident MB" of pid over the measured seconds.
measure() {
  sleep "$warm"
  local a b rss
  a=$(cpu_ticks "$1")
  sleep "$seconds"
  b=$(cpu_ticks "$1")
  rss=$(rss_mb "$1")
  echo "$(((b - a) * 1000 / tick / seconds)) $rss"
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir "$home/Documents"
printf '[Set]\ncolorMode=0\ncutMode=%s\nNameType=0\nImgformat=0\nImgQuality=80\nLanguage=0\nRecformat=mov\nSaveFolderPath=%s\n' \
  "$crop" "$home" >"$home/Documents/scanner.ini"
echo "crop mode $crop, $seconds s per round after $warm s, $(nproc) CPUs allowed, load $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  HOME=$home CALMERIX_VIRTUAL_CAMERAS="$build/bin/demo/cameras.ini" \
    QT_LOGGING_RULES='*.debug=false' "$build/bin/calmerix" >/dev/null 2>&1 &
  app=$!
  read -r app_cpu app_rss < <(measure "$app")
  kill "$app"; wait "$app" 2>/dev/null || true
  ffmpeg -hide_banner -loglevel error -f lavfi -i "$graph" -pix_fmt rgb24 -f null - </dev/null &
  tool=$!
  read -r tool_cpu _ < <(measure "$tool")
  kill "$tool"; wait "$tool" 2>/dev/null || true
  echo "round $round: application $app_cpu ms CPU/s (${app_rss} MB resident), ffmpeg $tool_cpu ms CPU/s," \
    "ratio $(awk -v a="$app_cpu" -v t="$tool_cpu" 'BEGIN {printf "%.2f", a / t}')"
done
