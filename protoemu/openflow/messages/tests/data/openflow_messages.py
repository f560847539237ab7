#!/usr/bin/python3
"""Regenerates openflow_messages.txt, the golden frames of the OpenFlow
daemon messages, written field by field from the message tables with
Python's struct module alone:

    /usr/bin/python3 openflow_messages.py > openflow_messages.txt

Each line: "<name> <the frame in hex>". The message tests build the same
objects with the same values and compare their frames with these.
"""

import struct

APP = 24


def frame(port, seq, code, sub, payload):
    # Frame length counts what follows its own 4 bytes; the payload length
    # what follows the 12-byte header. Both header words big-endian.
    return struct.pack(">BBHHBBBBH", APP, port, len(payload) + 8, seq, code, sub, 0, 0, len(payload)) + payload


def text(s, width):
    b = s.encode()[:width]
    return b + bytes(width - len(b))


def ipv4(dotted):
    a, b, c, d = (int(x) for x in dotted.split("."))
    return (a << 24) | (b << 16) | (c << 8) | d


def device_enable():
    # Device 3 on port 2, switch role, versions 1.0 and 1.3.
    p = struct.pack("<IBBHIH", 3, 1, 1, 0, 0x02 | 0x10, 0)
    for path in ("/var/of/2_3_my_cert.pem", "/var/of/2_3_key.pem", "/var/of/2_3_ca_bundle.pem"):
        p += text(path, 80)
    p += bytes(46)
    assert len(p) == 300
    return frame(2, 1, 2, 1, p)


def device_disable():
    return frame(2, 2, 2, 2, struct.pack("<I", 3))


def interface_enable():
    # Device 1, interface 1, port interface 2 named "eth7"; the settings
    # as the test sets them.
    p = struct.pack("<IIIIIIHBBBBBBBB", 1, 1, 2, 77, 4, 6000, 6653, 2, 0, 1, 0, 1, 9, 1, 0)
    p += bytes([0x00, 0x11, 0x22, 0x33, 0x44, 0x55])
    p += struct.pack("<B3xI", 3, 250000)
    p += text("eth7", 132)
    p += struct.pack("<HHBBBBB3x", 20000, 1000, 5, 6, 7, 0, 0)
    assert len(p) == 192
    return frame(2, 1, 3, 1, p)


def interface_disable():
    return frame(2, 2, 3, 2, struct.pack("<II", 1, 1))


def session_enable():
    # Device 1, interface 1, session 1 at 10.1.2.3 with its datapath ID.
    p = struct.pack("<IIIQQIIIH", 1, 1, 1, 0x0102030405060708, 0x1122334455667788, ipv4("10.1.2.3"), 20000, 7000,
                    400)
    p += struct.pack("<BBBBBBBBB9x", 0, 1, 1, 1, 1, 0, 1, 4, 1)
    assert len(p) == 60
    return frame(2, 1, 4, 1, p)


def session_disable():
    return frame(2, 2, 4, 2, struct.pack("<III", 1, 1, 1))


def session_complete():
    return frame(2, 3, 4, 19, struct.pack("<III", 1, 1, 1))


GOLDENS = [
    ("device-enable", device_enable),
    ("device-disable", device_disable),
    ("interface-enable", interface_enable),
    ("interface-disable", interface_disable),
    ("session-enable", session_enable),
    ("session-disable", session_disable),
    ("session-complete", session_complete),
]

if __name__ == "__main__":
    for name, make in GOLDENS:
        print(name, make().hex())
