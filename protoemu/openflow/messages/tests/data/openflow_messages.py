#!/usr/bin/python3
"""Regenerates openflow_messages.txt, the golden frames of the OpenFlow
daemon messages, written field by field from the message tables with
Python's struct module alone:

    /usr/bin/python3 openflow_messages.py > openflow_messages.txt

Each line: "<name> <the frame in hex>". The message tests build the same
objects with the same values and compare their frames with these.
"""

import struct

APP = 24


def frame(port, seq, code, sub, payload):
    # Frame length counts what follows its own 4 bytes; the payload length
    # what follows the 12-byte header. Both header words big-endian.
    return struct.pack(">BBHHBBBBH", APP, port, len(payload) + 8, seq, code, sub, 0, 0, len(payload)) + payload


def text(s, width):
    b = s.encode()[:width]
    return b + bytes(width - len(b))


def ipv4(dotted):
    a, b, c, d = (int(x) for x in dotted.split("."))
    return (a << 24) | (b << 16) | (c << 8) | d


def device_enable():
    # Device 3 on port 2, switch role, versions 1.0 and 1.3.
    p = struct.pack("<IBBHIH", 3, 1, 1, 0, 0x02 | 0x10, 0)
    for path in ("/var/of/2_3_my_cert.pem", "/var/of/2_3_key.pem", "/var/of/2_3_ca_bundle.pem"):
        p += text(path, 80)
    p += bytes(46)
    assert len(p) == 300
    return frame(2, 1, 2, 1, p)


def device_disable():
    return frame(2, 2, 2, 2, struct.pack("<I", 3))


def interface_enable():
    # Device 1, interface 1, port interface 2 named "eth7"; the settings
    # as the test sets them.
    p = struct.pack("<IIIIIIHBBBBBBBB", 1, 1, 2, 77, 4, 6000, 6653, 2, 0, 1, 0, 1, 9, 1, 0)
    p += bytes([0x00, 0x11, 0x22, 0x33, 0x44, 0x55])
    p += struct.pack("<B3xI", 3, 250000)
    p += text("eth7", 132)
    p += struct.pack("<HHBBBBB3x", 20000, 1000, 5, 6, 7, 0, 0)
    assert len(p) == 192
    return frame(2, 1, 3, 1, p)


def interface_disable():
    return frame(2, 2, 3, 2, struct.pack("<II", 1, 1))


def session_enable():
    # Device 1, interface 1, session 1 at 10.1.2.3 with its datapath ID.
    p = struct.pack("<IIIQQIIIH", 1, 1, 1, 0x0102030405060708, 0x1122334455667788, ipv4("10.1.2.3"), 20000, 7000,
                    400)
    p += struct.pack("<BBBBBBBBB9x", 0, 1, 1, 1, 1, 0, 1, 4, 1)
    assert len(p) == 60
    return frame(2, 1, 4, 1, p)


def session_disable():
    return frame(2, 2, 4, 2, struct.pack("<III", 1, 1, 1))


def session_complete():
    return frame(2, 3, 4, 19, struct.pack("<III", 1, 1, 1))


def switch_enable():
    # Switch 1 of interface 1 of device 1, its two ports counting 3 and 4.
    p = struct.pack("<IIIQIIIIHHHBBBBBBI", 1, 1, 1, 0x1122334455667788, 2000, 0xC7, 0x234, 600, 800, 20, 300, 1, 1, 7,
                    1, 1, 0, 0xABCDEF01)
    p += text("M" * 256, 256) + text("hw", 256) + text("sw", 256) + text("S" * 40, 32) + text("dp", 256)
    p += struct.pack("<BBBBIIIBBBBBBBBHB9x", 3, 0x34, 5, 9, 777, 0x04, 0x0A, 11, 12, 3, 5, 6, 1, 9, 14, 100, 0)
    assert len(p) == 1144
    return frame(2, 1, 12, 1, p)


def switch_disable():
    return frame(2, 2, 12, 2, struct.pack("<III", 1, 1, 1))


def switch_complete():
    return frame(2, 3, 12, 19, struct.pack("<III", 1, 1, 1))


def channel_enable():
    return frame(2, 1, 13, 1, struct.pack("<IIIII", 1, 1, 1, 1, ipv4("192.0.2.9")))


def channel_disable():
    return frame(2, 2, 13, 2, struct.pack("<IIII", 1, 1, 1, 1))


def aux_enable():
    return frame(2, 1, 14, 1, struct.pack("<IIIIIHBB", 1, 1, 1, 1, 1, 0x0203, 5, 2))


