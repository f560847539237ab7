# Writes BGP UPDATEs (RFC 4271) to a pcap: one whose BGP-LS attribute
# (RFC 9552 section 5.3) carries a maximum link bandwidth, an IGP metric,
# an adjacency SID, SR capabilities and a prefix SID (RFC 9085), and two
# whose PMSI tunnel attribute (RFC 6514 section 5) is an RSVP-TE P2MP LSP
# and an ingress replication tunnel, one with an EVPN MAC/IP route (RFC
# 7432 section 7.2) and one with an MVPN source active A-D route (RFC 6514
# section 4.5). Prints the BGP-LS TLV values as "type hex" lines, the
# attribute values in network order.
# Usage: bgp_ls_pmsi.py PCAP
import struct
import sys

from scapy.all import IP, TCP, Ether, Raw, wrpcap


def tlv(kind, value):
    return struct.pack('!HH', kind, len(value)) + value


def update(attributes):
    body = struct.pack('!HH', 0, len(attributes)) + attributes
    return b'\xff' * 16 + struct.pack('!HB', 19 + len(body), 2) + body


def attribute(flags, kind, value):
    if len(value) > 255:
        return struct.pack('!BBH', flags | 0x10, kind, len(value)) + value
    return struct.pack('!BBB', flags, kind, len(value)) + value


origin = attribute(0x40, 1, b'\x00') + attribute(0x40, 2, b'')
ls_tlvs = [
    (1089, struct.pack('!f', 100.75)),
    (1095, bytes([0x00, 0x01, 0x00])),
    (1099, bytes([0x30, 0, 0, 0]) + bytes([0x00, 0x3E, 0x80])),
    (1034, bytes([0xC0, 0]) + struct.pack('!I', 8000)[1:] + tlv(1161, struct.pack('!I', 16000)[1:])),
    (1158, bytes([0x08, 0, 0, 0]) + bytes([0x00, 0x3E, 0x81])),
]
ls_attribute = b''.join(tlv(k, v) for k, v in ls_tlvs)
node = tlv(256, tlv(515, bytes([0, 0, 0, 0, 0, 1])))
nlri = struct.pack('!HH', 1, 9 + len(node)) + bytes([2]) + struct.pack('!Q', 0) + node
next_hop = bytes([192, 0, 2, 1])
reach = struct.pack('!HBB', 16388, 71, len(next_hop)) + next_hop + b'\x00' + nlri
ls = update(origin + attribute(0x80, 14, reach) + attribute(0x80, 29, ls_attribute))

# RFC 4875 section 19.1: P2MP ID, zero, tunnel ID, extended tunnel ID.
rsvp = bytes([0, 1]) + struct.pack('!I', 100 << 4)[1:] + struct.pack('!IHH', 9, 0, 7) + bytes([192, 0, 2, 9])
ingress = bytes([0, 6]) + struct.pack('!I', 5 << 4)[1:] + bytes([192, 0, 2, 1])

esi = bytes([0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99])
mac_ip = struct.pack('!HHI', 0, 65000, 1) + esi + struct.pack('!I', 100) + bytes([48]) + \
    bytes([0, 0x11, 0x22, 0x33, 0x44, 0x55]) + bytes([32, 10, 0, 0, 1]) + struct.pack('!I', 16 << 4 | 1)[1:]
evpn_nlri = bytes([2, len(mac_ip)]) + mac_ip
evpn_reach = struct.pack('!HBB', 25, 70, 4) + bytes([192, 0, 2, 1]) + b'\x00' + evpn_nlri
source_active = struct.pack('!HHI', 0, 100, 1) + bytes([32, 198, 51, 100, 1, 32, 232, 1, 1, 1])
mvpn_nlri = bytes([5, len(source_active)]) + source_active
mvpn_reach = struct.pack('!HBB', 1, 5, 4) + bytes([192, 0, 2, 1]) + b'\x00' + mvpn_nlri
packets = [ls, update(origin + attribute(0xC0, 22, rsvp)), update(origin + attribute(0xC0, 22, ingress)),
           update(origin + attribute(0x80, 14, evpn_reach)), update(origin + attribute(0x80, 14, mvpn_reach))]
wrpcap(sys.argv[1], [Ether() / IP(src='192.0.2.1', dst='192.0.2.2') / TCP(sport=179, dport=40000, flags='PA', seq=1 + 1000 * i) /
                     Raw(p) for i, p in enumerate(packets)])
for kind, value in ls_tlvs:
    print(kind, value.hex())
