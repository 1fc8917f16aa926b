#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The CI check of speech as a player hears it: the game's speech backend
# (build/bin/speech_say) says a phrase to the real Speech Dispatcher, whose
# espeak-ng module speaks it, and the sound that comes out is measured.
#
#   tools/ci/speech-check.sh BUILD-FOLDER
#
# The service runs alone, in a private runtime folder with a private
# configuration, and plays through ALSA into a WAV file (ALSA's file plugin
# over its null device), so no sound card is needed. The phrase must give
# more than half a second of sound whose level is well above silence.
#
# Needs: speech-dispatcher, speech-dispatcher-espeak-ng, espeak-ng, python3.
set -u

build=${1:-}
if [[ -z "$build" || ! -x "$build/bin/speech_say" ]]; then
    echo "usage: $0 BUILD-FOLDER (with bin/speech_say built)" >&2
    exit 2
fi
build=$(realpath "$build")
work=$(mktemp -d "${TMPDIR:-/tmp}/kovani-speech.XXXXXX")
server_pid=""

cleanup() {
    if [[ -n "$server_pid" ]]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: speech check: $*"
    for log in "$work/server.log" "$work"/log/*; do
        if [[ -s "$log" ]]; then
            echo "--- $(basename "$log") ---"
            tail -n 30 "$log"
        fi
    done
    exit 1
}

for tool in speech-dispatcher espeak-ng python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
modules=$(pkg-config --variable=modulebindir speech-dispatcher 2>/dev/null || true)
[[ -x "${modules:-/usr/lib/speech-dispatcher-modules}/sd_espeak-ng" ]] || fail "speech-dispatcher-espeak-ng is not installed"

mkdir -p "$work/conf/modules" "$work/home" "$work/run" "$work/log"
chmod 700 "$work/run"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/conf/modules/"
cat >"$work/conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$work/log"
AudioOutputMethod "alsa"
AudioALSADevice "default"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
CONF
# ALSA reads ~/.asoundrc: its default device writes a WAV file.
cat >"$work/home/.asoundrc" <<ALSA
pcm.!default {
    type file
    slave.pcm "null"
    file "$work/out.wav"
    format "wav"
}
ALSA

socket="$work/speechd.sock"
env -u ALSA_CONFIG_PATH -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    speech-dispatcher --run-single --config-dir "$work/conf" --communication-method unix_socket \
    --socket-path "$socket" --timeout 30 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [[ -S "$socket" ]] && break
    kill -0 "$server_pid" 2>/dev/null || fail "speech-dispatcher did not start"
    sleep 0.1
done
[[ -S "$socket" ]] || fail "speech-dispatcher made no socket in 10 s"

phrase="Nine of hearts on the ten of spades. Deal again."
SPEECHD_ADDRESS="unix_socket:$socket" timeout 15 "$build/bin/speech_say" "$phrase" >"$work/say.log" 2>&1 \
    || fail "speech_say failed: $(cat "$work/say.log")"

# The file grows while the phrase is spoken; it is measured once it has
# stopped growing (the device stays open, so its header never gets its sizes).
measure() {
    python3 - "$work/out.wav" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) < 44 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
    print("0 0 0")
    sys.exit()
channels, rate = struct.unpack_from("<HI", data, 22)
bits = struct.unpack_from("<H", data, 34)[0]
at = data.find(b"data", 12)
if bits != 16 or at < 0:
    print("0 0 0")
    sys.exit()
samples = data[at + 8:]
count = len(samples) // 2
values = struct.unpack_from("<%dh" % count, samples)
rms = math.sqrt(sum(v * v for v in values) / count) if count else 0
print("%.2f %d %d" % (count / channels / rate, rms, max((abs(v) for v in values), default=0)))
PY
}
last=""
for _ in $(seq 50); do
    sleep 0.2
    [[ -s "$work/out.wav" ]] || continue
    size=$(stat -c %s "$work/out.wav")
    [[ "$size" == "$last" ]] && break
    last=$size
done
[[ -s "$work/out.wav" ]] || fail "the service wrote no sound"
read -r seconds rms peak < <(measure)
echo "speech check: ${seconds} s of sound, RMS $rms, peak $peak"
python3 -c "import sys; sys.exit(0 if float('$seconds') > 0.5 else 1)" \
    || fail "only $seconds s of sound for a phrase of two sentences"
[[ "$rms" -gt 300 && "$peak" -gt 3000 ]] || fail "the sound is silence (RMS $rms, peak $peak)"
echo "speech check: passed"
