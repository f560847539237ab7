#!/usr/bin/python3
"""Regenerates openflow_stat_records.txt, the golden entries of the port,
queue, queue-configuration, port-description, table, switch-description,
flow, aggregate, meter, group, table-features, asynchronous-configuration
and switch-configuration replies, written field by field from the entry
layouts with Python's struct module alone:

    /usr/bin/python3 openflow_stat_records.py > openflow_stat_records.txt

Each line: "<name> <the bytes in hex>". The record tests decode these and
compare the fields with the values written here.
"""

import struct


def text(s, width):
    b = s.encode()[:width]
    return b + bytes(width - len(b))


COUNTERS = [0x0101010101010101 * (i + 1) for i in range(12)]


def port_stat_v1():
    # Port 0xFFFE, widened to 32 bits on decode; no durations in 1.0.
    return struct.pack(">H6x12Q", 0xFFFE, *COUNTERS)


def port_stat_v4():
    return struct.pack(">I4x12QII", 0x00010002, *COUNTERS, 3600, 500000000)


def queue_stat_v1():
    return struct.pack(">H2xIQQQ", 7, 0x11223344, 1000000000000, 2000, 3)


def queue_stat_v4():
    return struct.pack(">IIQQQII", 0x00050006, 9, 1 << 40, 77, 1, 12, 345)


def queue_config_v1_min_rate():
    return struct.pack(">IH2xH2x", 42, 1, 500)


def queue_config_v1_other():
    return struct.pack(">IH2x", 43, 0)


def queue_config_v4_max_rate():
    return struct.pack(">IIH2xH2x", 44, 0x00000010, 2, 900)


def queue_config_v4_experimenter():
    return struct.pack(">IIH2xII", 45, 0x00000011, 0xFFFF, 0x00002320, 5) + b"\x01\x02\x03\x04\x05"


def port_description():
    # A name of exactly 16 bytes without a NUL.
    return (struct.pack(">I4x6s2x", 0x00000003, bytes.fromhex("0a1b2c3d4e5f"))
            + text("port-sixteen-chr", 16)
            + struct.pack(">8I", 1, 4, 0x840, 0x82F, 0xFFF, 0x20, 10000000, 40000000))


def table_stat_v1():
    return struct.pack(">B3x32sIIIQQ", 2, text("classifier", 32), 0x003FFFFF, 131072, 17, 1 << 33, 99)


def table_stat_v4():
    return struct.pack(">B3xIQQ", 5, 23, 123456789012, 4321)


def description():
    return (text("Maker Inc.", 256) + text("Box 9000", 256) + text("firmware 1.2.3", 256)
            + text("SN-0123456789abcdef0123456789ab", 32) + text("datapath at rack 4", 256))


# --- meters and groups: a head per meter or group, then its bands or buckets

def meter_stats_two_bands():
    head = struct.pack(">QQIIIIH6x", 1000, 64000, 7, 3, 120, 5000, 2)
    return head + struct.pack(">QQ", 10, 640) + struct.pack(">QQ", 20, 1280)


def meter_stats_one_band_same_id():
    return struct.pack(">QQIIIIH6x", 1, 2, 7, 4, 5, 6, 1) + struct.pack(">QQ", 30, 1920)


def meter_config_three_bands():
    head = struct.pack(">IHH", 9, 0x0005, 3)
    drop = struct.pack(">H2xII", 1, 1000, 100)
    dscp = struct.pack(">HBxII", 2, 3, 2000, 200)
    experimenter = struct.pack(">H2xIII4x", 0xFFFF, 3000, 300, 0x00002320)
    return head + drop + dscp + experimenter


def meter_config_unknown_band():
    return struct.pack(">IHH", 10, 0, 2) + struct.pack(">H2xII", 1, 1, 1) + struct.pack(">H2xII", 7, 2, 2)


def meter_features():
    return struct.pack(">IIIBB2x", 4096, 0x6, 0xF, 16, 2)


