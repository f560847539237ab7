#!/usr/bin/python3
# Regenerates ip_golden.txt with the standard library's ipaddress module.
# Run by hand when the tables change; the tests read the checked-in file.
import ipaddress
import random

random.seed(20240501)
out = []


def fam(a):
    return 17 if a.version == 4 else 18


def hexb(a):
    return a.packed.hex().upper()


def ours(a):
    # Dotted quad; IPv6 as eight upper-case groups, never compressed.
    if a.version == 4:
        return str(a)
    p = a.packed
    return ":".join("%X" % ((p[2 * i] << 8) | p[2 * i + 1]) for i in range(8))


def bits(a):
    return 32 if a.version == 4 else 128


# parse <text> <family> <hex bytes> <printed text>
texts = [
    "0.0.0.0", "10.0.0.1", "192.168.255.254", "255.255.255.255", "224.0.0.5",
    "::", "::1", "2001:db8::1", "2001:DB8:0:0:0:0:0:1", "fe80::1:2:3:4",
    "ff02::5", "::ffff:10.1.2.3", "::10.1.2.3", "1:2:3:4:5:6:7:8", "1::", "1::8",
    "2001:0db8:0000:0000:0000:ff00:0042:8329", "abcd:EF01:2345:6789:abcd:ef01:2345:6789",
    "64:ff9b::192.0.2.33", "fec0::fffe", "0:0:0:0:0:0:0:0",
]
for t in texts:
    a = ipaddress.ip_address(t)
    out.append("parse %s %d %s %s" % (t, fam(a), hexb(a), ours(a)))

# mask <address> <prefix> <network after clearing host bits> <broadcast>
masks = [("10.1.2.3", p) for p in (0, 1, 7, 8, 9, 16, 23, 24, 25, 31, 32)]
masks += [("255.255.255.255", p) for p in (0, 3, 13, 29)]
masks += [("2001:db8:abcd:1234:5678:9abc:def0:1234", p)
          for p in (0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 96, 97, 120, 127, 128)]
masks += [("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", p) for p in (0, 5, 70, 127)]
for t, p in masks:
    n = ipaddress.ip_network("%s/%d" % (t, p), strict=False)
    out.append("mask %s %d %s %s" % (t, p, hexb(n.network_address), hexb(n.broadcast_address)))

# step <address> <n> <prefix> <result>: address + n * 2^(bits - prefix), wrapping
steps = [
    ("10.0.0.0", 1, 24), ("10.0.0.0", 255, 24), ("10.0.0.0", 256, 24), ("10.0.255.0", 1, 24),
    ("10.255.255.0", 1, 24), ("255.255.255.0", 1, 24), ("255.255.255.255", 1, 32),
    ("192.168.0.0", 2, 32), ("192.168.0.0", 1, 1), ("128.0.0.0", 1, 1), ("1.2.3.4", 7, 30),
    ("0.0.0.0", 4294967295, 32), ("10.0.0.0", 1000000, 24),
    ("2001:db8::", 3, 48), ("2001:db8:ffff:ffff:ffff:ffff::", 1, 96), ("::ffff", 1, 128),
    ("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 1, 128), ("ffff:ffff:ffff:ffff::", 1, 64),
    ("2001:db8::", 4294967295, 64), ("2001:db8::", 4294967295, 32), ("2001:db8::", 1, 1),
    ("8000::", 1, 1), ("::", 1, 3), ("fe80::ffff:ffff:ffff:ffff", 1, 128),
    ("2001:db8:0:ffff:ffff:ffff:ffff:ff00", 1, 120), ("::ffff:ffff", 65536, 112),
]
for _ in range(40):
    v6 = random.random() < 0.6
    b = 128 if v6 else 32
    p = random.randint(1, b)
    a = random.getrandbits(b)
    a = a | ((1 << (b - p + 8)) - 1 if random.random() < 0.3 else 0)  # force long carries
    a &= (1 << b) - 1
    t = str(ipaddress.ip_address(a if not v6 else ipaddress.IPv6Address(a)))
    steps.append((t, random.getrandbits(32), p))
for t, n, p in steps:
    a = ipaddress.ip_address(t)
    r = (int(a) + (n << (bits(a) - p))) % (1 << bits(a))
    out.append("step %s %d %d %s" % (t, n, p, hexb(ipaddress.ip_address(r) if a.version == 4
                                                   else ipaddress.IPv6Address(r))))

# scope <address> <scope number>
scopes = ["::", "::1", "ff02::1", "ff12::1", "ff05::2", "ff15::1", "ff0e::1", "ff01::1",
          "fe80::1", "febf::1", "fec0::1", "feff::1", "2001:db8::1", "::ffff:1.2.3.4", "fe00::1"]
for t in scopes:
    a = ipaddress.IPv6Address(t)
    p = a.packed
    if int(a) == 0:
        s = 0
    elif a.is_loopback:
        s = 1
    elif a.is_multicast:
        s = {2: 2, 5: 3}.get(p[1] & 0x0F, 4)
    elif a.is_link_local:
        s = 5
    elif a.is_site_local:
        s = 6
    else:
        s = 7
    out.append("scope %s %d" % (t, s))

# add <a> <b> <sum modulo 2^bits>
adds = [("10.0.0.1", "0.0.1.2"), ("255.255.255.255", "0.0.0.1"), ("0.255.255.255", "0.0.0.1"),
        ("2001:db8::ffff:ffff", "::1"), ("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::2"),
        ("::ffff:ffff:ffff:ffff", "::1")]
for x, y in adds:
    a, b = ipaddress.ip_address(x), ipaddress.ip_address(y)
    r = (int(a) + int(b)) % (1 << bits(a))
    out.append("add %s %s %s" % (x, y, hexb(ipaddress.ip_address(r) if a.version == 4
                                              else ipaddress.IPv6Address(r))))

# mul <a> <n> <product modulo 2^bits>
muls = [("10.0.0.1", 3), ("0.0.1.0", 65536), ("128.0.0.1", 2), ("::1:0:0:0", 65537),
        ("8000::1", 2), ("::ffff:ffff:ffff:ffff", 4294967295)]
for x, n in muls:
    a = ipaddress.ip_address(x)
    r = (int(a) * n) % (1 << bits(a))
    out.append("mul %s %d %s" % (x, n, hexb(ipaddress.ip_address(r) if a.version == 4
                                            else ipaddress.IPv6Address(r))))

with open("ip_golden.txt", "w") as f:
    f.write("\n".join(out) + "\n")
