#!/usr/bin/python3
"""Regenerates openflow_stat_records.txt, the golden entries of the port,
queue, queue-configuration, port-description, table, switch-description
and vendor statistics replies, written field by field from the entry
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
    ]
    for name, data, size in rows:
        assert len(data) == size, name
        print(name, data.hex())


main()
