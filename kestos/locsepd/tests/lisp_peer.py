#!/usr/bin/python3
"""A LISP control-plane peer for locsepd's live tests.

Roles:
  ms   map server and map resolver: answers Map-Registers with Map-Notifies
       signed with its own key and Map-Requests (plain or encapsulated) with
       Map-Replies of a site of its own;
  etr  registers its site with a map server, checks the Map-Notifies that
       answer, and answers Map-Requests for its site;
  itr  sends Map-Requests (plain or encapsulated) to a map resolver and
       records the Map-Replies.

Every authentication field and inner checksum received is verified, and
everything received and sent is recorded in a JSON file (rewritten whole
after each message, by rename, so a reader never sees half of it). A
message that cannot be sent (no route to an ITR-RLOC, say) is recorded as
unsent and the peer goes on.
`summary FILE` prints a recorded file as "name value" lines.
`verify-pcap PCAP KEY` checks the authentication field of every Map-Register
and Map-Notify of a capture against KEY (with the hash its key id names):
one "bad ..." line per message that fails, then "verified N".
`build ...` writes the peer's answers to given messages as hex, without any
socket, for checks of its bytes.

IP and UDP are built by scapy and sent over a raw socket; the LISP messages
are written here from RFC 6833 (message layouts, Map-Notify), RFC 6830
(mapping records, ECM) and RFC 8060 (the Instance-ID LCAF), since scapy
has no LISP layer.
"""

import argparse
import hashlib
import hmac
import ipaddress
import json
import os
import random
import select
import signal
import socket
import struct
import sys
import time

LISP_PORT = 4342

T_REQUEST, T_REPLY, T_REGISTER, T_NOTIFY, T_ECM = 1, 2, 3, 4, 8

# Key ID -> (hash, digest length) (RFC 6833 section 4.4 and its registry).
KEY_IDS = {1: (hashlib.sha1, 20), 2: (hashlib.sha256, 32)}
ALGS = {"sha1": 1, "sha256": 2}

AFI_NONE, AFI_IP, AFI_IP6, AFI_LCAF = 0, 1, 2, 16387
LCAF_INSTANCE_ID = 2

LOC_R, LOC_P, LOC_L = 0x0001, 0x0002, 0x0004


class Malformed(Exception):
    pass


# ---- addresses (RFC 6830 section 6.1, RFC 8060 section 4.1) -------------

def afi_address(addr):
    a = ipaddress.ip_address(addr)
    if a.version == 4:
        return struct.pack(">H", AFI_IP) + a.packed
    return struct.pack(">H", AFI_IP6) + a.packed


def eid_address(iid, addr):
    """An EID: plain AFI, inside an Instance-ID LCAF when iid is not 0."""
    inner = afi_address(addr) if addr is not None else struct.pack(">H", AFI_NONE)
    if not iid:
        return inner
    return struct.pack(">HBBBBHI", AFI_LCAF, 0, 0, LCAF_INSTANCE_ID, 0, 4 + len(inner), iid) + inner


def need(b, off, n, what):
    if off + n > len(b):
        raise Malformed("short %s at %d (need %d of %d)" % (what, off, n, len(b) - off))


def parse_address(b, off, lcaf_ok=True):
    """-> (instance id, address text or None, next offset)."""
    need(b, off, 2, "AFI")
    afi = struct.unpack_from(">H", b, off)[0]
    off += 2
    if afi == AFI_NONE:
        return 0, None, off
    if afi == AFI_IP:
        need(b, off, 4, "IPv4 address")
        return 0, str(ipaddress.IPv4Address(bytes(b[off:off + 4]))), off + 4
    if afi == AFI_IP6:
        need(b, off, 16, "IPv6 address")
        return 0, str(ipaddress.IPv6Address(bytes(b[off:off + 16]))), off + 16
    if afi == AFI_LCAF and lcaf_ok:
        need(b, off, 10, "LCAF header")
        _rsvd, _flags, kind, _masklen, length, iid = struct.unpack_from(">BBBBHI", b, off)
        if kind != LCAF_INSTANCE_ID:
            raise Malformed("LCAF type %d" % kind)
        start = off + 6
        off += 10
        _, addr, end = parse_address(b, off, lcaf_ok=False)
        if end - start != length:
            raise Malformed("LCAF length %d, holds %d" % (length, end - start))
        return iid, addr, end
    raise Malformed("AFI %d" % afi)