def group_stats_three_buckets():
    head = struct.pack(">QQIIIIH6x", 900, 90000, 0x11, 2, 60, 7, 3)
    return head + b"".join(struct.pack(">QQ", 100 * i, 1000 * i) for i in (1, 2, 3))


def group_stats_two_buckets_same_id():
    head = struct.pack(">QQIIIIH6x", 1, 1, 0x11, 9, 9, 9, 2)
    return head + b"".join(struct.pack(">QQ", 100 * i, 1000 * i) for i in (4, 5))


def group_desc_two_buckets():
    head = struct.pack(">IHBx", 0x21, 2, 1)
    return head + struct.pack(">IIHH", 1, 2, 3, 4) + struct.pack(">IIHH", 5, 6, 7, 8)


def group_features():
    return struct.pack(">II4I4I", 0xF, 0x7, 10, 20, 30, 40, 0x1, 0x2, 0x4, 0x8)


# --- table features, asynchronous and switch configuration

def pad8(b):
    return b + bytes(-len(b) % 8)


def table_features_start():
    prefix = struct.pack(">BBxx", 1, 2)
    fixed = struct.pack(">HBx4x32sQQII", 64, 3, text("flow table 3", 32), 0xFFFFFFFFFFFFFFFF,
                        0x00000000FFFFFFFF, 3, 100000)
    # INSTRUCTIONS: two instruction ids (goto table, apply actions).
    instructions = pad8(struct.pack(">HH", 0, 12) + struct.pack(">HHHH", 1, 4, 4, 4))
    # NEXT_TABLES: table ids 4, 5, 6.
    next_tables = pad8(struct.pack(">HH", 2, 7) + bytes([4, 5, 6]))
    return prefix + fixed + instructions + next_tables


def table_features_continuation():
    # APPLY_SETFIELD: OXM ids IPV4_SRC and an experimenter id.
    oxm = struct.pack(">HBB", 0x8000, 11 << 1, 4) + struct.pack(">HBBI", 0xFFFF, 3 << 1, 6, 0x00002320) + b"\xaa\xbb"
    prop = pad8(struct.pack(">HH", 14, 4 + len(oxm)) + oxm)
    return struct.pack(">BBxx", 0, 1) + prop


def async_config():
    return struct.pack(">6I", 0x3, 0x1, 0x7, 0x0, 0xF, 0x2)


def switch_config():
    return struct.pack(">HH4x", 1, 128)


# --- flows: the 1.0 entry and its actions, the 1.3 fixed part and OXM match

def match10():
    return struct.pack(">IH6s6sHBxHBB2x4s4sHH", 0x003820E0, 3, bytes.fromhex("000102030405"),
                       bytes.fromhex("0a0b0c0d0e0f"), 100, 5, 0x0800, 0x2E, 6,
                       bytes([10, 0, 0, 1]), bytes([10, 0, 0, 2]), 179, 8080)


def flow10_start():
    prefix = struct.pack(">HBxxx", 3, 1)
    flow = struct.pack(">HBx", 88, 4) + match10() + struct.pack(">IIHHH6xQQQ", 30, 500, 0x8000, 60, 300,
                                                                  0x0123456789ABCDEF, 1234, 567890)
    actions = (struct.pack(">HHHH8x", 0, 16, 2, 0xFFE5) + struct.pack(">HHH10x", 1, 16, 100)
               + struct.pack(">HHB11x", 2, 16, 5))
    return prefix + flow + actions


def flow10_continuation():
    prefix = struct.pack(">HBxxx", 2, 0)
    return prefix + struct.pack(">HHHH8x", 0, 16, 7, 128) + struct.pack(">HH12x", 11, 16)


def oxm(field, payload, mask=False, cls=0x8000):
    return struct.pack(">HBB", cls, (field << 1) | int(mask), len(payload)) + payload


def match_block(fields):
    body = b"".join(fields)
    match = struct.pack(">HH", 1, 4 + len(body)) + body
    match = pad8(match)
    return struct.pack(">I", len(match)) + match


