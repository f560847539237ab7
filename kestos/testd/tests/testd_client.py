"""A client that speaks to the test daemon the way libprotoemu does.

Frames: kind, port, 16-bit big-endian length of the rest; control and
protocol frames follow with sequence, code, sub-code, return code, option
and payload length. Event-service requests are archived records (text
tokens followed by a blank; strings and blobs as a count token and the raw
bytes), sent as kind-2 frames with the total size in front.

Checks: echo per worker, port clear, the debug queue's cap notice, an
event-service exchange with its replies, and the daemon ending with its
stop line when the connection closes.
"""
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

APP = 21
ECHO, SPAM, DEBUG = 1, 2, 3


def frame(kind, port, body):
    return struct.pack("!BBH", kind, port, len(body)) + body


def msg(kind, port, code, option=0, seq=0, rc=0, payload=b""):
    return frame(kind, port, struct.pack("!HBBBBH", seq, code, 0, rc, option, len(payload)) + payload)


class Archive:
    """The framework's archive: what the daemon's records are made of."""

    def __init__(self, data=b""):
        self.out = b""
        self.data = data
        self.at = 0

    def u(self, v):
        self.out += b"%d " % v
        return self

    def s(self, text):
        self.out += b"%d " % len(text) + text
        return self

    def blob(self, raw):
        self.u(1)
        self.out += b"%d " % len(raw) + raw
        return self

    def token(self):
        end = self.data.index(b" ", self.at)
        tok = self.data[self.at:end]
        self.at = end + 1
        return int(tok)

    def raw(self, n):
        r = self.data[self.at:self.at + n]
        self.at += n
        return r

    def string(self):
        return self.raw(self.token())

    def read_blob(self):
        assert self.token() == 1
        return self.string()


def es_request(instance, event, objects, flag=2):
    a = Archive()
    a.u(1).s(b"pyclient").u(5)          # client id: version, name, id
    a.u(len(objects))
    for parent, ids in objects:
        a.u(1).u(len(parent))
        for p in parent:
            a.u(p)
        a.u(len(ids))
        for i in ids:
            a.u(i)
    a.u(event).u(instance).u(flag).u(0).u(0)   # event, instance, flag, timeout, type
    a.blob(b"")
    return a.out


def es_frames(record, port=0, piece=7):
    """The record in fragments of `piece` bytes, each with the total."""
    out = b""
    for at in range(0, len(record), piece):
        out += frame(2, port, struct.pack("!I", len(record)) + record[at:at + piece])
    return out


def es_reply(body):
    outer = Archive(body)
    assert outer.token() == 2              # envelope version
    outer.token(), outer.token()           # card, port
    assert outer.token() == 1              # client id version
    client = outer.string()
    outer.token()
    assert outer.token() == 2              # kind: protocol message
    inner = Archive(outer.read_blob())
    inner.token()                          # version
    subtype, mtype = inner.token(), inner.token()
    assert (mtype, subtype) == (28, 8), (mtype, subtype)
    reply = Archive(inner.read_blob())
    return client, reply.token(), reply.token(), reply.string()


class Channel:
    def __init__(self, port):
        self.sock = None
        deadline = time.monotonic() + 20
        while self.sock is None:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.buf = b""

    def send(self, data):
        self.sock.sendall(data)

    def frames(self, until, timeout=20):
        """Frames received until `until(frames)` holds or the timeout."""
        got = []
        deadline = time.monotonic() + timeout
        while not until(got) and time.monotonic() < deadline:
            r, _, _ = select.select([self.sock], [], [], 0.1)
            if r:
                chunk = self.sock.recv(65536)
                if not chunk:
                    break
                self.buf += chunk
            while len(self.buf) >= 4:
                n = struct.unpack("!H", self.buf[2:4])[0] + 4
                if len(self.buf) < n:
                    break
                got.append(self.buf[:n])
                self.buf = self.buf[n:]
        return got


