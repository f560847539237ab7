#!/usr/bin/python3
# Generates random_cases.txt, the reference values of the random generators:
# FNV-1a hashes of the seed and key bytes for 32, 64, 128 bits and the
# word-by-word hash of long values, and the swap-or-not permutations of the
# random sequences without duplicates for the three widths. Written from the
# published FNV parameters and the PCG generators with Python's own integers.
# Run once; the output is checked in and the tests only read it.
import random

M32 = (1 << 32) - 1
M64 = (1 << 64) - 1
M128 = (1 << 128) - 1
PCGM = 6364136223846793005
rnd = random.Random(20260416)


def fnv(data, basis, prime, mask):
    h = basis
    for b in data:
        h = ((h ^ b) * prime) & mask
    return h


def fnv32(data, basis=0x811C9DC5):
    return fnv(data, basis, 0x01000193, M32)


def fnv64(data):
    return fnv(data, 0xCBF29CE484222325, 0x00000100000001B3, M64)


def fnv128(data):
    return fnv(data, 0x6C62272E07BB014262B821756295C58D, (1 << 88) + 0x13B, M128)


def key_bytes(seed, key):
    return seed.to_bytes(4, 'little') + key.to_bytes(8, 'little')


class Uniform32:
    def __init__(self, seed):
        self.state = (2 * seed + 1) & M64

    def next(self):
        self.state = (self.state * PCGM) & M64
        s = self.state
        return ((s ^ (s >> 22)) >> (22 + (s >> 61))) & M32

    def set_range(self, n):
        self.n = n
        self.t = ((1 << 32) - n) % n if n else 0

    def draw(self):
        if self.n == 0:
            return self.next()
        while True:
            m = self.next() * self.n
            if m & M32 >= self.t:
                return m >> 32


class Pcg64:
    def __init__(self, seed, inc):
        self.inc = inc
        self.state = ((seed + inc) * PCGM + inc) & M64

    def next(self):
        self.state = (self.state * PCGM + self.inc) & M64
        s = self.state
        v = (((s >> (5 + (s >> 59))) ^ s) * 12605985483714917081) & M64
        return (v >> 43) ^ v


class Uniform64:
    def __init__(self, seed):
        self.g = Pcg64(seed, 0x14057B7EF767814F)

    def set_range(self, n):
        self.n = n
        self.t = ((1 << 64) - n) % n if n else 0

    def draw(self):
        if self.n == 0:
            return self.g.next()
        while True:
            m = self.g.next() * self.n
            if m & M64 >= self.t:
                return m >> 64


class Uniform128:
    def __init__(self, seed):
        self.a = Pcg64(seed, 0x14057B7EF767814F)
        self.b = Pcg64(seed, 0xEBFA848108987EB0)

    def set_range(self, n):
        self.n = n
        self.t = ((1 << 128) - n) % n if n else 0

    def draw(self):
        while True:
            r = (self.a.next() << 64) | self.b.next()
            if self.n == 0:
                return r
            if r >= self.t:
                return r % self.n


def gen_bool(seed, x, j):
    p = ((seed + 1) * 747796405 * x * (j + 1)) & M32
    return (p >> 27) & 1 == 0


def fold(m, w):
    r = 0
    for i in range(w // 32):
        r ^= (m >> (32 * i)) & M32
    return r


def srs(x, span, step, mn, provider, seed, w):
    mask = (1 << w) - 1
    e = span.bit_length() - 1
    for level in range(max(e, 0)):
        provider.set_range((span + 1) & mask)
        for j in range(7 * (e - level)):
            k = provider.draw()
            partner = k - x if k >= x else (k + span - x + 1) & mask
            if gen_bool(seed, fold(max(x, partner), w), j):
                x = partner
        span = span // 2 - (1 if span % 2 == 0 else 0)
        if span < x:
            break
    return (mn + step * x) & mask


def nodups(w, seed, mn, mx, step, start, stride, count):
    mask = (1 << w) - 1
    span = (mx - mn) & mask
    if step is not None:
        span //= step
    providers = {32: Uniform32, 64: Uniform64, 128: Uniform128}
    out = []
    for i in range(count):
        key = (start + i * stride) & M64
        x = key & M32 if w == 32 else key
        out.append(srs(x, span, 1 if step is None else step, mn, providers[w](seed), seed, w))
    return out


def main():
    lines = []
    keys = [0, 1, 2, 0xFF, 0x100, M32, 1 << 32, M64] + [rnd.getrandbits(64) for _ in range(8)]
    seeds = [0, 1, 2, 0xFFFFFFFF] + [rnd.getrandbits(32) for _ in range(4)]
    for seed in seeds:
        for key in keys:
            b = key_bytes(seed, key)
            lines.append('fnv %d %d %08x %016x %032x' % (seed, key, fnv32(b), fnv64(b), fnv128(b)))
    for seed, key, length in ((1, 0, 200), (7, 12345, 33), (0xFFFFFFFF, M64, 129)):
        h = fnv32(key_bytes(seed, key))
        words = [fnv32(i.to_bytes(4, 'little'), h) for i in range((length + 31) // 32)]
        lines.append('arb %d %d %d %s' % (seed, key, length, ' '.join('%08x' % x for x in words)))
    cases = [
        (32, 1, 0, 9, None, 0, 1, 10),
        (32, 2, 0, 9, None, 0, 1, 10),
        (32, 7, 100, 200, 10, 0, 1, 11),
        (32, 1, 0, 9, None, 9, M64, 10),
        (32, 5, 1000, 1999, None, 0, 1, 1000),
        (32, 9, 0, 1, None, 0, 1, 2),
        (32, 3, 0, M32, None, 123456, 1, 20),
        (64, 1, 0, 9, None, 0, 1, 10),
        (64, 11, 1 << 40, (1 << 40) + 4095, 3, 0, 1, 300),
        (64, 4, 0, M64, None, 99, 7, 12),
        (128, 1, 0, 9, None, 0, 1, 10),
        (128, 13, 1 << 100, (1 << 100) + 999, None, 0, 1, 200),
        (128, 2, 0, (1 << 80) - 1, 5, 1000, 3, 6),
    ]
    for w, seed, mn, mx, step, start, stride, count in cases:
        vals = nodups(w, seed, mn, mx, step, start, stride, count)
        lines.append('nodups %d %d %x %x %s %d %d %d %s' % (
            w, seed, mn, mx, '-' if step is None else '%x' % step, start, stride, count,
            ' '.join('%x' % v for v in vals)))
    with open('random_cases.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
