"""A client that drives tpoamd the way libprotoemu does, end to end.

The daemon runs as a program with two workers, beside the fake NSM server
(tpoamd_nsm_stub); the client speaks on the framed channel with the test
daemon's client helpers. Frames are in the library's layout: headers and
identifiers big-endian, every other payload field in the processor's order.
As root everything runs in a network namespace the test makes, with a veth
pair whose one end NSM reports: the daemon opens its packet sockets on it.

Checks: router, interface and range enables acknowledged through the event
service; the range parked on the interface until NSM reports it; a range of
a missing router refused with its text; learned information answered from
the router's worker (the CCCV snapshot, a delay measurement that times out);
a range deactivated by an event; the daemon ending when the channel closes.

usage: tpoamd_client.py TPOAMD NSM_STUB TESTD_TESTS_DIR
"""
import os
import struct
import subprocess
import sys

APP = 20
ROUTERS, IFACES, RANGES = 101, 102, 103


def payload_frame(client, code, sub, payload, seq=0, option=0):
    return client.frame(APP, 0, struct.pack("!HBBBBH", seq, code, sub, 0, option, len(payload)) + payload)


def port_params():
    return struct.pack("=H", 0)


def router(index):
    return struct.pack("!I", index)


def interface(rindex, index, name, mac, iface_id):
    return (struct.pack("!II", rindex, index) + name.encode().ljust(132, b"\0") + mac.encode().ljust(20, b"\0")
            + struct.pack("!I", iface_id))


def lsp_range(rindex, iindex, index, count, start, step):
    p = bytearray(252)
    struct.pack_into("!III", p, 0, rindex, iindex, index)
    p[44], p[45], p[46], p[47], p[49], p[50], p[51] = 1, 3, 4, 1, 1, 1, 1   # LSP, no protection, no CC/CV
    struct.pack_into("=IIIIII", p, 60, count, start, step, start, step, 0)
    p[244], p[246], p[250] = 1, 1, 7
    return bytes(p)


