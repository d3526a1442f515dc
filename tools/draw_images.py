#!/usr/bin/env python3
"""Draws the five PNG images of the plug-in window into resources/.

    python3 tools/draw_images.py                      (needs Pillow; on Debian: python3-pil)
    python3 tools/draw_images.py --preview out.png    (also writes the composed window)

The output is deterministic: all texture comes from one seeded generator, so a rerun gives the
same pixels. Layout numbers below are window pixels (the editor is 512 x 528); the background is
drawn at twice that size and the editor paints it at half size. The positions must match the
editor's fixed layout: knobs, LED, footswitch, meters and faders are placed over this picture.
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

SEED = 5120528
SCALE = 2          # background pixels per window pixel
SUPER = 4          # supersampling of anti-aliased shapes

BG_W, BG_H = 512 * SCALE, 528 * SCALE

# Editor layout (window pixels): centres of the controls that sit on the picture.
KNOBS = (("DRIVE", 200, 152), ("LEVEL", 312, 152), ("TONE", 200, 264), ("BITE", 312, 264))
KNOB_RADIUS = 32                      # the knob image's body, drawn at half size
LED_CENTRE = (256, 384)
LED_LENS_RADIUS = 7
FOOTSWITCH_CENTRE = (256, 440)
METERS = ((68, 176, 352), (444, 176, 352))     # centre x, top, bottom (fader travel)
FADER_CAPTION_Y = 382
ENCLOSURE = (136, 76, 376, 510)
TOP_BAR_HEIGHT = 64
LOGO_BOX = (16, 0, 144, 64)

# Palette
CREAM = (242, 236, 222)
ACCENT = (211, 104, 172)
ACCENT_LIGHT = (220, 145, 194)
PLUM_TOP = (120, 44, 104)
PLUM_BOTTOM = (66, 22, 60)

rng = random.Random(SEED)


def font(name, px):
    return ImageFont.truetype(os.path.join(RES, name), px)


def s(v):
    return int(round(v * SCALE))


# ------------------------------------------------------------------------------------------------
# Small compositing toolkit on RGBA images

def blank_mask(size):
    return Image.new("L", size, 0)


def mask_from(size, bbox, draw_fn, ss=SUPER):
    """A full-size mask whose content inside bbox is drawn supersampled by draw_fn(draw, map, k).

    map(x, y) turns global pixel coordinates into local supersampled ones; k scales lengths."""
    x0, y0, x1, y1 = (int(math.floor(bbox[0])) - 2, int(math.floor(bbox[1])) - 2,
                      int(math.ceil(bbox[2])) + 2, int(math.ceil(bbox[3])) + 2)
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(size[0], x1), min(size[1], y1)
    w, h = x1 - x0, y1 - y0
    big = Image.new("L", (w * ss, h * ss), 0)
    draw = ImageDraw.Draw(big)
    draw_fn(draw, lambda x, y: ((x - x0) * ss, (y - y0) * ss), ss)
    local = big.resize((w, h), Image.LANCZOS)
    full = blank_mask(size)
    full.paste(local, (x0, y0))
    return full


def circle_mask(size, cx, cy, r):
    def fn(d, m, k):
        a = m(cx - r, cy - r)
        b = m(cx + r, cy + r)
        d.ellipse((a[0], a[1], b[0], b[1]), fill=255)
    return mask_from(size, (cx - r, cy - r, cx + r, cy + r), fn)


def ring_mask(size, cx, cy, r_outer, r_inner):
    return ImageChops.subtract(circle_mask(size, cx, cy, r_outer), circle_mask(size, cx, cy, r_inner))


def rounded_mask(size, box, radius):
    def fn(d, m, k):
        a = m(box[0], box[1])
        b = m(box[2], box[3])
        d.rounded_rectangle((a[0], a[1], b[0], b[1]), radius=radius * k, fill=255)
    return mask_from(size, box, fn)


def polygon_mask(size, points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def fn(d, m, k):
        d.polygon([m(x, y) for x, y in points], fill=255)
    return mask_from(size, (min(xs), min(ys), max(xs), max(ys)), fn)


def scaled(mask, factor):
    return mask.point(lambda v: int(v * factor + 0.5))


def shifted(mask, dx, dy):
    out = blank_mask(mask.size)
    out.paste(mask, (int(dx), int(dy)))
    return out


def paint(base, mask, fill, opacity=1.0):
    """Composites fill (a colour or an RGBA image of base's size) onto base through mask."""
    if isinstance(fill, tuple):
        if len(fill) == 3:
            fill = fill + (255,)
        layer = Image.new("RGBA", base.size, fill)
    else:
        layer = fill.copy()
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    if opacity < 1.0:
        alpha = scaled(alpha, opacity)
    layer.putalpha(alpha)
    base.alpha_composite(layer)


def drop_shadow(base, mask, dx, dy, blur, opacity, colour=(0, 0, 0)):
    shadow = shifted(mask, dx, dy).filter(ImageFilter.GaussianBlur(blur))
    paint(base, shadow, colour, opacity)


def inner_shadow(base, mask, dx, dy, blur, opacity, colour=(0, 0, 0)):
    rim = ImageChops.subtract(mask, shifted(mask, dx, dy)).filter(ImageFilter.GaussianBlur(blur))
    paint(base, ImageChops.multiply(rim, mask), colour, opacity)


def bevel(base, mask, width, blur, light_opacity, dark_opacity):
    """Lit upper-left rim, shaded lower-right rim, both inside the shape."""
    top = ImageChops.subtract(mask, shifted(mask, width, width)).filter(ImageFilter.GaussianBlur(blur))
    bottom = ImageChops.subtract(mask, shifted(mask, -width, -width)).filter(ImageFilter.GaussianBlur(blur))
    paint(base, ImageChops.multiply(top, mask), (255, 255, 255), light_opacity)
    paint(base, ImageChops.multiply(bottom, mask), (0, 0, 0), dark_opacity)


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_colour(c0, c1, t):
    return tuple(int(round(lerp(c0[i], c1[i], t))) for i in range(len(c0)))


def gradient_stops(stops, t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return lerp_colour(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


def vertical_gradient(size, stops, y0=0, y1=None):
    """An RGBA image whose colour runs through stops [(t, rgba)] from row y0 to row y1."""
    w, h = size
    y1 = h if y1 is None else y1
    column = Image.new("RGBA", (1, h))
    px = column.load()
    for y in range(h):
        c = gradient_stops(stops, (y - y0) / max(1, (y1 - y0)))
        px[0, y] = c if len(c) == 4 else c + (255,)
    return column.resize((w, h), Image.NEAREST)


def radial_image(size, cx, cy, radius, stops):
    """An RGBA image coloured by the distance from (cx, cy): stops over 0..radius."""
    w, h = size
    img = Image.new("RGBA", size)
    px = img.load()
    lut = [gradient_stops(stops, i / 255.0) for i in range(256)]
    lut = [c if len(c) == 4 else c + (255,) for c in lut]
    for y in range(h):
        dy = y + 0.5 - cy
        for x in range(w):
            dx = x + 0.5 - cx
            d = math.sqrt(dx * dx + dy * dy) / radius
            px[x, y] = lut[min(255, int(d * 255))]
    return img


def noise(size, blur=0.0, cell=1):
    """Grey grain; cell > 1 makes coarser grain (one random value per cell, smoothly scaled up)."""
    w, h = max(1, size[0] // cell), max(1, size[1] // cell)
    img = Image.frombytes("L", (w, h), rng.randbytes(w * h))
    if cell > 1:
        img = img.resize(size, Image.NEAREST)
    if blur > 0:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    return img


def brushed_noise(size, streak):
    """Horizontal streaks: noise stretched along x."""
    w, h = size
    small = Image.frombytes("L", (max(1, w // streak), h), rng.randbytes(max(1, w // streak) * h))
    return small.resize((w, h), Image.BILINEAR)


def texture(base, grain, strength, mask=None):
    """Soft-light a grey grain image over base (mid grey leaves colours unchanged)."""
    rgb = base.convert("RGB")
    g = grain
    # Pull the grain towards mid grey so strength controls its contrast.
    g = g.point(lambda v: int(128 + (v - 128) * strength))
    lit = ImageChops.soft_light(rgb, Image.merge("RGB", (g, g, g)))
    lit = lit.convert("RGBA")
    lit.putalpha(base.getchannel("A"))
    if mask is None:
        base.paste(lit, (0, 0))
    else:
        base.paste(lit, (0, 0), mask)


def text_mask(size, centre, text, fnt, tracking=0.0, anchor_y="m"):
    """Mask of a line of text centred on centre, with extra spacing between letters."""
    widths = [fnt.getlength(ch) for ch in text]
    total = sum(widths) + tracking * (len(text) - 1)
    x = centre[0] - total / 2.0
    m = blank_mask(size)
    d = ImageDraw.Draw(m)
    for ch, w in zip(text, widths):
        d.text((x, centre[1]), ch, font=fnt, fill=255, anchor="l" + anchor_y)
        x += w + tracking
    return m


def printed_text(base, centre, text, fnt, colour, tracking=0.0, shadow=0.55, highlight=0.0):
    """Screen-printed lettering: a faint shadow under the ink, an optional lit edge above it."""
    m = text_mask(base.size, centre, text, fnt, tracking)
    if shadow > 0:
        paint(base, shifted(m, 0, 2).filter(ImageFilter.GaussianBlur(1.2)), (0, 0, 0), shadow)
    if highlight > 0:
        paint(base, shifted(m, 0, -1), (255, 255, 255), highlight)
    paint(base, m, colour)
    return m


# ------------------------------------------------------------------------------------------------
# Background

def draw_backdrop(img):
    size = img.size
    base = vertical_gradient(size, [(0.0, (44, 45, 50)), (0.55, (32, 33, 37)), (1.0, (22, 23, 26))])
    img.alpha_composite(base)
    texture(img, noise(size, cell=2), 0.2)
    # A soft pool of light behind the pedal.
    glow = radial_image((BG_W // 8, BG_H // 8), BG_W / 16, BG_H / 16 * 0.9, BG_W / 16 * 1.25,
                        [(0.0, (255, 255, 255, 26)), (1.0, (255, 255, 255, 0))]).resize(size, Image.BICUBIC)
    img.alpha_composite(glow)
    # Darker edges, so the eye rests on the pedal.
    vignette = radial_image((BG_W // 8, BG_H // 8), BG_W / 16, BG_H / 16, math.hypot(BG_W / 16, BG_H / 16),
                            [(0.0, (0, 0, 0, 0)), (0.6, (0, 0, 0, 0)), (1.0, (0, 0, 0, 110))]).resize(size, Image.BICUBIC)
    img.alpha_composite(vignette)


def draw_top_bar(img):
    size = img.size
    h = s(TOP_BAR_HEIGHT)
    bar = blank_mask(size)
    ImageDraw.Draw(bar).rectangle((0, 0, size[0], h - 1), fill=255)
    drop_shadow(img, bar, 0, 6, 10, 0.55)
    paint(img, bar, vertical_gradient(size, [(0.0, (27, 28, 31)), (1.0, (17, 18, 20))], 0, h))
    texture(img, brushed_noise(size, 48), 0.18, bar)
    line = blank_mask(size)
    ImageDraw.Draw(line).rectangle((0, h - 2, size[0], h - 1), fill=255)
    paint(img, line, (70, 72, 78))
    top = blank_mask(size)
    ImageDraw.Draw(top).rectangle((0, 0, size[0], 1), fill=255)
    paint(img, top, (255, 255, 255), 0.06)

    # Brand mark in the logo box (the info panel's hit area): "korVIX" with an accent bar.
    x0, y0, x1, y1 = (s(v) for v in LOGO_BOX)
    cy = (y0 + y1) / 2
    f = font("JostBlack.ttf", s(22))
    kor_w = f.getlength("kor")
    vix_w = f.getlength("VIX")
    left = (x0 + x1) / 2 - (kor_w + vix_w) / 2 + s(4)
    m1 = blank_mask(size)
    ImageDraw.Draw(m1).text((left, cy), "kor", font=f, fill=255, anchor="lm")
    m2 = blank_mask(size)
    ImageDraw.Draw(m2).text((left + kor_w, cy), "VIX", font=f, fill=255, anchor="lm")
    paint(img, shifted(ImageChops.lighter(m1, m2), 0, 2).filter(ImageFilter.GaussianBlur(2)), (0, 0, 0), 0.7)
    paint(img, m1, (226, 224, 218))
    paint(img, m2, ACCENT)
    accent = rounded_mask(size, (left - s(9), cy - s(9), left - s(5), cy + s(9)), s(2))
    paint(img, accent, ACCENT)

    # Thin groove that frames the preset bar region.
    groove = rounded_mask(size, (s(128), s(11), s(502), s(53)), s(16))
    inner = rounded_mask(size, (s(129), s(12), s(501), s(52)), s(15))
    paint(img, ImageChops.subtract(groove, inner), (0, 0, 0), 0.45)
    paint(img, shifted(ImageChops.subtract(groove, inner), 0, 2), (255, 255, 255), 0.05)


def draw_side_strip(img, cx, title, numbers_left):
    size = img.size
    box = (s(cx - 50), s(84), s(cx + 50), s(470))
    panel = rounded_mask(size, box, s(14))
    drop_shadow(img, panel, 0, s(3), s(5), 0.6)
    paint(img, panel, vertical_gradient(size, [(0.0, (50, 51, 57)), (1.0, (34, 35, 39))], box[1], box[3]))
    texture(img, noise(size, cell=2), 0.16, panel)
    bevel(img, panel, s(1.5), 1.5, 0.16, 0.45)
    outline = ImageChops.subtract(panel, rounded_mask(size, (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2), s(13)))
    paint(img, outline, (0, 0, 0), 0.35)

    printed_text(img, (s(cx), s(104)), title, font("MontserratBold.ttf", s(9.5)), (200, 200, 206), tracking=s(2.2))
    rule = rounded_mask(size, (s(cx - 22), s(114), s(cx + 22), s(115)), 1)
    paint(img, rule, ACCENT, 0.85)

    # Fader travel: a recessed slot around the meter, with dB ticks beside it.
    x_meter, top, bottom = cx, METERS[0][1], METERS[0][2]
    slot = rounded_mask(size, (s(x_meter - 9), s(top - 10), s(x_meter + 9), s(bottom + 10)), s(9))
    paint(img, slot, (14, 14, 16))
    inner_shadow(img, slot, 0, s(2), s(2), 0.9)
    bevel(img, slot, -s(1), 1, 0.0, 0.0)
    rim = ImageChops.subtract(shifted(slot, 0, 2), slot)
    paint(img, rim, (255, 255, 255), 0.10)

    f_num = font("MontserratMedium.ttf", s(7.5))
    marks = [(30, "+30"), (20, ""), (10, ""), (0, "0"), (-10, ""), (-20, ""), (-30, "-30")]
    ticks = blank_mask(size)
    d = ImageDraw.Draw(ticks)
    for value, label in marks:
        y = lerp(bottom, top, (value + 30) / 60.0)
        long_tick = value in (30, 0, -30)
        length = 9 if long_tick else 5
        for side in (-1, 1):
            near = x_meter + side * 16
            far = near + side * length
            d.rectangle((s(min(near, far)), s(y) - 1, s(max(near, far)), s(y) + 1), fill=255 if long_tick else 170)
        if label:
            tx = x_meter - 34 if numbers_left else x_meter + 34
            m = text_mask(size, (s(tx), s(y)), label, f_num)
            paint(img, m, (170, 170, 178))
    paint(img, ticks, (190, 190, 198))

    # The caption plate under the travel, where the fader prints "IN"/"OUT" and its value.
    plate = rounded_mask(size, (s(cx - 30), s(FADER_CAPTION_Y - 14), s(cx + 30), s(FADER_CAPTION_Y + 14)), s(7))
    paint(img, plate, (20, 20, 23))
    inner_shadow(img, plate, 0, s(1.5), 2, 0.8)
    paint(img, ImageChops.subtract(shifted(plate, 0, 2), plate), (255, 255, 255), 0.08)

    # Two small screws.
    for sy in (96, 458):
        screw(img, s(cx - 38), s(sy), s(4.2))
        screw(img, s(cx + 38), s(sy), s(4.2))


def screw(img, cx, cy, r):
    size = img.size
    head = circle_mask(size, cx, cy, r)
    drop_shadow(img, head, 0, 2, 2, 0.6)
    paint(img, head, metal_disc(size, cx, cy, r))
    slot_angle = math.radians(35 + rng.random() * 40)
    dx, dy = math.cos(slot_angle) * r * 0.8, math.sin(slot_angle) * r * 0.8
    w = max(1.2, r * 0.22)
    nx, ny = -math.sin(slot_angle) * w, math.cos(slot_angle) * w
    slot = polygon_mask(size, [(cx - dx + nx, cy - dy + ny), (cx + dx + nx, cy + dy + ny),
                               (cx + dx - nx, cy + dy - ny), (cx - dx - nx, cy - dy - ny)])
    paint(img, slot, (30, 30, 34), 0.85)
    paint(img, ImageChops.subtract(shifted(slot, 0, 1), slot), (255, 255, 255), 0.25)


def metal_disc(size, cx, cy, r, light=(238, 238, 242), mid=(168, 170, 176), dark=(84, 86, 92)):
    """A small local radial image of a lit metal disc, returned as a full-size RGBA layer."""
    x0, y0 = int(cx - r - 2), int(cy - r - 2)
    w = h = int(2 * r + 5)
    local = radial_image((w, h), cx - x0 - r * 0.35, cy - y0 - r * 0.45, r * 1.9,
                         [(0.0, light), (0.45, mid), (1.0, dark)])
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    layer.paste(local, (x0, y0))
    return layer


def draw_enclosure(img):
    size = img.size
    x0, y0, x1, y1 = (s(v) for v in ENCLOSURE)
    body = rounded_mask(size, (x0, y0, x1, y1), s(22))

    drop_shadow(img, body, 0, s(8), s(12), 0.75)
    drop_shadow(img, body, 0, s(2), s(3), 0.5)

    paint(img, body, vertical_gradient(size, [(0.0, PLUM_TOP), (0.5, (96, 34, 86)), (1.0, PLUM_BOTTOM)], y0, y1))
    # Powder-coat grain, then a faint diagonal sheen across the top.
    texture(img, noise(size, cell=2), 0.26, body)
    sheen = Image.new("L", size, 0)
    sd = ImageDraw.Draw(sheen)
    sd.polygon([(x0, y0), (x0 + s(150), y0), (x0 + s(40), y0 + s(230)), (x0, y0 + s(260))], fill=70)
    sheen = sheen.filter(ImageFilter.GaussianBlur(s(30)))
    paint(img, ImageChops.multiply(sheen, body), (255, 255, 255), 0.55)

    bevel(img, body, s(2.5), s(2), 0.32, 0.55)
    outline = ImageChops.subtract(body, rounded_mask(size, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), s(21)))
    paint(img, outline, (20, 4, 18), 0.8)

    # Printed frame lines.
    inset = s(9)
    frame = rounded_mask(size, (x0 + inset, y0 + inset, x1 - inset, y1 - inset), s(14))
    frame_in = rounded_mask(size, (x0 + inset + 3, y0 + inset + 3, x1 - inset - 3, y1 - inset - 3), s(12.5))
    paint(img, ImageChops.subtract(frame, frame_in), CREAM, 0.85)



def draw_knob_site(img, name, cx, cy):
    size = img.size
    X, Y = s(cx), s(cy)
    r = s(KNOB_RADIUS)

    # Scale: eleven ticks over the knob's travel (JUCE's default 1.2 pi .. 2.8 pi, i.e. +-144 deg).
    ticks = blank_mask(size)
    for i in range(11):
        a = math.radians(-144 + 288 * i / 10.0)
        major = i in (0, 5, 10)
        r0 = r + s(4)
        r1 = r + s(9 if major else 7)
        w = s(1.3 if major else 0.9)
        ux, uy = math.sin(a), -math.cos(a)
        nx, ny = -uy * w, ux * w
        ticks = ImageChops.lighter(ticks, polygon_mask(size, [
            (X + ux * r0 + nx, Y + uy * r0 + ny), (X + ux * r1 + nx, Y + uy * r1 + ny),
            (X + ux * r1 - nx, Y + uy * r1 - ny), (X + ux * r0 - nx, Y + uy * r0 - ny)]))
    paint(img, shifted(ticks, 0, 2).filter(ImageFilter.GaussianBlur(1)), (0, 0, 0), 0.45)
    paint(img, ticks, CREAM, 0.92)

    # Seat of the knob: a darker disc with a soft contact shadow below it.
    seat = circle_mask(size, X, Y, r + s(1.5))
    paint(img, seat.filter(ImageFilter.GaussianBlur(s(2))), (26, 6, 24), 0.55)
    shadow = shifted(circle_mask(size, X, Y, r), 0, s(4)).filter(ImageFilter.GaussianBlur(s(4)))
    paint(img, shadow, (0, 0, 0), 0.7)

    label_y = cy + KNOB_RADIUS + 14
    printed_text(img, (X, s(label_y)), name, font("MontserratBold.ttf", s(9)), CREAM, tracking=s(1.8), shadow=0.6)


def draw_title(img):
    cx = s((ENCLOSURE[0] + ENCLOSURE[2]) / 2)
    printed_text(img, (cx, s(336)), "MIRAVONE", font("JostBlack.ttf", s(25)), CREAM, tracking=s(1.2),
                 shadow=0.7, highlight=0.12)
    f = font("MontserratBold.ttf", s(7.5))
    printed_text(img, (cx, s(358)), "OVERDRIVE", f, ACCENT_LIGHT, tracking=s(3.0), shadow=0.6)
    # Little accent dashes either side of the subtitle.
    for side in (-1, 1):
        x = cx + side * s(52)
        dash = rounded_mask(img.size, (x - s(8), s(358) - 1, x + s(8), s(358) + 1), 1)
        paint(img, dash, ACCENT_LIGHT, 0.9)


def draw_led_site(img):
    size = img.size
    X, Y = s(LED_CENTRE[0]), s(LED_CENTRE[1])
    bezel = circle_mask(size, X, Y, s(LED_LENS_RADIUS + 3.5))
    drop_shadow(img, bezel, 0, s(1.5), s(1.5), 0.7)
    paint(img, bezel, metal_disc(size, X, Y, s(LED_LENS_RADIUS + 3.5)))
    lens = circle_mask(size, X, Y, s(LED_LENS_RADIUS))
    paint(img, lens, (20, 20, 22))
    lens_fill = radial_image((s(20), s(20)), s(10) - s(2), s(10) - s(2.5), s(9),
                             [(0.0, (120, 30, 36)), (0.6, (70, 12, 18)), (1.0, (38, 6, 10))])
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    layer.paste(lens_fill, (X - s(10), Y - s(10)))
    paint(img, circle_mask(size, X, Y, s(LED_LENS_RADIUS - 0.8)), layer)
    highlight = circle_mask(size, X - s(2.2), Y - s(2.6), s(1.6)).filter(ImageFilter.GaussianBlur(1.5))
    paint(img, highlight, (255, 255, 255), 0.55)


def hexagon_points(cx, cy, r, rotation=0.0):
    return [(cx + r * math.cos(math.radians(rotation + 60 * i)), cy + r * math.sin(math.radians(rotation + 60 * i)))
            for i in range(6)]


def draw_footswitch(img, cx, cy, scale, pressed):
    """The stomp switch: a hex nut and a domed cap. Sizes are window pixels times scale. The
    pressed version is drawn over the resting one, whose shadow is already on the background."""
    size = img.size
    k = scale
    nut = polygon_mask(size, hexagon_points(cx, cy, 21 * k, 0))
    if pressed:
        drop_shadow(img, nut, 0, k, k, 0.35)
    else:
        drop_shadow(img, nut, 0, 3 * k, 3 * k, 0.75)
    paint(img, nut, metal_disc(size, cx, cy, 21 * k, light=(210, 212, 218), mid=(140, 142, 150), dark=(66, 68, 74)))
    # Facets: darken alternate faces a little.
    pts = hexagon_points(cx, cy, 21 * k, 0)
    for i in (1, 3, 5):
        face = polygon_mask(size, [(cx, cy), pts[i], pts[(i + 1) % 6]])
        paint(img, face, (0, 0, 0), 0.12)
    bevel(img, nut, max(1, int(k)), 1, 0.35, 0.35)
    washer = circle_mask(size, cx, cy, 16.5 * k)
    paint(img, washer, (40, 41, 45))
    inner_shadow(img, washer, 0, int(1.5 * k), 1.5 * k, 0.6)

    cap_r = (12.5 if pressed else 13.5) * k
    cap_y = cy + (1.2 * k if pressed else -0.6 * k)
    cap = circle_mask(size, cx, cap_y, cap_r)
    drop_shadow(img, cap, 0, (1 if pressed else 2.5) * k, (1 if pressed else 2) * k, 0.8)
    if pressed:
        paint(img, cap, metal_disc(size, cx, cap_y, cap_r, light=(196, 198, 204), mid=(120, 122, 130), dark=(52, 54, 60)))
        inner_shadow(img, cap, 0, int(2 * k), 2 * k, 0.55)
    else:
        paint(img, cap, metal_disc(size, cx, cap_y, cap_r, light=(250, 250, 252), mid=(176, 178, 186), dark=(74, 76, 84)))
    ring = ImageChops.subtract(cap, circle_mask(size, cx, cap_y, cap_r - 1.2 * k))
    paint(img, ring, (0, 0, 0), 0.35)
    highlight = circle_mask(size, cx - cap_r * 0.35, cap_y - cap_r * 0.42, cap_r * 0.28).filter(ImageFilter.GaussianBlur(2 * k))
    paint(img, highlight, (255, 255, 255), 0.45 if pressed else 0.75)


def draw_background():
    img = Image.new("RGBA", (BG_W, BG_H), (0, 0, 0, 255))
    draw_backdrop(img)
    draw_side_strip(img, METERS[0][0], "INPUT", True)
    draw_side_strip(img, METERS[1][0], "OUTPUT", False)
    draw_enclosure(img)
    for name, cx, cy in KNOBS:
        draw_knob_site(img, name, cx, cy)
    draw_title(img)
    draw_led_site(img)
    draw_footswitch(img, s(FOOTSWITCH_CENTRE[0]), s(FOOTSWITCH_CENTRE[1]), SCALE, False)
    printed_text(img, (s(256), s(490)), "korVIX", font("MontserratBold.ttf", s(7)), CREAM, tracking=s(1.5), shadow=0.5)
    draw_top_bar(img)
    return img


# ------------------------------------------------------------------------------------------------
# Knobs, LED and footswitch images

def draw_big_knob():
    """160 x 160: black skirted knob, white pointer at 12 o'clock. Lighting is rotation-symmetric,
    because the editor rotates the whole image."""
    n = 160
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2
    r = KNOB_RADIUS * 2              # 64: the body at the image's scale

    # A faint contact ring just outside the body.
    halo = ring_mask(img.size, c, c, r + 3, r - 2).filter(ImageFilter.GaussianBlur(2))
    paint(img, halo, (0, 0, 0), 0.45)

    skirt = circle_mask(img.size, c, c, r)
    paint(img, skirt, radial_image(img.size, c, c, r, [(0.0, (44, 44, 48)), (0.8, (30, 30, 33)), (1.0, (12, 12, 14))]))

    # Knurled rim: 48 shallow ridges.
    ridges = blank_mask(img.size)
    for i in range(48):
        a = 2 * math.pi * i / 48
        a0, a1 = a - math.pi / 96, a + math.pi / 96
        ridges = ImageChops.lighter(ridges, polygon_mask(img.size, [
            (c + math.sin(a0) * (r - 7), c - math.cos(a0) * (r - 7)),
            (c + math.sin(a0) * (r - 0.5), c - math.cos(a0) * (r - 0.5)),
            (c + math.sin(a1) * (r - 0.5), c - math.cos(a1) * (r - 0.5)),
            (c + math.sin(a1) * (r - 7), c - math.cos(a1) * (r - 7))]))
    paint(img, ridges, (78, 78, 84), 0.55)

    # The cap: a slightly lighter disc with a soft edge and fine concentric machining.
    cap_r = r - 9
    cap = circle_mask(img.size, c, c, cap_r)
    paint(img, ring_mask(img.size, c, c, cap_r + 2, cap_r - 1).filter(ImageFilter.GaussianBlur(1.5)), (0, 0, 0), 0.8)
    paint(img, cap, radial_image(img.size, c, c, cap_r, [(0.0, (58, 58, 63)), (0.7, (40, 40, 44)), (1.0, (26, 26, 29))]))
    rings = blank_mask(img.size)
    rd = ImageDraw.Draw(rings)
    for rr in range(4, int(cap_r), 3):
        shade = 40 + rng.randrange(50)
        rd.ellipse((c - rr, c - rr, c + rr, c + rr), outline=shade)
    paint(img, ImageChops.multiply(rings.filter(ImageFilter.GaussianBlur(0.6)), cap), (255, 255, 255), 0.10)
    paint(img, ring_mask(img.size, c, c, cap_r, cap_r - 1.5), (255, 255, 255), 0.12)

    # Pointer: a white line from near the centre out through the rim, with a dark edge.
    def pointer(width, inner, outer):
        return polygon_mask(img.size, [(c - width / 2, c - inner), (c + width / 2, c - inner),
                                       (c + width / 2, c - outer), (c - width / 2, c - outer)])
    paint(img, pointer(8, 16, r - 1).filter(ImageFilter.GaussianBlur(1)), (0, 0, 0), 0.8)
    paint(img, pointer(5, 17, r - 2), (248, 246, 240))
    return img


def draw_white_knob():
    """128 x 128: small white knob with a grey pointer at 12 o'clock."""
    n = 128
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2
    r = 54
    halo = ring_mask(img.size, c, c, r + 4, r - 2).filter(ImageFilter.GaussianBlur(3))
    paint(img, halo, (0, 0, 0), 0.35)
    body = circle_mask(img.size, c, c, r)
    paint(img, body, radial_image(img.size, c, c, r, [(0.0, (255, 255, 255)), (0.75, (238, 238, 236)), (1.0, (196, 196, 194))]))
    grooves = blank_mask(img.size)
    for i in range(36):
        a = 2 * math.pi * i / 36
        a0, a1 = a - math.pi / 120, a + math.pi / 120
        grooves = ImageChops.lighter(grooves, polygon_mask(img.size, [
            (c + math.sin(a0) * (r - 5), c - math.cos(a0) * (r - 5)),
            (c + math.sin(a0) * r, c - math.cos(a0) * r),
            (c + math.sin(a1) * r, c - math.cos(a1) * r),
            (c + math.sin(a1) * (r - 5), c - math.cos(a1) * (r - 5))]))
    paint(img, grooves, (150, 150, 150), 0.35)
    top = circle_mask(img.size, c, c, r - 8)
    paint(img, ring_mask(img.size, c, c, r - 7, r - 9).filter(ImageFilter.GaussianBlur(1)), (120, 120, 120), 0.4)
    paint(img, top, radial_image(img.size, c, c, r - 8, [(0.0, (255, 255, 255)), (1.0, (232, 232, 230))]))
    pointer = polygon_mask(img.size, [(c - 3, c - 12), (c + 3, c - 12), (c + 3, c - r + 3), (c - 3, c - r + 3)])
    paint(img, pointer, (60, 60, 64))
    return img


def draw_led():
    """128 x 128: the lit LED lens with its glow; it covers the unlit lens of the background."""
    n = 128
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2
    lens_r = LED_LENS_RADIUS * 2

    glow = radial_image(img.size, c, c, 63, [(0.0, (255, 50, 66, 190)), (0.22, (255, 36, 56, 120)),
                                              (0.5, (255, 24, 44, 40)), (1.0, (255, 20, 40, 0))])
    img.alpha_composite(glow)
    halo = circle_mask(img.size, c, c, lens_r + 3).filter(ImageFilter.GaussianBlur(4))
    paint(img, halo, (255, 70, 80), 0.7)
    lens = circle_mask(img.size, c, c, lens_r)
    paint(img, lens, radial_image(img.size, c - 2, c - 2, lens_r + 2,
                                  [(0.0, (255, 236, 230)), (0.35, (255, 96, 96)), (0.8, (230, 22, 40)), (1.0, (160, 10, 24))]))
    highlight = circle_mask(img.size, c - 4.5, c - 5, 3).filter(ImageFilter.GaussianBlur(1.5))
    paint(img, highlight, (255, 255, 255), 0.8)
    return img


def draw_pressed_footswitch():
    """96 x 96: the footswitch pressed down, drawn over the background's resting one."""
    n = 96
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw_footswitch(img, n / 2, n / 2, 2, True)
    return img


def save(img, name):
    path = os.path.join(RES, name)
    img.save(path, format="PNG", optimize=True)
    print("wrote", name, img.size)


def preview(images, path, knob_angles=(-100, 40, 0, 120), pressed=False):
    """The window as the editor composes it (at twice its size), for looking at the result."""
    win = images["TABREL_BG.png"].copy()
    knob = images["TAZ_TABREL_OD_KNOB.png"]
    for (_, cx, cy), angle in zip(KNOBS, knob_angles):
        k = knob.rotate(-angle, resample=Image.BICUBIC)
        win.alpha_composite(k, (s(cx) - k.width // 2, s(cy) - k.height // 2))
    led = images["MIR_TABREL_OD_LED.png"]
    if not pressed:
        win.alpha_composite(led, (s(LED_CENTRE[0]) - led.width // 2, s(LED_CENTRE[1]) - led.height // 2))
    if pressed:
        fs = images["TAZ_TABREL_CMP_TOGGLE.png"]
        win.alpha_composite(fs, (s(FOOTSWITCH_CENTRE[0]) - fs.width // 2, s(FOOTSWITCH_CENTRE[1]) - fs.height // 2))
    d = ImageDraw.Draw(win)
    f = font("MontserratMedium.ttf", s(18))
    for (cx, top, bottom), level, caption in zip(METERS, (0.55, 0.7), ("IN", "OUT")):
        d.rounded_rectangle((s(cx - 4), s(top), s(cx + 4), s(bottom)), radius=s(3), fill=(45, 45, 45))
        d.rounded_rectangle((s(cx - 4), s(lerp(bottom, top, level)), s(cx + 4), s(bottom)), radius=s(3), fill=(235, 235, 235))
        y = lerp(bottom, top, 0.5)
        d.ellipse((s(cx - 12), s(y - 12), s(cx + 12), s(y + 12)), fill=(255, 255, 255))
        d.text((s(cx), s(FADER_CAPTION_Y)), caption, font=f, fill=(255, 255, 255), anchor="mm")
    for x0, x1, text in ((134, 168, "<"), (168, 344, "Default"), (344, 378, ">"), (386, 420, "A"), (420, 454, "B"), (462, 496, "+")):
        d.rectangle((s(x0), s(15), s(x1) - 1, s(49)), fill=(56, 56, 56))
        d.text((s((x0 + x1) / 2), s(32)), text, font=f, fill=(242, 240, 233), anchor="mm")
    win.save(path)
    print("preview", path)


def main():
    import sys
    images = {
        "TAZ_TABREL_OD_KNOB.png": draw_big_knob(),
        "TABREL_WHITE_KNOB.png": draw_white_knob(),
        "MIR_TABREL_OD_LED.png": draw_led(),
        "TAZ_TABREL_CMP_TOGGLE.png": draw_pressed_footswitch(),
        "TABREL_BG.png": draw_background(),
    }
    for name, img in images.items():
        save(img, name)
    if len(sys.argv) > 2 and sys.argv[1] == "--preview":
        preview(images, sys.argv[2])
        preview(images, sys.argv[2].replace(".png", "-bypassed.png"), pressed=True)


if __name__ == "__main__":
    main()