# ---- mapping records (RFC 6830 section 6.1.4) ----------------------------

def build_record(eid, iid, ttl, locators, act_word=0x1000, version=0):
    """eid: ip_network; locators: [(address, priority, weight, flags)]."""
    out = struct.pack(">IBBHH", ttl, len(locators), eid.prefixlen, act_word, version & 0x0fff)
    out += eid_address(iid, str(eid.network_address))
    for addr, pri, weight, flags in locators:
        out += struct.pack(">BBBBH", pri, weight, 255, 0, flags) + afi_address(addr)
    return out


def parse_record(b, off):
    need(b, off, 12, "record header")
    ttl, count, masklen, act_word, version = struct.unpack_from(">IBBHH", b, off)
    iid, eid, off = parse_address(b, off + 10)
    if eid is None:
        raise Malformed("record without EID")
    rec = {"ttl": ttl, "eid": "%s/%d" % (eid, masklen), "iid": iid, "act": act_word >> 13,
           "authoritative": bool(act_word & 0x1000), "version": version & 0x0fff, "locators": []}
    ipaddress.ip_network(rec["eid"], strict=False)
    for _ in range(count):
        need(b, off, 6, "locator")
        pri, weight, mpri, mweight, flags = struct.unpack_from(">BBBBH", b, off)
        _, addr, off = parse_address(b, off + 6, lcaf_ok=False)
        if addr is None:
            raise Malformed("locator without address")
        rec["locators"].append({"address": addr, "priority": pri, "weight": weight, "mpriority": mpri,
                                "mweight": mweight, "L": bool(flags & LOC_L), "p": bool(flags & LOC_P),
                                "R": bool(flags & LOC_R)})
    return rec, off


# ---- authentication data (RFC 6833 section 4.4) ---------------------------

def auth_digest(key_id, key, msg):
    """HMAC over the whole message with its Authentication Data zeroed."""
    alg, length = KEY_IDS[key_id]
    m = bytearray(msg)
    m[16:16 + length] = bytes(length)
    return hmac.new(key, bytes(m), alg).digest()


def sign(msg, key_id, key):
    m = bytearray(msg)
    length = KEY_IDS[key_id][1]
    m[12:16] = struct.pack(">HH", key_id, length)
    m[16:16 + length] = auth_digest(key_id, key, m)
    return bytes(m)


def verify(msg, key_id_wanted, key):
    """-> (ok, why) for a Map-Register or Map-Notify."""
    need(msg, 0, 16, "authentication header")
    key_id, length = struct.unpack_from(">HH", msg, 12)
    if key_id != key_id_wanted:
        return False, "key id %d, want %d" % (key_id, key_id_wanted)
    if length != KEY_IDS[key_id][1]:
        return False, "authentication data length %d, want %d" % (length, KEY_IDS[key_id][1])
    need(msg, 16, length, "authentication data")
    if not hmac.compare_digest(bytes(msg[16:16 + length]), auth_digest(key_id, key, msg)):
        return False, "authentication data differs"
    return True, ""


# ---- messages -------------------------------------------------------------

def parse_register(b):
    """Map-Register or Map-Notify (same layout past byte 0)."""
    need(b, 0, 16, "header")
    count = b[3]
    key_id, length = struct.unpack_from(">HH", b, 12)
    off = 16 + length
    need(b, 16, length, "authentication data")
    records = []
    for _ in range(count):
        rec, off = parse_record(b, off)
        records.append(rec)
    if off != len(b):
        raise Malformed("%d bytes after the records" % (len(b) - off))
    return {"P": bool(b[0] & 0x08), "M": bool(b[2] & 0x01), "nonce": bytes(b[4:12]).hex(),
            "key_id": key_id, "auth_len": length, "records": records}


def map_notify(register, key_id, key):
    """RFC 6833 section 4.5: the Map-Register from its Record Count on,
    behind a type-4 first word, signed anew."""
    return sign(b"\x40\x00\x00" + bytes(register[3:]), key_id, key)