def flow13_match():
    return match_block([
        oxm(0, struct.pack(">I", 7)),
        oxm(11, bytes([192, 168, 1, 0]) + bytes([255, 255, 255, 0]), mask=True),
        oxm(5, struct.pack(">H", 0x86DD)),
        oxm(6, struct.pack(">H", 0x1000 | 100)),
        oxm(26, bytes.fromhex("20010db8000000000000000000000001")),
        oxm(7, struct.pack(">I", 0), cls=0x0001),
        oxm(45, struct.pack(">H", 1)),
        oxm(37, bytes([0x01, 0x02, 0x03])),
        oxm(9, struct.pack(">I", 0x00002320) + b"\x01\x02\x03", cls=0xFFFF),
    ])


def flow13_fixed():
    return struct.pack(">HBBIIHHHHHHQQQIIQ", 0, 2, 0x82, 40, 600, 100, 10, 20, 0x0001, 0x0102, 0x0304,
                       0xFEDCBA9876543210, 77, 7700, 0xFFFFFFFD, 0xFFFFFFFF, 0x00000000FFFFFFFF)


def flow13_start():
    return struct.pack(">B3x", 3) + flow13_fixed() + flow13_match()


def flow13_more_match():
    return struct.pack(">B3x", 2) + match_block([oxm(14, struct.pack(">H", 443))])


def aggregate_v1():
    return match10() + struct.pack(">HBxIQQ", 0xFFFF, 0xFF, 12, 3400, 560000)


def aggregate_v4():
    return (struct.pack(">IIB3xIQQQQ", 0xFFFFFFFF, 0xFFFFFFFC, 1, 5, 6000, 700000, 0xAB, 0xFF)
            + match_block([oxm(0, struct.pack(">I", 2))]))


def main():
    rows = [
        ("port-stat-v1", port_stat_v1(), 104),
        ("port-stat-v4", port_stat_v4(), 112),
        ("queue-stat-v1", queue_stat_v1(), 32),
        ("queue-stat-v4", queue_stat_v4(), 40),
        ("queue-config-v1-min-rate", queue_config_v1_min_rate(), 12),
        ("queue-config-v1-other", queue_config_v1_other(), 8),
        ("queue-config-v4-max-rate", queue_config_v4_max_rate(), 16),
        ("queue-config-v4-experimenter", queue_config_v4_experimenter(), 25),
        ("port-description", port_description(), 64),
        ("table-stat-v1", table_stat_v1(), 64),
        ("table-stat-v4", table_stat_v4(), 24),
        ("description", description(), 1056),
        ("meter-stats-two-bands", meter_stats_two_bands(), 72),
        ("meter-stats-one-band-same-id", meter_stats_one_band_same_id(), 56),
        ("meter-config-three-bands", meter_config_three_bands(), 52),
        ("meter-config-unknown-band", meter_config_unknown_band(), 32),
        ("meter-features", meter_features(), 16),
        ("group-stats-three-buckets", group_stats_three_buckets(), 88),
        ("group-stats-two-buckets-same-id", group_stats_two_buckets_same_id(), 72),
        ("group-desc-two-buckets", group_desc_two_buckets(), 32),
        ("group-features", group_features(), 40),
        ("table-features-start", table_features_start(), 92),
        ("table-features-continuation", table_features_continuation(), 4 + 24),
        ("async-config", async_config(), 24),
        ("switch-config", switch_config(), 8),
        ("flow10-start", flow10_start(), 6 + 88 + 48),
        ("flow10-continuation", flow10_continuation(), 6 + 32),
        ("flow13-start", flow13_start(), 4 + 64 + len(flow13_match())),
        ("flow13-more-match", flow13_more_match(), 4 + 20),
        ("aggregate-v1", aggregate_v1(), 64),
        ("aggregate-v4", aggregate_v4(), 48 + 20),
    ]
    for name, data, size in rows:
        assert len(data) == size, name
        print(name, data.hex())


main()
