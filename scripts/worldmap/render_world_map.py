"""Renders the land mask and shorelines made by make-world-map.sh into an
indexed PNG (standard library only)."""
import struct
import sys
import zlib

W, H = 2000, 864
KX, KY = W / 360.0, H / 150.0

SEA, LAND, GRID, COAST = 0, 1, 2, 3
PALETTE = [(255, 255, 255), (236, 232, 220), (214, 220, 230), (170, 160, 140)]


def x_of(lon):
    return KX * lon + KX * 180.0


def y_of(lat):
    return KY * 90.0 - KY * lat


def main(mask_path, coast_path, out_path):
    mask = open(mask_path, "rb").read()
    if len(mask) != W * H:
        sys.exit("land mask has %d cells, expected %d" % (len(mask), W * H))
    px = bytearray(LAND if b else SEA for b in mask)

    # Grid every 10 degrees, under the shorelines.
    for lon in range(-180, 181, 10):
        x = min(W - 1, int(round(x_of(lon))))
        for y in range(H):
            px[y * W + x] = GRID if px[y * W + x] == SEA else px[y * W + x]
    for lat in range(90, -61, -10):
        y = min(H - 1, int(round(y_of(lat))))
        for x in range(W):
            px[y * W + x] = GRID if px[y * W + x] == SEA else px[y * W + x]

    def plot(x, y):
        if 0 <= x < W and 0 <= y < H:
            px[y * W + x] = COAST

    def line(x0, y0, x1, y1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            plot(x0, y0)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    prev = None
    for raw in open(coast_path):
        raw = raw.strip()
        if not raw or raw.startswith(">") or raw.startswith("#"):
            prev = None
            continue
        lon, lat = (float(v) for v in raw.split()[:2])
        point = (int(x_of(lon)), int(y_of(lat)))
        if prev is not None and abs(point[0] - prev[0]) < W // 2:
            line(prev[0], prev[1], point[0], point[1])
        prev = point

    rows = b"".join(b"\x00" + bytes(px[y * W:(y + 1) * W]) for y in range(H))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    open(out_path, "wb").write(png)


if __name__ == "__main__":
    main(*sys.argv[1:4])
