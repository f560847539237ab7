# Wraps BGP-LS NLRI and attribute TLVs (hex, as the library encodes them)
# in a BGP UPDATE (MP_REACH_NLRI with AFI 16388 / SAFI 71, and the BGP-LS
# attribute, type 29) built with scapy, and writes it to a pcap.
# Usage: bgp_ls_update.py PCAP NLRI_HEX ATTRIBUTE_HEX
import struct
import sys
from scapy.all import Ether, IP, TCP, Raw, wrpcap
from scapy.contrib.bgp import BGPHeader

pcap, nlri, attrs = sys.argv[1], bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3])

def attribute(flags, code, value):
    # Extended length (flag 0x10) for every attribute: the values may be long.
    return struct.pack("!BBH", flags | 0x10, code, len(value)) + value

mp_reach = struct.pack("!HBB", 16388, 71, 4) + bytes([10, 0, 0, 1]) + b"\x00" + nlri
path = (attribute(0x40, 1, b"\x00")                       # ORIGIN IGP
        + attribute(0x40, 2, b"")                         # empty AS_PATH
        + attribute(0x80, 14, mp_reach)                   # MP_REACH_NLRI
        + attribute(0x80, 29, attrs))                     # BGP-LS attribute
update = struct.pack("!H", 0) + struct.pack("!H", len(path)) + path
frame = (Ether(src="00:00:00:00:00:01", dst="00:00:00:00:00:02")
         / IP(src="10.0.0.1", dst="10.0.0.2")
         / TCP(sport=179, dport=40000, flags="PA", seq=1, ack=1)
         / BGPHeader(type=2)
         / Raw(update))
wrpcap(pcap, [frame])
