"""A float32 reference of the kit's raster filters, with numpy:

    filter_reference.py kernel RADIUS
        prints the 2 * RADIUS + 1 Gaussian weights
    filter_reference.py blur W H BPP BLUR_X BLUR_Y IN OUT
        the two-pass blur of a W x H picture (BPP 1, or 4 for blue, green, red, alpha bytes
        whose colours are not multiplied by alpha); out has the same size, colours multiplied
        by alpha
    filter_reference.py shadow W H BLUR_X BLUR_Y ANGLE DISTANCE ARGB STRENGTH FLAGS IN OUT
        a drop shadow (a glow is one at distance 0) of a 4-byte picture: out is the picture
        grown by the blur radius on each side and by the offset, colours multiplied by alpha

The blur keeps float values between its passes (the kit stores bytes), so results agree
within a few units.
"""
import math
import sys

import numpy as np

F = np.float32


def radius(blur):
    if not blur * 2 >= 1:
        return -1
    return min(127, int(blur))


def kernel(r):
    if r == 0:
        return np.array([1], dtype=F)
    sigma = F(r) * F(0.5)
    w = []
    total = F(0)
    for k in range(-r, r + 1):
        e = F(-(k * k)) / (F(2) * sigma * sigma)
        v = F(math.exp(float(e)) / (float(sigma) * float(F(2.5066283))))
        w.append(v)
        total = F(total + v)
    return np.array(w, dtype=F) / total


def blur_axis(img, r, axis):
    """Weighted sums along an axis; weights outside the picture are left out."""
    if r < 0:
        return img
    w = kernel(r)
    n = img.shape[axis]
    pad = [(0, 0)] * img.ndim
    pad[axis] = (r, r)
    p = np.pad(img, pad)
    out = np.zeros_like(img, dtype=F)
    for i, k in enumerate(range(-r, r + 1)):
        out += w[i] * np.take(p, range(r + k, r + k + n), axis=axis)
    return out


def premultiplied(img):
    out = img.astype(F)
    out[..., :3] *= out[..., 3:4] / F(255)
    return out


def blur(img, bx, by):
    """Gaussian blur; a 4-byte picture is multiplied by alpha when any pass runs."""
    rx, ry = radius(bx), radius(by)
    x = img.astype(F)
    if x.ndim == 3 and (rx >= 0 or ry >= 0):
        x = premultiplied(img)
    x = blur_axis(x, rx, 1)
    return blur_axis(x, ry, 0)


def shadow(src, bx, by, angle, distance, argb, strength, flags):
    h, w = src.shape[:2]
    dx = int(round(distance * math.cos(angle)))
    dy = int(round(distance * math.sin(angle)))
    rx, ry = max(0, radius(bx)), max(0, radius(by))
    W, H = w + abs(dx) + 2 * rx, h + abs(dy) + 2 * ry
    left, top = rx + max(0, -dx), ry + max(0, -dy)
    inner, knockout, composite = flags & 0x80, flags & 0x40, flags & 0x20
    alpha = np.zeros((H, W), dtype=F)
    alpha[top + dy:top + dy + h, left + dx:left + dx + w] = src[..., 3]
    if inner:
        alpha = F(255) - alpha
    colour = np.array([argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF], dtype=F)
    alpha = alpha * F((argb >> 24) & 0xFF) / F(255)
    a = blur(alpha, bx, by)
    sh = np.zeros((H, W, 4), dtype=F)
    sh[..., 3] = a
    sh[..., :3] = colour * (a / F(255))[..., None]
    sh = np.minimum(F(255), sh * F(max(0.0, strength)))
    px = np.zeros((H, W, 4), dtype=F)
    px[top:top + h, left:left + w] = premultiplied(src)
    pa = px[..., 3:4] / F(255)
    if inner:
        sh = sh * pa
        if composite and not knockout:
            return np.minimum(F(255), sh + px * (F(1) - sh[..., 3:4] / F(255)))
        return sh
    if knockout:
        return sh * (F(1) - pa)
    if composite:
        return np.minimum(F(255), px + sh * (F(1) - pa))
    return sh


def main(args):
    if args[0] == "kernel":
        print(" ".join("%.9g" % v for v in kernel(int(args[1]))))
        return
    if args[0] == "blur":
        w, h, bpp = int(args[1]), int(args[2]), int(args[3])
        shape = (h, w) if bpp == 1 else (h, w, 4)
        img = np.fromfile(args[6], dtype=np.uint8).reshape(shape)
        out = blur(img, float(args[4]), float(args[5]))
        dst = args[7]
    else:
        w, h = int(args[1]), int(args[2])
        img = np.fromfile(args[10], dtype=np.uint8).reshape((h, w, 4))
        out = shadow(img, float(args[3]), float(args[4]), float(args[5]), float(args[6]),
                     int(args[7], 16), float(args[8]), int(args[9]))
        dst = args[11]
    np.clip(np.floor(out), 0, 255).astype(np.uint8).tofile(dst)


if __name__ == "__main__":
    main(sys.argv[1:])