def parse_request(b):
    need(b, 0, 12, "Map-Request header")
    flags = b[0]
    irc = (b[2] & 0x1f) + 1
    count = b[3]
    req = {"A": bool(flags & 0x08), "M": bool(flags & 0x04), "P": bool(flags & 0x02), "S": bool(flags & 0x01),
           "nonce": bytes(b[4:12]).hex(), "itr_rlocs": [], "eids": []}
    iid, addr, off = parse_address(b, 12)
    req["source_eid"] = addr
    req["source_iid"] = iid
    for _ in range(irc):
        _, addr, off = parse_address(b, off, lcaf_ok=False)
        if addr is not None:
            req["itr_rlocs"].append(addr)
    for _ in range(count):
        need(b, off, 2, "EID record")
        masklen = b[off + 1]
        iid, addr, off = parse_address(b, off + 2)
        if addr is None:
            raise Malformed("EID record without EID")
        net = ipaddress.ip_network("%s/%d" % (addr, masklen), strict=False)
        req["eids"].append({"eid": str(net), "iid": iid})
    if req["M"]:
        req["reply_record"], off = parse_record(b, off)
    if off != len(b):
        raise Malformed("%d bytes after the Map-Request" % (len(b) - off))
    return req


def build_request(nonce, eid, iid, itr_rlocs, source_eid=None):
    out = struct.pack(">BBBB", 0x10, 0, max(len(itr_rlocs) - 1, 0), 1) + nonce
    out += eid_address(iid, source_eid)
    for r in itr_rlocs:
        out += afi_address(r)
    out += struct.pack(">BB", 0, eid.prefixlen) + eid_address(iid, str(eid.network_address))
    return out


