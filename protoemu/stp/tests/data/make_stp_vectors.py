#!/usr/bin/python3
"""Golden STP daemon messages, laid out from the message tables with struct
alone (no project code): one "name hex" line per message, written to
stp_messages.txt beside this script. The objects are those of the C++ test
(stptest::BridgeFields and InterfaceFields in a root, port 5)."""
import os
import struct

PORT = 5


def mac(text):
    return bytes(int(x, 16) for x in text.split(":"))


def message(mtype, sub, body):
    total = 8 + len(body)
    return struct.pack(">BBHBBH", 14, PORT, total - 4, mtype, sub, total - 8) + body


def client(name, ident):
    return name.encode().ljust(128, b"\0") + struct.pack(">I", ident)


def msti_entry(bridge=1, local=1):
    return struct.pack(">IIHH6sHIHHHH", bridge, local, 3, 0x1000 >> 12, mac("00:00:00:00:00:0a"),
                       10, 200, 20, 12, 128 >> 4, 0)


def bridge_body(flags, mode, entries):
    head = struct.pack(">IIIIIIHH6sH6sBBIIHH6sH6sHII", 1, 1000, 6000, 4000, 1, 15, 128 >> 4, 0x1000 >> 12,
                       mac("00:00:00:00:01:01"), 0x2000 >> 12, mac("00:00:00:00:01:02"), flags, mode, 1, 10,
                       1, 2, mac("00:00:00:00:01:03"), 0x3000 >> 12, mac("00:00:00:00:01:04"), 0x4000 >> 12,
                       30, 40)
    head += b"region".ljust(32, b"\0") + struct.pack(">HH", 7, len(entries))
    assert len(head) == 116
    return head + b"".join(entries)


def interface_body(description, flags):
    body = struct.pack(">III", 1, 1, 4) + description.encode().ljust(132, b"\0")
    body += struct.pack(">IIHHIHHII", 19, 3, flags, 10, 3, 7, 0, 20, 10)
    assert len(body) == 172
    return body


VECTORS = [
    ("bridge-enable-mstp", message(2, 1, bridge_body(1, 2, [msti_entry()]))),
    ("bridge-update-mstp", message(2, 4, bridge_body(1, 2, [msti_entry()]))),
    ("bridge-enable-pvstp-as-pvst", message(2, 1, bridge_body(1, 3, []))),
    ("bridge-enable-pvstp-as-rpvst", message(2, 1, bridge_body(1, 4, []))),
    ("bridge-disable", message(2, 2, struct.pack(">I", 1))),
    ("bridge-topology-change", message(2, 3, struct.pack(">II", 1, 0xFFFF))),
    ("bridge-cist-topology-change", message(2, 3, struct.pack(">II", 1, 0))),
    ("bridge-learned-request", message(2, 11, struct.pack(">I", 1) + client("host-a", 9))),
    ("interface-enable", message(3, 1, interface_body("eth0/1", 0x02))),
    ("interface-update", message(3, 4, interface_body("eth0/1", 0x02))),
    ("interface-disable", message(3, 2, struct.pack(">II", 1, 1))),
    ("interface-learned-request", message(3, 11, struct.pack(">II", 1, 1) + client("host-a", 9))),
    ("msti-update", message(5, 4, msti_entry())),
    ("msti-topology-change", message(5, 3, struct.pack(">II", 1, 1))),
]

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stp_messages.txt")
    with open(out, "w") as f:
        for name, data in VECTORS:
            f.write("%s %s\n" % (name, data.hex().upper()))
