#!/usr/bin/env python3
"""Draws the built-in pictures and sounds of the windows into content/: the scan frame, the
glow of the last ten seconds, the three frame lists of the guide and the times-up track.
Plain Python (zlib, struct, wave), so that it runs anywhere; run it again after a change."""

import math
import os
import struct
import sys
import wave
import zlib

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def scan_frame(size=240, arm=64, thick=10):
    """White corner brackets on a clear field."""
    def pixel(x, y):
        near_x = x < thick or x >= size - thick
        near_y = y < thick or y >= size - thick
        in_arm_x = x < arm or x >= size - arm
        in_arm_y = y < arm or y >= size - arm
        if (near_x and in_arm_y) or (near_y and in_arm_x):
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)
    return size, size, pixel


def glow_ring(size=256):
    """A soft white ring, tinted by the element's colour."""
    centre = (size - 1) / 2

    def pixel(x, y):
        r = math.hypot(x - centre, y - centre) / centre
        a = max(0.0, 1.0 - abs(r - 0.9) / 0.1)
        return (255, 255, 255, int(255 * a))
    return size, size, pixel


def guide_frame(step, frame, size=160):
    """Step 1: a marker that grows; step 2: a dot circling a phone outline; step 3: a gift
    that fills from the bottom. Four frames each."""
    centre = (size - 1) / 2
    colours = [(66, 165, 245), (102, 187, 106), (239, 83, 80)]
    colour = colours[step]

    def pixel(x, y):
        dx, dy = x - centre, y - centre
        if step == 0:
            radius = 30 + 10 * frame
            if abs(math.hypot(dx, dy) - radius) < 5:
                return colour + (255,)
            if math.hypot(dx, dy) < 12:
                return colour + (255,)
        elif step == 1:
            if abs(dx) < 28 and abs(dy) < 50 and (abs(dx) > 23 or abs(dy) > 45):
                return (80, 80, 80, 255)
            angle = frame * math.pi / 2
            px, py = 62 * math.cos(angle), 62 * math.sin(angle)
            if math.hypot(dx - px, dy - py) < 12:
                return colour + (255,)
        else:
            inside = abs(dx) < 45 and -30 < dy < 50
            ribbon = abs(dx) < 6 or abs(dy - 0) < 6
            level = 50 - 20 * (frame + 1)
            if inside and (ribbon or dy > level):
                return colour + (255,)
            if inside and (abs(dx) > 40 or dy > 45 or dy < -25):
                return colour + (255,)
        return (0, 0, 0, 0)
    return size, size, pixel


def times_up_track(path, seconds=2.0, rate=22050):
    """A ticking pulse: a short 880 Hz beep every half second."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        t = i / rate
        phase = t % 0.5
        amp = 0.4 * math.exp(-phase * 30) if phase < 0.12 else 0.0
        frames.extend(struct.pack("<h", int(32767 * amp * math.sin(2 * math.pi * 880 * t))))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else CONTENT)
    write_png(os.path.join(root, "UI/Pictures/scan_frame.png"), *scan_frame())
    write_png(os.path.join(root, "UI/Pictures/image_up.png"), *glow_ring())
    for step in range(3):
        for frame in range(4):
            write_png(os.path.join(root, f"UI/Guide/step{step + 1}_{frame}.png"), *guide_frame(step, frame))
    times_up_track(os.path.join(root, "Audio/timesup.wav"))


if __name__ == "__main__":
    main()