def inet_sum(data):
    if len(data) % 2:
        data += b"\0"
    s = sum(struct.unpack(">%dH" % (len(data) // 2), data))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return s


def parse_ecm(b):
    """RFC 6830 section 6.1.8: the inner IP and UDP headers checked, the
    Map-Request inside decoded. -> (inner dict, Map-Request bytes)."""
    need(b, 0, 5, "ECM")
    inner = {"S": bool(b[0] & 0x08)}
    off = 4
    version = b[off] >> 4
    if version == 4:
        need(b, off, 20, "inner IPv4 header")
        ihl = (b[off] & 0x0f) * 4
        need(b, off, ihl, "inner IPv4 header")
        hdr = bytes(b[off:off + ihl])
        inner["ip_checksum_ok"] = inet_sum(hdr) == 0xffff
        total = struct.unpack_from(">H", hdr, 2)[0]
        inner["ip_length_ok"] = total == len(b) - off
        src, dst = hdr[12:16], hdr[16:20]
        inner["ttl"] = hdr[8]
        off += ihl
        pseudo = src + dst + struct.pack(">BBH", 0, 17, len(b) - off)
    elif version == 6:
        need(b, off, 40, "inner IPv6 header")
        hdr = bytes(b[off:off + 40])
        inner["ip_checksum_ok"] = True
        inner["ip_length_ok"] = struct.unpack_from(">H", hdr, 4)[0] == len(b) - off - 40
        src, dst = hdr[8:24], hdr[24:40]
        inner["ttl"] = hdr[7]
        off += 40
        pseudo = src + dst + struct.pack(">IxxxB", len(b) - off, 17)
    else:
        raise Malformed("inner IP version %d" % version)
    inner["src"] = str(ipaddress.ip_address(src))
    inner["dst"] = str(ipaddress.ip_address(dst))
    need(b, off, 8, "inner UDP header")
    sport, dport, ulen, usum = struct.unpack_from(">HHHH", b, off)
    inner.update({"sport": sport, "dport": dport})
    inner["udp_length_ok"] = ulen == len(b) - off
    inner["udp_checksum_ok"] = usum != 0 and inet_sum(pseudo + bytes(b[off:])) == 0xffff
    return inner, bytes(b[off + 8:])


def wrap_ecm(src, dst, request):
    """An ECM around a Map-Request; scapy writes the inner IP and UDP
    headers and their checksums."""
    from scapy.layers.inet import IP, UDP
    from scapy.layers.inet6 import IPv6
    from scapy.packet import Raw
    udp = UDP(sport=LISP_PORT, dport=LISP_PORT) / Raw(request)
    ip = IP(src=src, dst=dst, ttl=32, tos=0xc0, id=0) if ipaddress.ip_address(src).version == 4 \
        else IPv6(src=src, dst=dst, hlim=32)
    return b"\x80\x00\x00\x00" + bytes(ip / udp)


class Site:
    """The EIDs a peer answers for: count prefixes from a first one, with
    its own address as locator."""

    def __init__(self, first, count, iid, ttl, locators):
        self.first = ipaddress.ip_network(first, strict=False)
        self.count = count
        self.iid = iid
        self.ttl = ttl
        self.locators = locators

    def prefixes(self):
        step = 1 << (self.first.max_prefixlen - self.first.prefixlen)
        base = int(self.first.network_address)
        cls = ipaddress.ip_network
        for i in range(self.count):
            yield cls((base + i * step, self.first.prefixlen))

    def answer(self, eid, iid):
        """Records for a requested EID: the site's prefixes inside it or
        holding it, else one negative record (RFC 6833 section 4.2:
        natively forward, 15 minutes)."""
        want = ipaddress.ip_network(eid)
        recs = []
        if iid == self.iid:
            for p in self.prefixes():
                if p.version == want.version and (p.subnet_of(want) or want.subnet_of(p)):
                    recs.append(build_record(p, iid, self.ttl, self.locators))
        if not recs:
            recs.append(build_record(want, iid, 15, [], act_word=0x2000))
        return recs

    def register_records(self):
        return [build_record(p, self.iid, self.ttl, self.locators) for p in self.prefixes()]


def ignored(eid, prefixes):
    want = ipaddress.ip_network(eid)
    return any(want.version == p.version and (want.subnet_of(p) or p.subnet_of(want)) for p in prefixes)


def map_reply(request, site, limit=1430, ignore=()):
    """A Map-Reply to a decoded Map-Request (its nonce, P echoed); None when
    every EID asked lies in `ignore` (prefixes left unanswered)."""
    recs = []
    eids = [e for e in request["eids"] if not ignored(e["eid"], ignore)]
    if not eids:
        return None
    for e in eids:
        recs.extend(site.answer(e["eid"], e["iid"]))
    body = b""
    n = 0
    for r in recs:
        if 12 + len(body) + len(r) > limit:
            break
        body += r
        n += 1
    return struct.pack(">BBBB", 0x20 | (0x08 if request["P"] else 0), 0, 0, n) + \
        bytes.fromhex(request["nonce"]) + body


def map_register(site, key_id, key, want_notify=True, proxy=False, nonce=None):
    recs = site.register_records()
    head = struct.pack(">BBBB", 0x30 | (0x08 if proxy else 0), 0, 0x01 if want_notify else 0, len(recs))
    head += nonce if nonce is not None else bytes(8)
    head += struct.pack(">HH", key_id, KEY_IDS[key_id][1]) + bytes(KEY_IDS[key_id][1])
    return sign(head + b"".join(recs), key_id, key)


# ---- the peer --------------------------------------------------------------

class Peer:
    def __init__(self, args):
        self.args = args
        self.key = args.key.encode()
        self.key_id = ALGS[args.alg]
        self.address = args.address
        self.site = Site(args.site, args.site_count, args.iid, args.ttl,
                         [(args.address, args.priority, args.weight, LOC_L | LOC_R)])
        self.ignore = [ipaddress.ip_network(p, strict=False) for p in args.ignore]
        self.log = {"role": args.role, "address": args.address, "key_id": self.key_id, "ready": False,
                    "received": [], "sent": [], "unsent": [], "errors": []}
        self.socks = []
        self.raw = {}
        self.pending = {}  # itr: nonce -> EID asked
        self.sent_registers = []
        self.stop = False

    # Recording.
    def save(self):
        if not self.args.record:
            return
        tmp = self.args.record + ".tmp"
        with open(tmp, "w") as f:
            json.dump(self.log, f, indent=1)
        os.replace(tmp, self.args.record)

    def error(self, text):
        self.log["errors"].append(text)

    # Sockets: UDP 4342 to receive (and so that the kernel answers nothing
    # with port-unreachable), raw ones to send what scapy builds.
    def open(self):
        fam = socket.AF_INET6 if ipaddress.ip_address(self.address).version == 6 else socket.AF_INET
        s = socket.socket(fam, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((self.address, LISP_PORT))
        self.socks.append(s)

    def send(self, dst, dport, payload, what):
        from scapy.layers.inet import IP, UDP
        from scapy.layers.inet6 import IPv6
        from scapy.packet import Raw
        v = ipaddress.ip_address(dst).version
        what.update({"to": dst, "port": dport, "length": len(payload), "hex": payload.hex(), "time": time.time()})
        try:
            if v == 4:
                pkt = IP(src=self.address, dst=dst, ttl=64) / UDP(sport=LISP_PORT, dport=dport) / Raw(payload)
                if 4 not in self.raw:
                    self.raw[4] = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
                self.raw[4].sendto(bytes(pkt), (dst, 0))
            else:
                pkt = IPv6(src=self.address, dst=dst, hlim=64) / UDP(sport=LISP_PORT, dport=dport) / Raw(payload)
                if 6 not in self.raw:
                    self.raw[6] = socket.socket(socket.AF_INET6, socket.SOCK_RAW, socket.IPPROTO_RAW)
                self.raw[6].sendto(bytes(pkt), (dst, 0))
        except OSError as e:
            # No route to an ITR-RLOC a Map-Request named (ENETUNREACH), a
            # full queue: what the network refuses is the network's, and
            # the peer answers the next message.
            what["error"] = "%s: %s" % (e.__class__.__name__, e.strerror or e)
            self.log["unsent"].append(what)
            return
        self.log["sent"].append(what)

    # Receiving.
    def receive(self, data, src, sport):
        entry = {"from": src, "port": sport, "length": len(data), "hex": data.hex(), "time": time.time()}
        self.log["received"].append(entry)
        if not data:
            entry["error"] = "empty"
            return
        kind = data[0] >> 4
        entry["type"] = kind
        try:
            if kind == T_REGISTER:
                self.on_register(data, src, sport, entry)
            elif kind == T_NOTIFY:
                self.on_notify(data, entry)
            elif kind == T_REQUEST:
                self.on_request(data, src, sport, entry, None)
            elif kind == T_ECM:
                inner, req = parse_ecm(data)
                entry["inner"] = inner
                for k in ("ip_checksum_ok", "ip_length_ok", "udp_checksum_ok", "udp_length_ok"):
                    if not inner[k]:
                        entry.setdefault("checks_failed", []).append(k)
                if inner["dport"] != LISP_PORT:
                    entry.setdefault("checks_failed", []).append("inner destination port")
                if not req or req[0] >> 4 != T_REQUEST:
                    raise Malformed("ECM holds no Map-Request")
                self.on_request(req, src, inner["sport"], entry, inner)
            elif kind == T_REPLY:
                self.on_reply(data, src, entry)
            else:
                entry["error"] = "unknown type %d" % kind
        except Malformed as e:
            entry["error"] = "malformed: %s" % e
            self.error("%s from %s: %s" % (kind, src, e))

    def on_register(self, data, src, sport, entry):
        entry.update(parse_register(data))
        ok, why = verify(data, self.key_id, self.key)
        entry["auth_ok"] = ok
        if not ok:
            entry["auth_error"] = why
            return
        if self.args.role != "ms":
            return
        if entry["M"]:
            notify = map_notify(data, self.key_id, self.key)
            self.send(src, sport, notify, {"type": T_NOTIFY, "records": len(entry["records"])})

    def on_notify(self, data, entry):
        entry.update(parse_register(data))
        ok, why = verify(data, self.key_id, self.key)
        entry["auth_ok"] = ok
        if not ok:
            entry["auth_error"] = why
        # A Map-Notify echoes a Map-Register sent from here.
        entry["echoes_register"] = any(bytes(data[3:12]) == r[3:12] and
                                       bytes(data[16 + entry["auth_len"]:]) == r[16 + entry["auth_len"]:]
                                       for r in self.sent_registers)

    def on_request(self, data, src, sport, entry, inner):
        req = parse_request(data)
        entry["request"] = req
        if self.args.role == "itr":
            return
        # RFC 6833 section 4.2: to an ITR-RLOC, of the family it came over
        # when there is one, to the port the request came from.
        v = ipaddress.ip_address(src).version
        rlocs = [r for r in req["itr_rlocs"] if ipaddress.ip_address(r).version == v] or req["itr_rlocs"]
        dst = rlocs[0] if rlocs else src
        if ipaddress.ip_address(dst).version != ipaddress.ip_address(self.address).version:
            self.error("no ITR-RLOC of our family in a Map-Request from %s" % src)
            return
        reply = map_reply(req, self.site, ignore=self.ignore)
        if reply is None:
            entry["ignored"] = True
            return
        self.send(dst, sport, reply, {"type": T_REPLY, "nonce": req["nonce"], "records": reply[3],
                                      "eids": [e["eid"] for e in req["eids"]]})

    def on_reply(self, data, src, entry):
        need(data, 0, 12, "Map-Reply header")
        entry["nonce"] = bytes(data[4:12]).hex()
        off = 12
        entry["records"] = []
        for _ in range(data[3]):
            rec, off = parse_record(data, off)
            entry["records"].append(rec)
        if off != len(data):
            raise Malformed("%d bytes after the records" % (len(data) - off))
        entry["asked"] = self.pending.get(entry["nonce"])
        entry["nonce_ok"] = entry["asked"] is not None

    # The active roles.
    def register(self):
        nonce = random.getrandbits(64).to_bytes(8, "big")
        reg = map_register(self.site, self.key_id, self.key, want_notify=not self.args.no_notify,
                           proxy=self.args.proxy, nonce=nonce)
        self.sent_registers.append(reg)
        self.send(self.args.ms, LISP_PORT, reg, {"type": T_REGISTER, "records": reg[3]})

    def query_all(self):
        q = Site(self.args.query, self.args.query_count, self.args.iid, 0, [])
        for p in q.prefixes():
            nonce = random.getrandbits(64).to_bytes(8, "big")
            self.pending[nonce.hex()] = str(p)
            req = build_request(nonce, p, self.args.iid, self.args.itr_rloc or [self.address])
            if self.args.ecm:
                req = wrap_ecm(self.address if p.version == ipaddress.ip_address(self.address).version else
                               str(p.network_address), str(p.network_address), req)
            self.send(self.args.mr, LISP_PORT, req, {"type": T_ECM if self.args.ecm else T_REQUEST,
                                                     "nonce": nonce.hex(), "eid": str(p)})

    def run(self):
        self.open()
        sniffer = None
        if self.args.pcap:
            # The link layers register with scapy when imported: without
            # them a captured frame stays undissected.
            import scapy.layers.inet  # noqa: F401
            import scapy.layers.inet6  # noqa: F401
            import scapy.layers.l2  # noqa: F401
            from scapy.sendrecv import AsyncSniffer
            sniffer = AsyncSniffer(iface=self.args.iface, store=True,
                                   lfilter=lambda p: p.haslayer("UDP") and LISP_PORT in (p["UDP"].sport,
                                                                                         p["UDP"].dport))
            sniffer.start()
        self.log["ready"] = True
        self.save()
        end = time.time() + self.args.duration if self.args.duration else None
        next_register = time.time() if self.args.role == "etr" else None
        registers = 0
        if self.args.role == "itr":
            self.query_all()
            self.save()
        while not self.stop and (end is None or time.time() < end):
            now = time.time()
            if next_register is not None and now >= next_register:
                self.register()
                registers += 1
                self.save()
                next_register = now + self.args.interval if registers < self.args.registers else None
            wait = 0.2
            if next_register is not None:
                wait = max(0.0, min(wait, next_register - now))
            try:
                ready, _, _ = select.select(self.socks, [], [], wait)
            except InterruptedError:
                continue
            for s in ready:
                data, addr = s.recvfrom(65535)
                self.receive(data, addr[0], addr[1])
                self.save()
        if sniffer is not None:
            from scapy.utils import wrpcap
            pkts = sniffer.stop()
            wrpcap(self.args.pcap, pkts)
        self.save()


# ---- summary of a record -------------------------------------------------

def summarize(log):
    """Flat "name value" lines that a test reads without a JSON parser."""
    out = {}

    def add(name, n=1):
        out[name] = out.get(name, 0) + n

    def join(name, items):
        out[name] = ",".join(items) if items else "-"

    eids_registered, locators, key_ids, requested, replied, resolved = [], [], set(), [], [], []
    deregistered, reply_locators = [], []
    for r in log["received"]:
        t = r.get("type")
        name = {T_REGISTER: "map_register", T_NOTIFY: "map_notify", T_REQUEST: "map_request",
                T_ECM: "ecm_map_request", T_REPLY: "map_reply"}.get(t, "other")
        add(name + "_received")
        if "error" in r:
            add(name + "_malformed")
        if t in (T_REGISTER, T_NOTIFY) and "auth_ok" in r:
            add(name + ("_auth_ok" if r["auth_ok"] else "_auth_bad"))
            key_ids.add(str(r["key_id"]))
            if t == T_NOTIFY and r.get("echoes_register"):
                add("map_notify_echoes_register")
            for rec in r["records"]:
                if rec["eid"] not in eids_registered:
                    eids_registered.append(rec["eid"])
                # RFC 9301: a record of TTL 0 withdraws the mapping.
                if t == T_REGISTER and r["auth_ok"] and rec["ttl"] == 0 and rec["eid"] not in deregistered:
                    deregistered.append(rec["eid"])
                for loc in rec["locators"]:
                    if loc["address"] not in locators:
                        locators.append(loc["address"])
        if t == T_ECM:
            add("ecm_checks_failed", len(r.get("checks_failed", [])))
        if "request" in r:
            for e in r["request"]["eids"]:
                if e["eid"] not in requested:
                    requested.append(e["eid"])
        if t == T_REPLY and "records" in r:
            add("map_reply_nonce_ok" if r.get("nonce_ok") else "map_reply_nonce_unknown")
            for rec in r["records"]:
                if rec["locators"] and rec["eid"] not in resolved:
                    resolved.append(rec["eid"])
                for loc in rec["locators"]:
                    text = "%s=%s:%d:%d" % (rec["eid"], loc["address"], loc["priority"], loc["weight"])
                    if text not in reply_locators:
                        reply_locators.append(text)
    for s in log["sent"]:
        name = {T_REGISTER: "map_register", T_NOTIFY: "map_notify", T_REQUEST: "map_request",
                T_ECM: "ecm_map_request", T_REPLY: "map_reply"}.get(s["type"], "other")
        add(name + "_sent")
        if s["type"] == T_REPLY:
            replied.extend(e for e in s["eids"] if e not in replied)
    join("eids_registered", eids_registered)
    join("locators_registered", locators)
    join("key_ids", sorted(key_ids))
    join("eids_requested", requested)
    join("eids_replied", replied)
    join("eids_resolved", resolved)
    join("eids_deregistered", deregistered)
    join("reply_locators", reply_locators)
    if log.get("unsent"):
        out["send_failed"] = len(log["unsent"])
    out["errors"] = len(log["errors"])
    out["ready"] = 1 if log["ready"] else 0
    return "".join("%s %s\n" % (k, out[k]) for k in sorted(out))


# ---- command line -------------------------------------------------------------

def peer_args(p):
    p.add_argument("--role", choices=("ms", "etr", "itr"), default="ms")
    p.add_argument("--address", required=True, help="this peer's address (bound, the locator of its site)")
    p.add_argument("--iface", help="the interface to capture on (with --pcap)")
    p.add_argument("--key", default="lisp")
    p.add_argument("--alg", choices=tuple(ALGS), default="sha1")
    p.add_argument("--site", default="10.1.0.0/24", help="first prefix of the site")
    p.add_argument("--site-count", type=int, default=16)
    p.add_argument("--iid", type=int, default=0)
    p.add_argument("--ttl", type=int, default=1440, help="record TTL, minutes")
    p.add_argument("--priority", type=int, default=1, help="the priority of the site's locator")
    p.add_argument("--weight", type=int, default=100, help="the weight of the site's locator")
    p.add_argument("--ignore", action="append", default=[], metavar="PREFIX",
                   help="ms, etr: leave Map-Requests for EIDs in PREFIX unanswered (repeatable)")
    p.add_argument("--record", help="JSON file of what was received and sent")
    p.add_argument("--pcap", help="capture of the interface, written at the end")
    p.add_argument("--duration", type=float, default=0, help="seconds to run (0: until SIGTERM)")
    p.add_argument("--ms", help="etr: the map server to register with")
    p.add_argument("--interval", type=float, default=1.0, help="etr: seconds between Map-Registers")
    p.add_argument("--registers", type=int, default=3, help="etr: Map-Registers to send")
    p.add_argument("--proxy", action="store_true", help="etr: ask the map server for proxy Map-Replies")
    p.add_argument("--no-notify", action="store_true", help="etr: want no Map-Notify")
    p.add_argument("--mr", help="itr: the map resolver to ask")
    p.add_argument("--query", default="10.0.0.0/24", help="itr: first prefix to ask for")
    p.add_argument("--query-count", type=int, default=16)
    p.add_argument("--ecm", action="store_true", help="itr: encapsulate the Map-Requests")
    p.add_argument("--itr-rloc", action="append", default=[], metavar="ADDRESS",
                   help="itr: an ITR-RLOC of its Map-Requests (repeatable; default its own address)")


def build(args):
    """The peer's answer to each message given in hex, one line each (a
    text for what it does not answer); with --own, then its own messages:
    the etr's Map-Register, the itr's first Map-Request plain and
    encapsulated. --pcap writes every message printed as scapy frames."""
    peer = Peer(args)
    out = []
    for h in args.messages:
        m = bytes.fromhex(h)
        kind = m[0] >> 4 if m else 0
        try:
            if kind == T_REGISTER:
                parse_register(m)
                ok, why = verify(m, peer.key_id, peer.key)
                out.append(map_notify(m, peer.key_id, peer.key) if ok else "auth: " + why)
            elif kind in (T_REQUEST, T_ECM):
                out.append(map_reply(parse_request(parse_ecm(m)[1] if kind == T_ECM else m), peer.site))
            elif kind == T_NOTIFY:
                parse_register(m)
                ok, why = verify(m, peer.key_id, peer.key)
                out.append("ok" if ok else "auth: " + why)
            else:
                out.append("unknown")
        except Malformed as e:
            out.append("malformed: %s" % e)
    if args.own:
        out.append(map_register(peer.site, peer.key_id, peer.key, want_notify=not args.no_notify, proxy=args.proxy,
                                nonce=bytes(range(1, 9))))
        q = next(Site(args.query, 1, args.iid, 0, []).prefixes())
        req = build_request(bytes(range(1, 9)), q, args.iid, [args.address])
        out.append(req)
        out.append(wrap_ecm(args.address, str(q.network_address), req))
    for o in out:
        print(o.hex() if isinstance(o, bytes) else o)
    if args.pcap:
        from scapy.layers.inet import IP, UDP
        from scapy.layers.l2 import Ether
        from scapy.packet import Raw
        from scapy.utils import wrpcap
        wrpcap(args.pcap, [Ether() / IP(src=args.address, dst="192.0.2.1") /
                           UDP(sport=LISP_PORT, dport=LISP_PORT) / Raw(o) for o in out if isinstance(o, bytes)])


def verify_pcap(path, key):
    """-> exit code: 0 when every Map-Register and Map-Notify verifies and
    there was at least one."""
    from scapy.all import IP, UDP, rdpcap
    checked, bad = 0, 0
    for n, pkt in enumerate(rdpcap(path)):
        if UDP not in pkt or LISP_PORT not in (pkt[UDP].sport, pkt[UDP].dport):
            continue
        msg = bytes(pkt[UDP].payload)
        if not msg or msg[0] >> 4 not in (T_REGISTER, T_NOTIFY):
            continue
        checked += 1
        try:
            key_id = struct.unpack_from(">H", msg, 12)[0] if len(msg) >= 14 else 0
            ok, why = verify(msg, key_id, key) if key_id in KEY_IDS else (False, "key id %d" % key_id)
        except Malformed as e:
            ok, why = False, str(e)
        if not ok:
            bad += 1
            print("bad %s %d from %s: %s" % ("Map-Register" if msg[0] >> 4 == T_REGISTER else "Map-Notify", n + 1,
                                              pkt[IP].src if IP in pkt else "?", why))
    print("verified %d" % (checked - bad))
    return 0 if checked and not bad else 1


def main(argv):
    if len(argv) >= 4 and argv[1] == "verify-pcap":
        return verify_pcap(argv[2], argv[3].encode())
    if len(argv) >= 2 and argv[1] == "summary":
        with open(argv[2]) as f:
            sys.stdout.write(summarize(json.load(f)))
        return 0
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    if len(argv) >= 2 and argv[1] == "build":
        peer_args(p)
        p.add_argument("--own", action="store_true")
        p.add_argument("messages", nargs="*")
        build(p.parse_args(argv[2:]))
        return 0
    peer_args(p)
    args = p.parse_args(argv[1:])
    if args.role == "etr" and not args.ms:
        p.error("--role etr needs --ms")
    if args.role == "itr" and not args.mr:
        p.error("--role itr needs --mr")
    peer = Peer(args)

    def stop(*_):
        peer.stop = True
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    peer.run()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
