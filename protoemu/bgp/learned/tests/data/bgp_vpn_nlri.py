# Writes one BGP UPDATE (RFC 4271) to a pcap whose MP_REACH_NLRI (RFC 4760)
# carries one VPN-IPv4 route (RFC 4364, SAFI 128): a label (RFC 8277), a
# route distinguisher and a prefix, and prints the label field's 3 bytes as
# hex.
# Usage: bgp_vpn_nlri.py PCAP LABEL RD-HEX PREFIX-BITS PREFIX-HEX
import struct
import sys

from scapy.all import IP, TCP, Ether, Raw, wrpcap

path, label, rd, bits, prefix = sys.argv[1], int(sys.argv[2]), bytes.fromhex(sys.argv[3]), int(sys.argv[4]), \
    bytes.fromhex(sys.argv[5])
field = struct.pack('!I', (label << 4) | 1)[1:]  # bottom of stack
nlri = bytes([24 + 64 + bits]) + field + rd + prefix
next_hop = bytes(8) + bytes([192, 0, 2, 9])  # an RD of zeros, then the address
reach = struct.pack('!HBB', 1, 128, len(next_hop)) + next_hop + b'\x00' + nlri
attributes = bytes([0x40, 1, 1, 0]) + bytes([0x40, 2, 0]) + bytes([0x80, 14, len(reach)]) + reach
body = struct.pack('!HH', 0, len(attributes)) + attributes
update = b'\xff' * 16 + struct.pack('!HB', 19 + len(body), 2) + body
wrpcap(path, [Ether() / IP(src='192.0.2.1', dst='192.0.2.2') / TCP(sport=179, dport=40000, flags='PA') /
              Raw(update)])
print(field.hex())
