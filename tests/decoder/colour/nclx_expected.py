#!/usr/bin/python3
"""The sRGB colours nclx-tagged pictures should show, from the BT.709, BT.2020,
BT.2100 (PQ, HLG, BT.2390's EETF) and sRGB formulas alone, for the tables in
nclx_colours_test.cpp. Run it and paste its output there; it uses no colour
library, so a fault shared with the decoder's colour engine cannot hide."""

import math

REFERENCE_WHITE = 203.0
HLG_PEAK = 1000.0
DEFAULT_PQ_PEAK = 1000.0

D65 = (0.3127, 0.3290)
PRIMARIES = {
    1: (D65, (0.64, 0.33), (0.30, 0.60), (0.15, 0.06)),
    5: (D65, (0.64, 0.33), (0.29, 0.60), (0.15, 0.06)),
    6: (D65, (0.630, 0.340), (0.310, 0.595), (0.155, 0.070)),
    9: (D65, (0.708, 0.292), (0.170, 0.797), (0.131, 0.046)),
    11: ((0.314, 0.351), (0.680, 0.320), (0.265, 0.690), (0.150, 0.060)),
    12: (D65, (0.680, 0.320), (0.265, 0.690), (0.150, 0.060)),
}


def inverse(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def times(m, v):
    return [sum(m[r][k] * v[k] for k in range(3)) for r in range(3)]


def product(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def xyz(c):
    x, y = c
    return [x / y, 1.0, (1 - x - y) / y]


def rgb_to_xyz(code):
    white, r, g, b = PRIMARIES[code]
    columns = [xyz(r), xyz(g), xyz(b)]
    m = [[columns[k][row] for k in range(3)] for row in range(3)]
    s = times(inverse(m), xyz(white))
    return [[m[row][k] * s[k] for k in range(3)] for row in range(3)]


BRADFORD = [[0.8951, 0.2664, -0.1614], [-0.7502, 1.7135, 0.0367], [0.0389, -0.0685, 1.0296]]


def adaptation(source_white, target_white):
    s, t = times(BRADFORD, xyz(source_white)), times(BRADFORD, xyz(target_white))
    scale = [[t[0] / s[0], 0, 0], [0, t[1] / s[1], 0], [0, 0, t[2] / s[2]]]
    return product(inverse(BRADFORD), product(scale, BRADFORD))


def to_srgb_matrix(code):
    m = product(adaptation(PRIMARIES[code][0], D65), rgb_to_xyz(code))
    return product(inverse(rgb_to_xyz(1)), m)


def bt709_linear(v):
    return v / 4.5 if v < 0.081 else ((v + 0.099) / 1.099) ** (1 / 0.45)


def srgb_linear(v):
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def srgb_encoded(v):
    v = min(max(v, 0.0), 1.0)
    return 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055


M1, M2 = 2610 / 16384, 2523 / 4096 * 128
C1, C2, C3 = 3424 / 4096, 2413 / 4096 * 32, 2392 / 4096 * 32


def pq_nits(e):
    p = e ** (1 / M2)
    return 10000 * (max(p - C1, 0) / (C2 - C3 * p)) ** (1 / M1)


def pq_code(nits):
    y = (nits / 10000) ** M1
    return ((C1 + C2 * y) / (1 + C3 * y)) ** M2


def eetf(nits, peak):
    """BT.2390: from [0, peak] to [0, reference white], a Hermite knee in PQ."""
    source = pq_code(peak)
    e1 = min(pq_code(nits) / source, 1.0)
    max_lum = pq_code(REFERENCE_WHITE) / source
    ks = 1.5 * max_lum - 0.5
    if e1 >= ks and ks < 1:
        t = (e1 - ks) / (1 - ks)
        e1 = (2 * t**3 - 3 * t**2 + 1) * ks + (t**3 - 2 * t**2 + t) * (1 - ks) + (-2 * t**3 + 3 * t**2) * max_lum
    return min(pq_nits(e1 * source), REFERENCE_WHITE)


HLG_A = 0.17883277
HLG_B = 1 - 4 * HLG_A
HLG_C = 0.5 - HLG_A * math.log(4 * HLG_A)


def hlg_scene(e):
    return e * e / 3 if e <= 0.5 else (math.exp((e - HLG_C) / HLG_A) + HLG_B) / 12


def hlg_code(scene):
    return math.sqrt(3 * scene) if scene <= 1 / 12 else HLG_A * math.log(12 * scene - HLG_B) + HLG_C


def display_light(signal, primaries, transfer, peak):
    """Linear light in the picture's primaries, 1 being the display's white."""
    if transfer in (1, 6, 14, 15):
        return [bt709_linear(v) for v in signal]
    if transfer in (2, 13):
        return [srgb_linear(v) for v in signal]
    if transfer == 4:
        return [v ** 2.2 for v in signal]
    if transfer == 5:
        return [v ** 2.8 for v in signal]
    if transfer == 8:
        return list(signal)
    if transfer == 16:
        nits = [pq_nits(v) for v in signal]
        brightest = max(nits)
        gain = eetf(brightest, peak) / brightest / REFERENCE_WHITE if brightest > 0 else 0
        return [n * gain for n in nits]
    if transfer == 18:
        scene = [hlg_scene(v) for v in signal]
        weights = rgb_to_xyz(primaries)[1]
        ys = sum(w * s for w, s in zip(weights, scene))
        gain = HLG_PEAK * ys ** 0.2 / REFERENCE_WHITE if ys > 0 else 0
        return [s * gain for s in scene]
    raise ValueError(transfer)


def shown(signal, primaries, transfer, peak=DEFAULT_PQ_PEAK):
    light = display_light(signal, primaries, transfer, peak)
    light = [min(max(v, 0.0), 1.0) for v in light]  # the display's white is its brightest
    srgb = times(to_srgb_matrix(primaries), light)
    return tuple(round(255 * srgb_encoded(v)) for v in srgb)


# Saturated colours, a mid grey and a light one; HDR ones dimmer, since their reference white is at 58 % (PQ)
# and 75 % (HLG) of the signal.
SDR_PATCHES = [(200, 50, 50), (50, 180, 60), (40, 60, 200), (128, 128, 128), (230, 230, 230)]
HDR_PATCHES = [(150, 70, 70), (70, 140, 80), (60, 80, 150), (120, 120, 120), (170, 170, 170)]
# Primaries, transfer and the peak the file states (PQ; 0: none).
FILES = [(1, 1, 0), (9, 1, 0), (12, 13, 0), (11, 13, 0), (5, 4, 0), (6, 5, 0), (9, 8, 0), (9, 16, 0), (1, 16, 0),
         (9, 18, 0), (12, 18, 0), (9, 16, 4000)]


def qrgb(c):
    return "qRgb(%d, %d, %d)" % c


def main():
    print("// Files: each patch as stored, and as shown on sRGB.")
    for p, t, peak in FILES:
        patches = HDR_PATCHES if t in (16, 18) else SDR_PATCHES
        shows = ", ".join(qrgb(shown([v / 255 for v in c], p, t, peak or DEFAULT_PQ_PEAK)) for c in patches)
        print("    {%d, %d, %d, {%s}}," % (p, t, peak, shows))
    print("// Grey ramps at 16 bits: PQ (peak 1000 and 4000 cd/m2) and HLG, by display luminance in cd/m2.")
    for nits in (50, 100, 203, 400, 1000):
        pq = round(pq_code(nits) * 65535)
        hlg = round(hlg_code((nits / HLG_PEAK) ** (1 / 1.2)) * 65535)
        print("    {%d, %d, %d, %d, %d, %d}," % (nits, pq, round(255 * srgb_encoded(eetf(pq_nits(pq / 65535), 1000) / REFERENCE_WHITE)),
              round(255 * srgb_encoded(eetf(pq_nits(pq / 65535), 4000) / REFERENCE_WHITE)), hlg,
              round(255 * srgb_encoded(min(HLG_PEAK * hlg_scene(hlg / 65535) ** 1.2 / REFERENCE_WHITE, 1)))))


if __name__ == "__main__":
    main()
