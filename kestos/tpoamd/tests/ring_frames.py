"""Frames for the receive checks of tpoamd's packet ring, crafted with
scapy and sent on an interface: one frame per check, then frames that pass
them all, in this order.

usage: ring_frames.py IFACE DST_MAC
"""
import sys

from scapy.all import Ether, IP, UDP, Raw, sendp
from scapy.contrib.mpls import MPLS


def gach(channel_type):
    # RFC 5586: first nibble 0001, version 0, reserved, channel type.
    return Raw(bytes([0x10, 0x00]) + channel_type.to_bytes(2, "big"))


def lsp(label=16020, ttl=64, s=0):
    return MPLS(label=label, cos=0, s=s, ttl=ttl)


def gal(ttl=1, s=1, label=13):
    return MPLS(label=label, cos=0, s=s, ttl=ttl)


PSC = 0x0024
FRAMES = [
    ("short", lsp() / gal() / gach(PSC)),
    ("outer label 3", lsp(label=3) / gal() / gach(PSC) / Raw(b"x")),
    ("outer TTL 0", lsp(ttl=0) / gal() / gach(PSC) / Raw(b"x")),
    ("outer bottom", lsp(s=1) / gal() / gach(PSC) / Raw(b"x")),
    ("inner label 7", lsp() / gal(label=7) / gach(PSC) / Raw(b"x")),
    ("inner TTL 0", lsp() / gal(ttl=0) / gach(PSC) / Raw(b"x")),
    ("inner not bottom", lsp() / gal(s=0) / gach(PSC) / Raw(b"x")),
    ("channel 0x0026", lsp() / gal() / gach(0x0026) / Raw(b"x")),
    ("no LSP/PW", lsp(label=16015) / gal() / gach(PSC) / Raw(b"x")),
    ("LSP 2", lsp() / gal() / gach(PSC) / Raw(b"PSC!")),
    ("PW 4", lsp(label=801) / gal(label=5101) / gach(PSC) / Raw(b"PW")),
    ("BFD in IPv4", lsp() / gal() / gach(0x0021) / IP(src="10.0.0.1", dst="127.0.0.1") / UDP(sport=49152, dport=3784)
     / Raw(b"bfd")),
    ("UDP 53 in IPv4", lsp() / gal() / gach(0x0021) / IP(src="10.0.0.1", dst="127.0.0.1") / UDP(sport=49152, dport=53)
     / Raw(b"dns")),
]


def main(iface, dst):
    sendp([Ether(dst=dst) / f for _, f in FRAMES], iface=iface, verbose=0)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