def temporary_root(prefix, folders=("tmp", "var/log", "shared/port")):
    """The scripts' temporary path root: a fresh folder under /tmp holding
    the port-card folders `folders`, and the environment that points a
    program's PROTOEMU_ROOT at it. The caller removes it (remove_root)."""
    root = tempfile.mkdtemp(prefix=prefix)
    for folder in folders:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    return root, dict(os.environ, PROTOEMU_ROOT=root)


def remove_root(root):
    shutil.rmtree(root, ignore_errors=True)


def free_port():
    for _ in range(200):
        with socket.socket() as a, socket.socket() as b:
            try:
                a.bind(("127.0.0.1", 0))
                port = a.getsockname()[1]
                if port + 1000 > 65535:
                    continue
                b.bind(("127.0.0.1", port + 1000))
                return port
            except OSError:
                continue
    raise RuntimeError("no free port pair")


def main(daemon):
    root, env = temporary_root("testd", ("var/log",))
    vty = free_port()
    log = open(os.path.join(root, "daemon.out"), "w")
    proc = subprocess.Popen([daemon, "-P", str(vty), "-t", "2"], env=env, stdout=log, stderr=subprocess.STDOUT)
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAILED:", what)

    try:
        ch = Channel(vty + 1000)

        # Echo: selectors 0..3 reach workers 1 and 2 alternately.
        for sel in range(4):
            ch.send(msg(APP, 0, ECHO, seq=sel << 8))
        echoes = ch.frames(lambda f: len(f) >= 4)
        check(len(echoes) == 4, "four echoes, got %d" % len(echoes))
        for e in echoes:
            sel = e[4]
            check(e[0] == APP and e[6] == ECHO, "echo frame %r" % e)
            check(e[8] == 1 + sel % 2, "selector %d answered by thread %d" % (sel, e[8]))

        # Clear: the request comes back with return code 0 once every
        # thread and the port are done.
        clear = msg(1, 0, 2, seq=0x1234, rc=9)
        ch.send(clear)
        got = ch.frames(lambda f: len(f) >= 1)
        check(got == [msg(1, 0, 2, seq=0x1234, rc=0)], "clear echo %r" % got)

        # 300 debug frames at once: one drop notice, 200 delivered.
        ch.send(msg(APP, 0, SPAM, option=30))
        got = ch.frames(lambda f: sum(1 for x in f if x[0] == APP) >= 200)
        got += ch.frames(lambda f: False, timeout=0.5)
        notices = [x for x in got if x[0] == 1 and x[6] == 1]
        debug = [x for x in got if x[0] == APP and x[6] == DEBUG]
        check(len(notices) == 1, "one drop notice, got %d" % len(notices))
        check(len(debug) == 200, "200 debug frames, got %d" % len(debug))
        check(got and got[0][0] == 1, "the notice comes first")

        # Event service: two objects acknowledged, one reply; a refused
        # event answers with its failure text.
        ch.send(es_frames(es_request(41, 7, [([1, 2], [10, 11])])))
        ch.send(es_frames(es_request(42, 99, [([1, 2], [12])]), piece=10000))
        got = ch.frames(lambda f: len(f) >= 2)
        replies = sorted(es_reply(x[4:]) for x in got if x[0] == 2)
        check(replies == sorted([(b"pyclient", 0, 41, b""), (b"pyclient", -1, 42, b"refused by testd")]),
              "event-service replies %r" % replies)

        # The peer closes: the daemon ends, with its stop line.
        ch.sock.close()
        try:
            rc = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            rc = None
        check(rc == 0, "daemon exit status %r" % rc)
        name = os.path.basename(daemon)
        with open(os.path.join(root, "var/log/em_last_start_stop_%s.log" % name)) as f:
            lines = f.read().splitlines()
        check(sum(":Start " in l for l in lines) == 2 and sum(":Stop " in l for l in lines) == 1
              and ":Stop " in lines[-1], "start/stop log %r" % lines)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        if failures:
            with open(os.path.join(root, "daemon.out")) as f:
                sys.stdout.write(f.read()[-4000:])
        remove_root(root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
