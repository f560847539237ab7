#!/usr/bin/python3
# Writes one BGP UPDATE (RFC 4271 section 4.3) per line of the list file
# into a pcap: "<type code> <attribute value in hex>" becomes a path
# attribute of that type (optional transitive, extended length) in front of
# ORIGIN, AS_PATH and NEXT_HOP, advertising 10.0.0.0/24.
import struct
import sys

from scapy.all import IP, TCP, Ether, Raw, wrpcap


def attribute(flags, code, value):
    return struct.pack("!BBH", flags | 0x10, code, len(value)) + value


def update(code, value):
    attrs = attribute(0x40, 1, b"\x00")
    attrs += attribute(0x40, 2, b"\x02\x01" + struct.pack("!I", 65000))
    attrs += attribute(0x40, 3, bytes([10, 0, 0, 1]))
    attrs += attribute(0xC0, code, value)
    body = struct.pack("!H", 0) + struct.pack("!H", len(attrs)) + attrs + bytes([24, 10, 0, 0])
    return b"\xff" * 16 + struct.pack("!HB", 19 + len(body), 2) + body


frames = []
seq = 1000
with open(sys.argv[2]) as f:
    for line in f:
        code, value = line.split()
        payload = update(int(code), bytes.fromhex(value))
        frames.append(Ether() / IP(src="10.0.0.1", dst="10.0.0.2") /
                      TCP(sport=40000, dport=179, flags="PA", seq=seq) / Raw(payload))
        seq += len(payload)
wrpcap(sys.argv[1], frames)
