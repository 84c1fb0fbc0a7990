# Presses the throttle in a running ride and finds, in a recording of the sound
# server's monitor, when the motor's sound changes after each press.
# usage: latency.py WINDOW PRESSES OUTDIR   (PULSE_SERVER names the server; the
# source is the default sink's monitor). Prints one latency in ms per line.
import os
import subprocess
import sys
import threading
import time
from array import array

RATE = 44100  # the sink's own rate: the recording is not resampled
MS = RATE / 1000  # samples in a millisecond
PERIOD = 27022 * 4  # the idle loop: 27022 samples of the game's 11025 a second
SEARCH = int(300 * MS)  # samples of idle before a press that place it on the loop
AFTER = 700  # ms after a press in which the change must show
STEADY = 88  # samples over which the change must grow (2 ms)
GUARD = int(100 * MS)  # samples after a change in which a gap still spoils it
LOUD = 150  # a difference from the idle loop that is the motor's change


def record(proc, arrivals, data):
    """Keeps every block of the recording with the moment it arrived."""
    fd = proc.stdout.fileno()
    total = 0
    while True:
        block = os.read(fd, 8192)
        if not block:
            return
        data.append(block)
        total += len(block)
        arrivals.append((time.monotonic(), total))


def xdo(*args):
    # xdotool complains about Xvfb's focus on every call; a failure still counts.
    subprocess.run(["xdotool", *args], check=True, stderr=subprocess.DEVNULL)


def press(window, hold):
    """Holds the throttle for hold seconds; returns the moment the key went down."""
    a = time.monotonic()
    xdo("keydown", "--window", window, "Up")
    b = time.monotonic()
    time.sleep(hold)
    xdo("keyup", "--window", window, "Up")
    # The event left between a and b; the middle is off by at most half of it.
    return (a + b) / 2, b - a


def start_of_recording(arrivals):
    """The moment the first frame was played by the sink.

    A block arrives no sooner than its last frame was played, so the earliest
    estimate over all blocks is the one with the least delay."""
    bytes_per_frame = 4  # s16le, two channels
    return min(t - n / bytes_per_frame / RATE for t, n in arrivals)


def left_channel(raw):
    """The left channel of the s16le stereo recording; both carry the mono game."""
    s = array("h")
    s.frombytes(raw[: len(raw) // 4 * 4])
    if sys.byteorder != "little":
        s.byteswap()
    return s[0::2]


def decimated(x, k):
    """Means of k samples: a rough copy that is quick to search."""
    return [sum(x[i : i + k]) / k for i in range(0, len(x) - k + 1, k)]


def find(seg, tmpl):
    """Where seg lies in tmpl: the offset of least absolute difference."""
    best, at = float("inf"), -1
    n = len(seg)
    for o in range(len(tmpl) - n + 1):
        d = 0.0
        for i in range(n):
            d += abs(seg[i] - tmpl[o + i])
            if d >= best:
                break
        else:
            best, at = d, o
    return at


def onset(left, first, moment, tmpl_from):
    """The first sample after moment at which the recording leaves the idle loop.

    Every idle stretch plays the same loop from the same place, so the stretch
    before the first press (tmpl_from .. first), which holds more than one turn
    of the loop, tells how the idle would have gone on."""
    seg_from = moment - SEARCH
    if moment == first:
        shift = -PERIOD  # the first stretch goes on as it went one turn before
    else:
        coarse = find(decimated(left[seg_from:moment], 16), decimated(left[tmpl_from:first], 16))
        if coarse < 0:
            return None
        guess = tmpl_from + coarse * 16
        best, shift = float("inf"), 0
        for o in range(guess - 48, guess + 49):
            d = sum(abs(left[seg_from + i] - left[o + i]) for i in range(0, SEARCH, 4))
            if d < best:
                best, shift = d, o - seg_from
    def predicted(x):
        j = x + shift
        return left[j - PERIOD if j >= first else j]
    if max(abs(left[x] - predicted(x)) for x in range(seg_from, moment)) > LOUD:
        return None  # the idle before the press is not the loop: something else sounded
    for x in range(moment, min(len(left) - 2 * STEADY, moment + int(AFTER * MS))):
        if abs(left[x] - predicted(x)) > LOUD and max(abs(left[y] - predicted(y)) for y in range(x, x + STEADY)) > 2 * LOUD:
            return x
    return None


def gaps(left, start):
    """Stretches of exact silence of a millisecond or more after start: the
    stream ran dry somewhere and the server played nothing."""
    found, run = [], 0
    for i in range(start, len(left)):
        if left[i] == 0:
            run += 1
            continue
        if run >= MS:
            found.append((i - run, run))
        run = 0
    return found


def main():
    window, presses, outdir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    proc = subprocess.Popen(
        ["parec", "--raw", "--format=s16le", "--channels=2", "--rate=%d" % RATE,
         "--latency-msec=5", "--device=@DEFAULT_MONITOR@"],
        stdout=subprocess.PIPE)
    arrivals, data = [], []
    reader = threading.Thread(target=record, args=(proc, arrivals, data))
    reader.start()
    time.sleep(4.8)  # the start section, then more than a turn of the idle loop
    moments = []
    for _ in range(presses):
        moments.append(press(window, 0.35))
        time.sleep(1.6)  # back to idle, and an idle stretch to compare with
    proc.terminate()
    reader.join()
    proc.wait()
    raw = b"".join(data)
    with open(os.path.join(outdir, "monitor.raw"), "wb") as f:
        f.write(raw)
    if not arrivals:
        sys.exit("latency.py: nothing was recorded")
    t0 = start_of_recording(arrivals)
    left = left_channel(raw)
    at = [int((m - t0) * RATE) for m, _ in moments]
    tmpl_from = at[0] - int(3.3 * RATE)
    if tmpl_from < 0:
        sys.exit("latency.py: the recording started too late to hold a turn of the idle loop")
    with open(os.path.join(outdir, "presses.txt"), "w") as log:
        dry = gaps(left, tmpl_from)
        for at_, n in dry:
            log.write("silent for %.1f ms at %.1f ms\n" % (n / MS, at_ / MS))
        with open(os.path.join(outdir, "gaps.txt"), "w") as g:
            g.write("%d\n" % len(dry))
        for k, (moment, spread) in enumerate(moments):
            heard = onset(left, at[0], at[k], tmpl_from)
            what = "no change found" if heard is None else "change at %.1f ms" % (heard / MS)
            # A stream that ran dry leaves the loop too, and the server then drops
            # what comes late: nothing near the press can be trusted.
            if heard is not None and any(g < heard + GUARD and g + n > at[k] - 2 * SEARCH for g, n in dry):
                what, heard = "silent gap in the way", None
            log.write("press at %.1f ms of the recording (xdotool took %.1f ms): %s\n"
                      % (at[k] / MS, spread * 1000, what))
            if heard is not None:
                print("%.1f" % ((heard - at[k]) / MS))


main()