def aux_disable():
    return frame(2, 2, 14, 2, struct.pack("<IIIII", 1, 1, 1, 1, 1))


def port_range(start, step, repeat, count, total, up):
    return struct.pack("<IIIIIB", start, step, repeat, count, total, 1 if up else 0xFF)


def port_disable():
    # Port 1 as it was enabled: numbers from 5 by 2, counter of 100, 4 ports.
    return frame(2, 1, 7, 2, struct.pack("<IIII", 1, 1, 1, 1) + port_range(5, 2, 1, 100, 4, True) + bytes(3))


def port_set_link():
    return frame(2, 2, 7, 16, struct.pack("<IIIII", 1, 1, 1, 1, 1) + port_range(5, 2, 1, 100, 4, True) + bytes(3))


def group_feature_enable():
    return frame(2, 1, 17, 1, struct.pack("<IIIIIIB3x", 1, 1, 1, 1, 0x7FF7, 4242, 2))


def packet_in_stop():
    return frame(2, 1, 11, 25, struct.pack("<IIII4x", 1, 1, 1, 1))


def host_clear():
    return frame(2, 1, 18, 55, struct.pack("<III", 1, 1, 1))


def flow_range_disable():
    # Flow range 1 of session 1 of interface 1 of device 1.
    return frame(2, 1, 5, 2, struct.pack("<IIII", 1, 1, 1, 1))


def table_flow_range_disable():
    # Table flow range 1 of controller table 1 of that session.
    return frame(2, 1, 10, 2, struct.pack("<IIIII", 1, 1, 1, 1, 1))


def group_add():
    return frame(2, 1, 15, 42, struct.pack("<IIII", 1, 1, 1, 1))


def meter_delete():
    return frame(2, 1, 16, 48, struct.pack("<IIII", 1, 1, 1, 1))


# Requests about interface 7 of device 2, from client "client-A" (id
# 0x01020304), each the first message of its handler.
DEV, IFACE = 2, 7
CLIENT = text("client-A", 128) + struct.pack(">I", 0x01020304)
SESSIONS = [(5, 0x12345, 0x1122334455667788, 9, 77), (6, 0x00002, 0x0000000A0000000B, 0, 88)]


def item(session, with_port=False):
    number, key, datapath, _flag, port = session
    return struct.pack("<QII H6x", datapath, number, port if with_port else 0, key & 0xFFFF)


def items(sessions, with_port=False):
    return b"".join(item(x, with_port) for x in sessions)


def request(sub, body, client=True):
    head = (CLIENT if client else bytes(132)) + struct.pack("<II", DEV, IFACE)
    return frame(2, 1, 3, sub, head + body)


def session_learned():
    return request(3, b"")


def desc_stats():
    return request(8, struct.pack("<IH2x", 2, 5000) + items(SESSIONS))


def port_stats():
    # Port 0x10 in 1.3, 0x20 in 1.0, time-out 3000, the flag set.
    return request(6, struct.pack("<IIHxxHH", 1, 0x10, 0x20, 3000, 1) + items(SESSIONS[:1]))


def table_stats():
    return request(9, struct.pack("<IHH", 1, 4000, 1) + items(SESSIONS[:1]))


def queue_stats():
    return request(10, struct.pack("<IIHxxIHH", 0x33, 0x44, 0x55, 1, 6000, 1) + items(SESSIONS[:1]))


def queue_config():
    return request(13, struct.pack("<IIHH", 1, 0x66, 0x7, 7000) + items(SESSIONS[:1]))


def group_stats():
    return request(35, struct.pack("<IIHH", 1, 0x99, 8000, 1) + items(SESSIONS[:1]))


def meter_config():
    return request(39, struct.pack("<IIH2x", 1, 0x42, 9000) + items(SESSIONS[:1]))


def switch_config():
    # Drop on, reassemble on, miss-send length 256.
    return request(50, struct.pack("<IHBxHH", 1, 1000, 1, 3, 256) + items(SESSIONS[:1]))


def topology():
    return frame(2, 1, 3, 12, CLIENT + struct.pack("<IIBB", DEV, IFACE, 1, 0) +
                 bytes([0x01, 0x80, 0xC2, 0, 0, 0x0E]) + struct.pack("<I", 70000))


def vendor_stats():
    # Vendor 0x2320, type 7, L 5 from the 3 data bytes "abc", time-out 2000.
    data = b"abc" + bytes(2)
    return request(7, struct.pack("<IIIHH2x", 0x2320, 7, 1, 5, 2000) + data + items(SESSIONS[:1]) + bytes(6))


