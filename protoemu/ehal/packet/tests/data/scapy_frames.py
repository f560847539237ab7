# Builds sample frames with scapy and prints, per frame, what scapy sees in
# it: name, link type, frame hex, the header layers in order (our layer
# type ids), the offsets of the IPv4 and UDP headers (-1 when absent), and
# the offset and length of the IPv4 payload.
import sys
from scapy.all import Ether, Dot1Q, Dot3, LLC, IP, UDP, TCP, Raw, Padding, raw
from scapy.layers.inet import IPOption_Router_Alert, IPOption_Timestamp

def describe(name, link, pkt, prefix=b""):
    # PPP frames: scapy compresses a protocol below 256 to one byte, so the
    # 4-byte HDLC-like header is given as a prefix and scapy reads the rest.
    data = prefix + raw(pkt)
    if link == 2:
        again = Ether(data)
    else:
        again = IP(data[len(prefix):])
    types = []
    if link == 1:
        types.append(13)
    if link == 3:
        types.append(4)
    layer = again
    while layer is not None and layer.__class__.__name__ not in ("Raw", "Padding", "NoPayload"):
        n = layer.__class__.__name__
        if n == "Ether":
            types += [1] if layer.payload.__class__.__name__ == "Dot1Q" else [1, 2]
        elif n == "Dot3":
            types += [1, 3]
        elif n == "Dot1Q":
            types += [5, 2]
        elif n == "IP":
            types.append(8)
        elif n == "UDP":
            types.append(9)
        layer = layer.payload if layer.payload.__class__.__name__ != "NoPayload" else None
    ip_off = udp_off = pay_off = pay_len = -1
    if IP in again:
        ip_off = len(data) - len(raw(again[IP])) if link == 2 else len(prefix)
        ihl = again[IP].ihl * 4
        pay_off = ip_off + ihl
        pay_len = again[IP].len - ihl
    if UDP in again:
        udp_off = len(data) - len(raw(again[UDP])) if link == 2 else len(prefix) + len(raw(again)) - len(raw(again[UDP]))
    print(name, link, data.hex(), ",".join(str(t) for t in types), ip_off, udp_off, pay_off, pay_len)

mac = dict(dst="01:00:5e:00:00:05", src="00:11:22:33:44:55")
describe("eth_ospf", 2, Ether(**mac) / IP(src="10.0.0.1", dst="224.0.0.5", proto=89) / Raw(b"\x02\x01" + b"\x00" * 42))
describe("eth_vlan_rip", 2, Ether(**mac) / Dot1Q(vlan=100, prio=5) / IP(src="10.0.0.1", dst="224.0.0.9") / UDP(sport=520, dport=520) / Raw(b"\x02\x02\x00\x00" + b"\x00" * 20))
describe("eth_8023_clns", 2, Dot3(**mac) / LLC(dsap=0xfe, ssap=0xfe, ctrl=3) / Raw(b"\x83\x1b\x01\x00" + b"\x00" * 40))
describe("eth_router_alert", 2, Ether(**mac) / IP(src="10.0.0.1", dst="10.0.0.2", proto=46, options=[IPOption_Router_Alert()]) / Raw(b"\x10" * 32))
describe("eth_ip_options_udp", 2, Ether(**mac) / IP(src="10.0.0.1", dst="10.0.0.2", options=[IPOption_Timestamp(flg=0, length=8)]) / UDP(sport=1000, dport=646) / Raw(b"LDP!" * 4))
describe("eth_padded_tcp", 2, Ether(**mac) / IP(src="10.0.0.1", dst="10.0.0.2") / TCP(sport=179, dport=179, flags="S"))
describe("eth_udp_padded", 2, Ether(**mac) / IP(src="10.0.0.1", dst="224.0.0.9") / UDP(sport=521, dport=521) / Raw(b"xy") / Padding(load=b"\x00" * 16))
describe("ppp_rip", 3, IP(src="10.0.0.1", dst="10.0.0.2") / UDP(sport=520, dport=520) / Raw(b"\x01\x02\x00\x00"), b"\xff\x03\x00\x21")
describe("hdlc_ospf", 3, IP(src="10.0.0.1", dst="224.0.0.5", proto=89) / Raw(b"\x02\x01" + b"\x00" * 22), b"\x0f\x00\x08\x00")
describe("raw_ip_ldp", 1, IP(src="127.0.0.1", dst="127.0.0.1") / UDP(sport=646, dport=646) / Raw(b"\x00\x01" * 9))
