#!/usr/bin/python3
"""Builds OpenFlow matches with scapy for the match-field referee test.

    openflow_match_referee.py OXM_PCAP MATCH10_PCAP

OXM_PCAP gets one OpenFlow 1.3 flow-mod per basic OXM field scapy knows
(contrib.openflow3), each match holding that one field; standard output
gets one line per frame, in frame order: "oxm <scapy class> <field number
scapy encodes>". MATCH10_PCAP gets one OpenFlow 1.0 flow-mod per ofp_match
field, each with every field set but that one, which scapy then wildcards;
standard output gets "match10 <field name>" per frame, in frame order.
"""

import sys

from scapy.all import IP, TCP, Ether, conf, raw, wrpcap
import scapy.contrib.openflow as of10
import scapy.contrib.openflow3 as of13

# Our own choice of which fields a match holds: no prerequisites added.
conf.contribs["OPENFLOW"]["prereq_autocomplete"] = False


def frame(index, port, payload):
    return Ether() / IP() / TCP(sport=port, dport=40000 + index, seq=1) / payload


def oxm_frames():
    frames = []
    names = sorted(n for n in dir(of13) if n.startswith("OFB") and hasattr(of13, n + "HM"))
    for i, name in enumerate(names):
        field = getattr(of13, name)()
        print("oxm %s %d" % (name, raw(field)[2] >> 1))
        frames.append(frame(i, 6653, of13.OFPTFlowMod(match=of13.OFPMatch(oxm_fields=[field]))))
    return frames


MATCH10 = {
    "in_port": 1,
    "dl_vlan": 10,
    "dl_src": "00:00:00:00:00:01",
    "dl_dst": "00:00:00:00:00:02",
    "dl_type": 0x0800,
    "nw_proto": 6,
    "tp_src": 1000,
    "tp_dst": 2000,
    "nw_src": "10.0.0.1",
    "nw_dst": "10.0.0.2",
    "dl_vlan_pcp": 3,
    "nw_tos": 4,
}


def match10_frames():
    frames = []
    for i, left_out in enumerate(MATCH10):
        fields = {k: v for k, v in MATCH10.items() if k != left_out}
        if left_out in ("nw_src", "nw_dst"):
            fields[left_out] = "0"
        print("match10 %s" % left_out)
        frames.append(frame(i, 6653, of10.OFPTFlowMod(match=of10.OFPMatch(**fields))))
    return frames


def main():
    wrpcap(sys.argv[1], oxm_frames())
    wrpcap(sys.argv[2], match10_frames())


if __name__ == "__main__":
    main()