def vendor_msg():
    # L 2 of the 3 data bytes.
    body = struct.pack("<IIIIIH2x", DEV, IFACE, 0x2320, 7, 1, 2) + b"ab" + items(SESSIONS[:1])
    return frame(2, 1, 3, 11, body)


def barrier():
    return frame(2, 1, 3, 27, struct.pack("<III4x", DEV, IFACE, 2) + items(SESSIONS))


def role():
    return frame(2, 1, 3, 31, struct.pack("<4xQIIII", 0x00000000FFFFFFFE, DEV, IFACE, 1, 2) + items(SESSIONS[:1]))


def async_get():
    return request(32, struct.pack("<IH2x", 1, 5000) + bytes(24) + items(SESSIONS[:1]))


def async_set():
    return request(33, struct.pack("<I4xIIIIII", 1, 1, 2, 3, 4, 5, 6) + items(SESSIONS[:1]), client=False)


def switch_meter_empty():
    return request(49, struct.pack("<I", 0))


def switch_group():
    return request(45, struct.pack("<4xI", 1) + items(SESSIONS[:1]))


def table_mod():
    # Controller table 1 of session 1 of that interface, table id 9,
    # configuration 3.
    return frame(2, 1, 3, 52, struct.pack("<IIIIBB2x", DEV, IFACE, 1, 3, 0, 9))


def port_mod():
    # The hardware address 00:0a:0b:0c:0d:0e sent, port down and no
    # packet-in, speeds 0 and 10, medium 1, auto-pause 2, port 12 given.
    hw = bytes([0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E])
    config = (1 << 0) | (1 << 6)
    advertise = (1 << 0) | (1 << 10) | (1 << 12) | (1 << 15)
    body = struct.pack("<III", DEV, IFACE, 2) + hw + bytes(2) + struct.pack("<IIIIBBBB", config, 0, advertise, 12, 1, 0,
                                                                             0, 1)
    return frame(2, 1, 3, 51, body + items(SESSIONS, with_port=True))


def controller_table_disable():
    return frame(2, 1, 9, 2, struct.pack("<IIII", DEV, IFACE, 1, 1))


def match10():
    # The 1.0 match alone (payload bytes 140 to 179): wildcards 0x3000f0,
    # in_port 3, dl_src 00:11:22:33:44:55, dl_dst 66:77:88:99:aa:bb, VLAN
    # 100 priority 5, type 0x0800, ToS 4, protocol 6, 10.0.0.1 to
    # 192.168.1.2, ports 1024 to 80.
    return struct.pack("<IH6s6sHBxHBBxxIIHH", 0x3000F0, 3, bytes.fromhex("001122334455"), bytes.fromhex("66778899aabb"),
                       100, 5, 0x0800, 4, 6, ipv4("10.0.0.1"), ipv4("192.168.1.2"), 1024, 80)


GOLDENS = [
    ("device-enable", device_enable),
    ("device-disable", device_disable),
    ("interface-enable", interface_enable),
    ("interface-disable", interface_disable),
    ("session-enable", session_enable),
    ("session-disable", session_disable),
    ("session-complete", session_complete),
    ("switch-enable", switch_enable),
    ("switch-disable", switch_disable),
    ("switch-complete", switch_complete),
    ("channel-enable", channel_enable),
    ("channel-disable", channel_disable),
    ("aux-enable", aux_enable),
    ("aux-disable", aux_disable),
    ("port-disable", port_disable),
    ("port-set-link", port_set_link),
    ("group-feature-enable", group_feature_enable),
    ("packet-in-stop", packet_in_stop),
    ("host-clear", host_clear),
    ("flow-range-disable", flow_range_disable),
    ("table-flow-range-disable", table_flow_range_disable),
    ("group-add", group_add),
    ("meter-delete", meter_delete),
    ("session-learned", session_learned),
    ("desc-stats", desc_stats),
    ("port-stats", port_stats),
    ("table-stats", table_stats),
    ("queue-stats", queue_stats),
    ("queue-config", queue_config),
    ("group-stats", group_stats),
    ("meter-config", meter_config),
    ("switch-config", switch_config),
    ("topology", topology),
    ("vendor-stats", vendor_stats),
    ("vendor-msg", vendor_msg),
    ("barrier", barrier),
    ("role", role),
    ("async-get", async_get),
    ("async-set", async_set),
    ("switch-meter-empty", switch_meter_empty),
    ("switch-group", switch_group),
    ("table-mod", table_mod),
    ("port-mod", port_mod),
    ("controller-table-disable", controller_table_disable),
    ("match10", match10),
]

if __name__ == "__main__":
    for name, make in GOLDENS:
        print(name, make().hex())
