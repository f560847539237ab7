# Wraps BGP-4 path attributes (hex texts) into UPDATE messages (RFC 4271
# section 4.3), one per frame, each with the same NLRI, carried over TCP port
# 179, and writes them as a pcap.
# Usage: bgp_update_pcap.py OUT.pcap NLRI_HEX ATTRIBUTES_HEX...
import sys

from scapy.layers.inet import IP, TCP
from scapy.layers.l2 import Ether
from scapy.packet import Raw
from scapy.utils import wrpcap

out, nlri_hex = sys.argv[1:3]
nlri = bytes.fromhex(nlri_hex)
frames = []
seq = 1000
for attrs_hex in sys.argv[3:]:
    attrs = bytes.fromhex(attrs_hex)
    body = (0).to_bytes(2, "big") + len(attrs).to_bytes(2, "big") + attrs + nlri
    message = b"\xff" * 16 + (19 + len(body)).to_bytes(2, "big") + b"\x02" + body
    frames.append(
        Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02")
        / IP(src="192.0.2.1", dst="192.0.2.2")
        / TCP(sport=40000, dport=179, flags="PA", seq=seq, ack=1)
        / Raw(message)
    )
    seq += len(message)
wrpcap(out, frames)
