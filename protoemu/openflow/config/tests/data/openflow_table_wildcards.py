#!/usr/bin/python3
"""Regenerates openflow_table_wildcards.txt, the OpenFlow 1.0 wildcard word
scapy (contrib.openflow) writes for an ofp_match that leaves out one field,
for each field in the order of the switch table's match-group bits:

    /usr/bin/python3 openflow_table_wildcards.py > openflow_table_wildcards.txt

Each line: "<group bit> <field> <wildcard word in hex>". The switch table
tests read the file, so that neither scapy nor tshark is needed to run them.
"""

import struct

from scapy.all import conf, raw
import scapy.contrib.openflow as of10

# Our own choice of which fields a match holds: no prerequisites added.
conf.contribs["OPENFLOW"]["prereq_autocomplete"] = False

# Every field set; the one left out is wildcarded by scapy. An address left
# out is given as 0, which scapy wildcards whole.
FIELDS = [
    ("in_port", 1),
    ("dl_vlan", 10),
    ("dl_src", "00:00:00:00:00:01"),
    ("dl_dst", "00:00:00:00:00:02"),
    ("dl_type", 0x0800),
    ("nw_proto", 6),
    ("tp_src", 1000),
    ("tp_dst", 2000),
    ("nw_src", "10.0.0.1"),
    ("nw_dst", "10.0.0.2"),
    ("dl_vlan_pcp", 3),
    ("nw_tos", 4),
]


def main():
    for bit, (left_out, _) in enumerate(FIELDS):
        fields = {k: v for k, v in FIELDS if k != left_out}
        if left_out in ("nw_src", "nw_dst"):
            fields[left_out] = "0"
        word = struct.unpack("!I", raw(of10.OFPMatch(**fields))[:4])[0]
        print("%d %s 0x%X" % (bit, left_out, word))


if __name__ == "__main__":
    main()
