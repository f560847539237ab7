#!/usr/bin/python3
"""Regenerates openflow_switch_flows.txt, the OpenFlow pieces inside the
switch-side flow replies, built with scapy's OpenFlow layers (scapy 2.5,
scapy.contrib.openflow and scapy.contrib.openflow3):

    /usr/bin/python3 openflow_switch_flows.py > openflow_switch_flows.txt

Each line: "<name> <the bytes in hex>". The daemon wraps these in its own
chunk prefixes; the flow record tests add those and compare the decoded
fields with the values written here.
"""

import scapy.contrib.openflow as of10
import scapy.contrib.openflow3 as of13


def slot(action):
    # The daemon gives every OpenFlow 1.0 action a 16-byte slot.
    b = bytes(action)
    return b + bytes(16 - len(b))


def of10_flow():
    # An ofp_flow_stats entry without actions: the 88 bytes the daemon
    # sends ahead of a 1.0 flow's actions.
    return bytes(of10.OFPFlowStats(table_id=4, match=of10.OFPMatch(in_port=3), duration_sec=7,
                                   duration_nsec=8, priority=0x8000, idle_timeout=9, hard_timeout=10,
                                   cookie=0x0123456789ABCDEF, packet_count=5, byte_count=6))


def of10_actions():
    return b"".join(slot(a) for a in [
        of10.OFPATOutput(port=0xFFF9, max_len=128),
        of10.OFPATSetVLANVID(vlan_vid=100),
        of10.OFPATSetVLANPCP(vlan_pcp=5),
        of10.OFPATStripVLAN(),
        of10.OFPATSetDlSrc(dl_addr="02:00:00:00:00:01"),
        of10.OFPATSetNwSrc(nw_addr="192.0.2.1"),
        of10.OFPATSetTpDst(tp_port=443),
        of10.OFPATEnqueue(port=3, queue_id=5),
    ])


def of13_instructions():
    # Set-fields of fields without prerequisites: scapy writes an OXM
    # field's prerequisites into the action ahead of it.
    apply = of13.OFPITApplyActions(actions=[
        of13.OFPATOutput(port=0xFFFFFFF9, max_len=0xFFE5),
        of13.OFPATOutput(port=0xFFFFFFFF),
        of13.OFPATSetField(field=[of13.OFBTunnelIDHM(tunnel_id=0x1122334455667788,
                                                     tunnel_id_mask=0xFFFFFFFF00000000)]),
        of13.OFPATSetField(field=[of13.OFBEthDst(eth_dst="02:00:00:00:00:02")]),
        of13.OFPATGroup(group_id=7),
        of13.OFPATSetQueue(queue_id=3),
        of13.OFPATPushVLAN(ethertype=0x88A8),
        of13.OFPATSetMPLSTTL(mpls_ttl=64),
        of13.OFPATDecNwTTL(),
    ])
    return b"".join(bytes(i) for i in [
        apply,
        of13.OFPITWriteMetadata(metadata=0x0102030405060708, metadata_mask=0xFFFF0000FFFF0000),
        of13.OFPITGotoTable(table_id=3),
        of13.OFPITMeter(meter_id=9),
        of13.OFPITClearActions(),
    ])


for name, make in [("scapy-of10-flow", of10_flow), ("scapy-of10-actions", of10_actions),
                   ("scapy-of13-instructions", of13_instructions)]:
    print(name, make().hex())
