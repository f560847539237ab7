#!/usr/bin/python3
# Generates u128_cases.txt, the reference results for the 128-bit integer and
# IPv6 text tests, from Python's own integers and ipaddress module. Run once;
# the output is checked in and the tests only read it.
import ipaddress
import random

M = 1 << 128
rnd = random.Random(20260415)


def h(v):
    return '%032x' % v


def interesting():
    vals = [0, 1, 2, 3, 7, 10, 99, 100, 101, (1 << 64) - 1, 1 << 64, (1 << 64) + 1,
            M - 1, M - 2, 1 << 127, (1 << 64) * 10 ** 8, 10 ** 19, 10 ** 20, 10 ** 38,
            (1 << 104) - 1, 1 << 104, 0xFFFFFFFF, 1 << 96]
    for bits in (8, 16, 32, 48, 63, 64, 65, 80, 96, 104, 112, 120, 127, 128):
        for _ in range(4):
            vals.append(rnd.getrandbits(bits))
    return vals


def fixed2(v):
    s = str(v)
    if v < 10:
        return '0.0' + s
    if v < 100:
        return '0.' + s
    return s[:-2] + '.' + s[-2:]


lines = []
vals = interesting()
for v in vals:
    lines.append('dec %s %d' % (h(v), v))
    lines.append('hex %s %X' % (h(v), v))
    lines.append('fixed2 %s %s' % (h(v), fixed2(v)))
    lines.append('highbit %s %d' % (h(v), v.bit_length() - 1))

pairs = [(a, b) for a in vals[:12] for b in vals[:12]]
for _ in range(150):
    pairs.append((rnd.getrandbits(rnd.choice((32, 64, 100, 128))), rnd.getrandbits(rnd.choice((1, 8, 32, 64, 65, 100, 128)))))
for a, b in pairs:
    lines.append('add %s %s %s' % (h(a), h(b), h((a + b) % M)))
    lines.append('sub %s %s %s' % (h(a), h(b), h((a - b) % M)))
    lines.append('mul %s %s %s' % (h(a), h(b), h((a * b) % M)))
    q, r = (a // b, a % b) if b else (0, 0)
    lines.append('div %s %s %s %s' % (h(a), h(b), h(q), h(r)))

# IPv6 texts of addresses that do not take the embedded IPv4 form: Python
# compresses the first longest run of two or more zero groups, as we do.
def embedded(v):
    mid = (v >> 32) & 0xFFFFFFFF
    return (v >> 64) == 0 and (v & ((1 << 64) - 1)) != 0 and mid in (0, 0xFFFF, 0xFFFF0000)

addrs = [0, 1 << 112, (1 << 128) - 1, 0x20010db8000000000001000000000001,
         0x00010000000000020000000000030004, 0xfe800000000000000000000000000001,
         0x20010db8000000000000000000000000, 0x00000000000000010000000000000000]
for _ in range(200):
    groups = [rnd.choice((0, 0, 0, rnd.getrandbits(16), rnd.getrandbits(4))) for _ in range(8)]
    v = 0
    for g in groups:
        v = (v << 16) | g
    addrs.append(v)
for v in addrs:
    if embedded(v):
        continue
    lines.append('ipv6 %s %s' % (h(v), ipaddress.IPv6Address(v).compressed))

with open('u128_cases.txt', 'w') as f:
    f.write('\n'.join(lines) + '\n')
