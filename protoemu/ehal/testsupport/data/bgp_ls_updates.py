# Wraps BGP-LS entries (NLRI and attribute TLVs in hex, as the exporter
# encodes them) in BGP UPDATEs: advertisements as MP_REACH_NLRI with the
# BGP-LS attribute (type 29), withdrawals as MP_UNREACH_NLRI, AFI 16388 /
# SAFI 71, one UPDATE per entry, and writes them to a pcap.
# Usage: bgp_ls_updates.py PCAP ENTRIES   (ENTRIES: lines "A|W NLRI ATTRS")
import struct
import sys
from scapy.all import Ether, IP, TCP, Raw, wrpcap
from scapy.contrib.bgp import BGPHeader


def attribute(flags, code, value):
    return struct.pack("!BBH", flags | 0x10, code, len(value)) + value


frames = []
seq = 1
for line in open(sys.argv[2]):
    parts = line.split()
    if not parts:
        continue
    kind, nlri = parts[0], bytes.fromhex(parts[1])
    attrs = bytes.fromhex(parts[2]) if len(parts) > 2 else b""
    if kind == "A":
        mp = struct.pack("!HBB", 16388, 71, 4) + bytes([10, 0, 0, 1]) + b"\x00" + nlri
        path = (attribute(0x40, 1, b"\x00") + attribute(0x40, 2, b"") + attribute(0x80, 14, mp)
                + (attribute(0x80, 29, attrs) if attrs else b""))
    else:
        path = attribute(0x80, 15, struct.pack("!HB", 16388, 71) + nlri)
    update = struct.pack("!H", 0) + struct.pack("!H", len(path)) + path
    frame = (Ether(src="00:00:00:00:00:01", dst="00:00:00:00:00:02")
             / IP(src="10.0.0.1", dst="10.0.0.2")
             / TCP(sport=179, dport=40000, flags="PA", seq=seq, ack=1)
             / BGPHeader(type=2)
             / Raw(update))
    seq += len(bytes(frame[TCP].payload))
    frames.append(frame)
wrpcap(sys.argv[1], frames)
