"""Drives lspoamd the way libprotoemu does, with the fake NSM server of
sim/nsm on the port card's NSM socket.

Frames: kind 21, port, 16-bit length of the rest; then sequence, code,
sub-code, return code, option, payload length and the payload. The
library's interface set carries 344 payload bytes under a length field of
204.

Checks, without workers and with two: the router and interface replies,
an interface set for an interface NSM has not reported (held, registered
with NSM message 8), the NSM sessions (one per thread), and the daemon
ending when the library closes the connection.
"""
import os
import select
import struct
import subprocess
import sys

APP = 21


def frame(body, kind=APP, port=0):
    return struct.pack("!BBH", kind, port, len(body)) + body


def msg(code, sub, payload=b"", length=None, seq=1):
    n = len(payload) if length is None else length
    return frame(struct.pack("!HBBBBH", seq, code, sub, 0, 0, n) + payload)


def words(*ws):
    return b"".join(struct.pack("!I", w) for w in ws)


def iface_set(router, iface, index, name, kind=0):
    p = bytearray(344)
    struct.pack_into("!III", p, 0, router, iface, index)
    p[12:12 + len(name)] = name
    struct.pack_into("!I", p, 144, index)
    p[148:148 + len(name)] = name
    p[284] = kind
    struct.pack_into("!IIIIII", p, 308, 300, 300, 3, 0, 1, 100)
    p[332], p[333] = 2, 1
    return msg(2, 1, bytes(p), length=204)


# The framed channel and the free port pair come from the test daemon's
# client (kestos/testd/tests), put on the path by main().
testd_client = None


def is_log(f):
    return f[0] == APP and f[6] == 3


class Channel:
    def __init__(self, port):
        self.link = testd_client.Channel(port)

    def answers(self, want, timeout=5):
        """Answer frames (log texts, code 3, skipped) until `want` or the timeout."""
        frames = self.link.frames(lambda fs: sum(1 for f in fs if not is_log(f)) >= want, timeout=timeout)
        return [f for f in frames if not is_log(f)]

    def ask(self, data):
        self.link.send(data)
        got = self.answers(1)
        return got[0][8] if got else None

    def silent(self, data):
        self.link.send(data)
        return len(self.answers(1, timeout=0.7)) == 0


class Nsm:
    def __init__(self, server, env):
        self.proc = subprocess.Popen([server], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        first = b""
        while not first.endswith(b"\n"):
            c = os.read(self.proc.stdout.fileno(), 1)
            if not c:
                break
            first += c
        assert b"listening" in first, first
        self.seen = []

    def messages(self):
        """(connection, type) of every message so far."""
        self.proc.stdin.write("\n")
        self.proc.stdin.flush()
        fd = self.proc.stdout.fileno()
        text = b""
        while True:
            r, _, _ = select.select([fd], [], [], 0.5)
            if not r:
                break
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            text += chunk
        for line in text.decode().splitlines():
            if line.startswith("connection"):
                parts = line.replace(":", "").split()
                self.seen.append((int(parts[1]), int(parts[5])))
        return self.seen

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


def run(daemon, server, threads, check):
    root, env = testd_client.temporary_root("lspoamd")
    nsm = Nsm(server, env)
    vty = testd_client.free_port()
    log = open(os.path.join(root, "daemon.out"), "w")
    proc = subprocess.Popen([daemon, "-P", str(vty), "-t", str(threads)], env=env, stdout=log,
                            stderr=subprocess.STDOUT)
    failed_before = len(check.failures)
    try:
        ch = Channel(vty + 1000)
        tag = "[%d workers] " % threads
        if threads == 0:
            check(ch.ask(msg(1, 1, b"\0\0\0\x0a\0\0")) == 4, tag + "short enable answered 4")
            check(ch.ask(msg(1, 1, words(10, 1))) == 0, tag + "enable answered 0")
            check(ch.ask(msg(1, 1, words(10, 1))) == 17, tag + "second enable answered 17")
        else:
            check(ch.silent(msg(1, 1, words(10, 1))), tag + "enable handled by the master thread, silently")
        check(ch.ask(msg(1, 9, words(10))) == 2, tag + "unknown router sub-code answered 2")
        check(ch.ask(msg(2, 1, bytes(203))) == 4, tag + "203-byte set answered 4")
        check(ch.ask(msg(2, 9, words(10, 1))) == 2, tag + "sub-code 9 answered 2")
        check(ch.ask(msg(2, 2, words(10, 99))) == 0, tag + "unset of an unknown interface answered 0")
        check(ch.ask(iface_set(44, 1, 5, b"eth-5")) == 16, tag + "set on an unknown router answered 16")
        check(ch.ask(iface_set(10, 1, 5, b"eth-5", kind=2)) == 4, tag + "GRE interface answered 4")
        check(ch.silent(iface_set(10, 1, 5, b"eth-5")), tag + "set of an interface NSM has not reported is held")
        check(ch.ask(iface_set(10, 1, 5, b"eth-5")) == 20, tag + "the same id while held answered 20")
        if threads == 0:
            check(ch.ask(msg(1, 2, words(10))) == 0, tag + "disable answered 0")
            check(ch.ask(msg(1, 2, words(10))) == 16, tag + "second disable answered 16")
        else:
            check(ch.silent(msg(1, 2, words(10))), tag + "disable handled silently")
        seen = nsm.messages()
        sessions = {c for c, t in seen if t == 0}
        check(len(sessions) == threads + 1, tag + "one NSM session per thread, got %r" % sorted(sessions))
        check(any(t == 8 for _, t in seen), tag + "the held interface is registered with NSM (8)")
        ch.link.sock.close()
        try:
            rc = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            rc = None
        check(rc == 0, tag + "daemon exit status %r" % rc)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        nsm.stop()
        if len(check.failures) > failed_before:
            with open(os.path.join(root, "daemon.out")) as f:
                sys.stdout.write(f.read()[-3000:])
        testd_client.remove_root(root)


def main(daemon, server, testd_tests):
    global testd_client
    sys.path.insert(0, testd_tests)
    import testd_client as client
    testd_client = client
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAILED:", what)
        else:
            print("ok:", what)

    check.failures = failures
    run(daemon, server, 0, check)
    run(daemon, server, 2, check)
    print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