def main(daemon, stub, testd_tests):
    sys.path.insert(0, testd_tests)
    import testd_client as client

    root, env = client.temporary_root("tpoamd")
    in_ns = len(sys.argv) > 4 and sys.argv[4] == "--in-namespace"
    ifindex = int(open("/sys/class/net/ovint0/ifindex").read()) if in_ns else 4242
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAILED:", what)

    nsm = subprocess.Popen([stub, os.path.join(root, "tmp/.nsmserv")], env=env, stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, text=True)
    assert nsm.stdout.readline().strip() == "ready"

    def nsm_do(line):
        nsm.stdin.write(line + "\n")
        nsm.stdin.flush()
        return nsm.stdout.readline().strip()

    vty = client.free_port()
    log = open(os.path.join(root, "daemon.out"), "w")
    proc = subprocess.Popen([daemon, "-P", str(vty), "-t", "2"], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        ch = client.Channel(vty + 1000)
        ch.send(client.msg(1, 0, 4, option=8))    # the port's log level
        got = []

        def replies(frames=None):
            frames = got if frames is None else frames
            return {r[2]: (r[1], r[3]) for r in (client.es_reply(f[4:]) for f in frames if f[0] == 2)}

        def logs(frames=None):
            frames = got if frames is None else frames
            return [f[12:].decode(errors="replace") for f in frames if f[0] == APP and f[6] == 5]

        def wait(cond, timeout=20):
            """Reads frames until cond(replies, logs) holds over all of them."""
            got.extend(ch.frames(lambda new: cond(replies(got + new), logs(got + new)), timeout=timeout))
            return cond(replies(), logs())

        ch.send(payload_frame(client, 1, 0, port_params()))
        ch.send(client.es_frames(client.es_request(1, 3, [([ROUTERS], [1])])))
        ch.send(payload_frame(client, 2, 1, router(1)))
        ch.send(client.es_frames(client.es_request(2, 5, [([ROUTERS, 1, IFACES], [1])])))
        ch.send(payload_frame(client, 3, 1, interface(1, 1, "ovint0", "02:00:00:00:00:02", 7)))
        ch.send(client.es_frames(client.es_request(3, 7, [([ROUTERS, 1, IFACES, 1, RANGES], [1])])))
        ch.send(payload_frame(client, 4, 1, lsp_range(1, 1, 1, 4, 16000, 10)))
        check(wait(lambda r, l: 1 in r and any("addded to Pending Interface 1" in x for x in l)),
              "router acknowledged and range parked: %r" % logs())
        check(replies().get(1) == (0, b""), "router reply %r" % replies())
        check(2 not in replies() and 3 not in replies(), "nothing else answered before NSM reports")

        # NSM reports the interface: the interface and its range come up.
        check(nsm_do("link %d 7 ovint0" % ifindex) == "ok", "report sent")
        # The log lines leave on the lowest queue, behind the answers.
        check(wait(lambda r, l: 2 in r and 3 in r), "interface and range answered %r" % replies())
        check(replies().get(2) == (0, b"") and replies().get(3) == (0, b""), "replies %r" % replies())
        check(wait(lambda r, l: any(x.startswith("Mpls Range Add: Range: 1 successfully added") for x in l)),
              "range added")
        if in_ns:
            check(wait(lambda r, l: any(x.startswith("Created read socket for ifindex %d :" % ifindex) for x in l)),
                  "sockets opened on the veth: %r" % logs())

        # Learned information, answered from the router's worker.
        def wait_frames(pred, timeout=20):
            got.extend(ch.frames(lambda new: pred(got + new), timeout=timeout))
            return pred(got)

        def answers(sub, frames=None):
            frames = got if frames is None else frames
            return [f for f in frames if f[0] == APP and f[6] == 2 and f[7] == sub]

        client_part = b"\xc1" + bytes(131)
        ch.send(payload_frame(client, 2, 5, client_part + struct.pack("!I", 1), seq=0x55))
        check(wait_frames(lambda fs: len(answers(5, fs)) == 1), "CCCV answer %r" % answers(5))
        if answers(5):
            a = answers(5)[0]
            length, = struct.unpack_from("!H", a, 10)
            flags, count = struct.unpack_from("!HH", a, 12 + 144)
            check(len(a) == 2560 and length == 200 + 4 * 68 and flags == 1 and count == 4,
                  "CCCV answer of %d bytes, payload %d, flags %d, %d records" % (len(a), length, flags, count))
        dm = struct.pack("=IIIIIHBBI", 1, 2, 1, 1000, 1, 0, 0, 7, 100)
        entries = struct.pack("!I", 2) + struct.pack("=III", 1, 1, 0) + struct.pack("=III", 1, 1, 9)
        ch.send(payload_frame(client, 2, 11, client_part + struct.pack("=I", 1) + dm + entries, option=0x80))
        check(wait_frames(lambda fs: len(answers(11, fs)) == 1), "DM answer %r" % answers(11))
        if answers(11):
            a = answers(11)[0]
            count, flags = struct.unpack_from("!HB", a, 12 + 136)
            check(count == 1 and flags & 1 and len(a) == 12 + 140 + 96, "DM answer of %d bytes, %d records, flags %d" % (len(a), count, flags))

        # A range of a router that does not exist.
        ch.send(client.es_frames(client.es_request(4, 7, [([ROUTERS, 9, IFACES, 1, RANGES], [1])])))
        ch.send(payload_frame(client, 4, 1, lsp_range(9, 1, 1, 4, 16000, 10)))
        check(wait(lambda r, l: 4 in r), "refusal answered")
        check(replies().get(4) == (-1, b"Router not available"), "refusal %r" % (replies().get(4),))

        # Deactivated by an event.
        ch.send(client.es_frames(client.es_request(5, 8, [([ROUTERS, 1, IFACES, 1, RANGES], [1])])))
        check(wait(lambda r, l: 5 in r), "deactivation answered")
        check(replies().get(5) == (0, b""), "deactivation %r" % (replies().get(5),))

        ch.sock.close()
        try:
            rc = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            rc = None
        check(rc == 0, "daemon exit status %r" % rc)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        nsm.stdin.close()
        nsm.wait()
        log.close()
        if failures:
            with open(os.path.join(root, "daemon.out")) as f:
                sys.stdout.write(f.read()[-4000:])
        client.remove_root(root)
    return 1 if failures else 0


def in_namespace():
    """As root: the same test inside a namespace of the scripts' lab with a
    veth pair."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
    from netlab import Failed, NetLab
    with NetLab("tpc") as lab:
        try:
            lab.add_namespace("N")
            lab.veth("N", "ovint0", "N", "ovpeer0")
        except Failed as error:
            print("FAILED: could not make the network namespace:", error)
            return 1
        return subprocess.run(lab.exec_in("N") + [sys.executable, __file__] + sys.argv[1:4]
                              + ["--in-namespace"]).returncode


if __name__ == "__main__":
    if len(sys.argv) > 4 or os.geteuid() != 0:
        if os.geteuid() != 0:
            print("not root: running without a network namespace")
        sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
    sys.exit(in_namespace())
