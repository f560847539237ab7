#!/usr/bin/python3
# Writes one BGP UPDATE (RFC 4271 section 4.3) per line of the list file
# into a pcap: "<type code> <attribute value in hex>" becomes a path
# attribute of that type (optional transitive, extended length) in front of
# ORIGIN, AS_PATH and NEXT_HOP, advertising 10.0.0.0/24; "rd <8 bytes in
# hex>" advertises 10.0.0.0/24 with label 16 in that route distinguisher as
# a VPN-IPv4 route (MP_REACH_NLRI, AFI 1, SAFI 128; RFC 4364 section 4.3.4).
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
        if code == "rd":
            nlri = bytes([88 + 24, 0x00, 0x01, 0x01]) + bytes.fromhex(value) + bytes([10, 0, 0])
            reach = struct.pack("!HBB", 1, 128, 12) + bytes(8) + bytes([10, 0, 0, 1]) + b"\x00" + nlri
            payload = update(14, reach)
        else:
            payload = update(int(code), bytes.fromhex(value))
        frames.append(Ether() / IP(src="10.0.0.1", dst="10.0.0.2") /
                      TCP(sport=40000, dport=179, flags="PA", seq=seq) / Raw(payload))
        seq += len(payload)
wrpcap(sys.argv[1], frames)
