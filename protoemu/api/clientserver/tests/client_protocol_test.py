#!/usr/bin/python3
"""A client application over loopback against the client-connection server
(with a fake host): handshake cases, version, keep-alive, port messages,
downloads, port status and the configuration request.

Usage: client_protocol_test.py <clientserver_fixture>
"""
import os
import queue
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

FIXTURE = None
LIMIT = 20.0  # seconds any awaited event may take


class Fixture:
    def __init__(self):
        self.libdir = tempfile.mkdtemp(prefix="clientserver-") + "/"
        self.proc = subprocess.Popen([FIXTURE, self.libdir], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._pump, daemon=True).start()
        words = self.wait_for("PORTS ").split()
        self.client_port, self.config_port = int(words[1]), int(words[2])

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))

    def wait_for(self, prefix, limit=LIMIT):
        """The first line (seen or coming) that starts with prefix."""
        for line in self.seen:
            if line.startswith(prefix):
                self.seen.remove(line)
                return line
        deadline = time.monotonic() + limit
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no line starting with %r; seen %r" % (prefix, self.seen))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line.startswith(prefix):
                return line
            self.seen.append(line)

    def drain(self):
        while True:
            try:
                self.seen.append(self.lines.get_nowait())
            except queue.Empty:
                return self.seen

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=LIMIT)
        shutil.rmtree(self.libdir, ignore_errors=True)


def handshake(version=b"9.10.2500.1", name=b"OvNetwork", user=None, length=None):
    record = name.ljust(10, b"\0")[:10] + version.ljust(18, b"\0")[:18]
    if user is not None:
        record += user.ljust(128, b"\0")[:128]
    return struct.pack(">I", length if length is not None else len(record)) + record


def frame(type_, subtype=0, flag=0, card=0, port=0, body=b""):
    return struct.pack("<BBBBHH", type_, subtype, flag, 0, card, port) + body


def message(payload):
    return struct.pack(">I", len(payload)) + payload


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)

    def send(self, data):
        self.sock.sendall(data)

    def read_exactly(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise EOFError("closed after %d of %d bytes" % (len(out), n))
            out += chunk
        return out

    def read_message(self):
        (n,) = struct.unpack(">I", self.read_exactly(4))
        return self.read_exactly(n)

    def closed(self):
        try:
            return self.sock.recv(1) == b""
        except ConnectionResetError:
            return True

    def close(self):
        self.sock.close()


VERSION_TEXT = b'<version majorVersion= "9"/>\n'
VERSION_REPLY = struct.pack("<BBBBH", 0, 1, 0, 0, len(VERSION_TEXT)) + VERSION_TEXT


class ClientProtocolTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fx = Fixture()

    @classmethod
    def tearDownClass(cls):
        cls.fx.close()

    def connect(self, hello=None):
        c = Client(self.fx.client_port)
        self.addCleanup(c.close)
        if hello is not None:
            c.send(hello)
        return c

    def test_1_socket_ids_count_from_10001(self):
        first = self.connect(handshake())
        ids = [int(self.fx.wait_for("EVENT REGISTER ").split()[2])]
        second = self.connect(handshake())
        ids.append(int(self.fx.wait_for("EVENT REGISTER ").split()[2]))
        self.assertEqual(ids, [10001, 10002])
        first.close()
        self.fx.wait_for("EVENT CLOSED 10001 10501")
        second.close()
        self.fx.wait_for("EVENT CLOSED 10002 10502")

    def test_bad_length_is_rejected_with_the_version_reply(self):
        c = self.connect(struct.pack(">I", 29) + b"x" * 29)
        self.fx.wait_for("LOG Terminating connection - request received from *** BAD client ***, R1")
        self.assertEqual(c.read_message(), VERSION_REPLY)
        self.assertTrue(c.closed())

    def test_wrong_application_name_is_rejected(self):
        c = self.connect(handshake(name=b"NotOvNet"))
        self.fx.wait_for("LOG Terminating connection - request received from *** BAD client ***, R3")
        self.assertEqual(c.read_message(), VERSION_REPLY)
        self.assertTrue(c.closed())

    def test_short_and_long_handshakes_and_version(self):
        c = self.connect(handshake())
        self.fx.wait_for("LOG OvNetwork Client Info: OvNProto version: 9.10.2500.1")
        c.send(message(frame(0)))
        self.assertEqual(c.read_message(), VERSION_REPLY)
        line = self.fx.wait_for("LOG Accepted OvNetwork connection from 127.0.0.1:")

        d = self.connect(handshake(user=b"alice"))
        self.fx.wait_for("LOG OvNetwork Client Info: OvNProto version: 9.10.2500.1, user: alice")
        # A version request of another subtype is ignored.
        d.send(message(frame(0, subtype=3)) + message(frame(3, subtype=2)))
        self.assertEqual(d.read_message(), b"\x03\x03\x00\x00")
        self.assertTrue(line)

    def test_version_mismatch_is_only_noted(self):
        c = self.connect(handshake(version=b"9.10.2500.2"))
        self.fx.wait_for("LOG *** Protocol version mismatch between chassis and client ****")
        c.send(message(frame(3, subtype=2)))
        self.assertEqual(c.read_message(), b"\x03\x03\x00\x00")
        # Case is ignored in the comparison.
        before = len([l for l in self.fx.drain() if "mismatch" in l])
        e = self.connect(handshake(version=b"9.10.2500.1"))
        e.send(message(frame(3, subtype=2)))
        self.assertEqual(e.read_message(), b"\x03\x03\x00\x00")
        self.assertEqual(len([l for l in self.fx.drain() if "mismatch" in l]), before)

    def test_keep_alive_and_queue_dump(self):
        path = self.fx.libdir + "ProtoemuPortMessageQueue.txt"
        c = self.connect(handshake())
        c.send(message(frame(3, subtype=2, flag=0)))
        self.assertEqual(c.read_message(), b"\x03\x03\x00\x00")
        self.assertFalse(os.path.exists(path))
        c.send(message(frame(3, subtype=2, flag=1)))
        self.assertEqual(c.read_message(), b"\x03\x03\x00\x00")
        # The dump is written in place: wait for its closing empty line, not
        # only for the file, which exists before its lines are in it.
        deadline = time.monotonic() + LIMIT
        text = ""
        while not text.endswith("\n\n") and time.monotonic() < deadline:
            time.sleep(0.05)
            if os.path.exists(path):
                with open(path) as f:
                    text = f.read()
        self.assertEqual(text,
                         "Following is the dump of message queue length:\n"
                         "Card = 1 Port = 2, message queue buffer size = 2\n"
                         "Card = 3 Port = 4, message queue buffer size = 0\n\n")
        c.send(message(frame(3, subtype=1)))
        self.fx.wait_for("LOG **** Invalid Msg SubType in Protocol Socket Keep Alive Message ****")

    def test_port_messages_need_a_body_and_an_open_port(self):
        self.fx.drain()
        self.fx.seen = [l for l in self.fx.seen if not l.startswith("EVENT REGISTER")]
        c = self.connect(handshake())
        socket_id = int(self.fx.wait_for("EVENT REGISTER ").split()[2])
        c.send(message(frame(1, card=1, port=2)))                 # exactly 8 bytes
        c.send(message(frame(1, card=5, port=5, body=b"\x01")))   # unknown pair
        c.send(message(frame(9, card=1, port=2, body=b"\x01")))   # unknown type
        c.send(message(b"\x01\x00\x00"))                          # 3 bytes
        c.send(message(frame(1, card=1, port=2, body=b"\xAB\xCD")))
        line = self.fx.wait_for("EVENT INCOMING ")
        # The whole frame goes on port 7's list with the client's handle.
        self.assertEqual(line, "EVENT INCOMING 7 %d 01 00 00 00 01 00 02 00 AB CD"
                         % (socket_id + 500))
        self.assertEqual([l for l in self.fx.drain() if l.startswith("EVENT INCOMING")], [])

    def test_download_is_not_supported(self):
        c = self.connect(handshake())
        body = struct.pack("<IH", 77, 8) + b"file.cfg"
        c.send(message(frame(2, card=1, port=2, body=body)))
        self.fx.wait_for("LOG Protocol File Download Thread Started")
        text = b"Not supported on Linux Chassis !"
        self.assertEqual(len(text), 32)
        self.assertEqual(c.read_message(),
                         struct.pack("<BBBBHHIBH", 2, 0, 0, 0, 1, 2, 77, 0, 32) + text)
        self.fx.wait_for("LOG Protocol File Download Thread Stopped")

    def test_download_with_a_path_in_its_name_fails(self):
        c = self.connect(handshake())
        name = b"../../etc/passwd"
        body = struct.pack("<IH", 78, len(name)) + name
        c.send(message(frame(2, card=1, port=2, body=body)))
        reply = c.read_message()
        self.assertEqual(reply[:13], struct.pack("<BBBBHHIB", 2, 0, 0, 0, 1, 2, 78, 0))
        self.assertEqual(reply[15:], b"file name is not a plain name")
        line = self.fx.wait_for('LOG File "')
        self.assertIn('Download FAILED   Reason: "file name is not a plain name"', line)
        self.assertNotIn("passwd", line)

    def test_port_status_reports_once_after_five_seconds(self):
        c = self.connect(handshake())
        body = struct.pack("<II", 0xA, 0xB)
        c.send(message(frame(4, subtype=0, card=1, port=2, body=body)))
        self.fx.wait_for("EVENT SM 7 kind 3 card 0 port 0")
        started = time.monotonic()
        # A second request while the report waits starts nothing more.
        c.send(message(frame(4, subtype=0, card=1, port=2, body=struct.pack("<II", 1, 2))))
        self.fx.wait_for("EVENT SM 7 kind 3")
        report = c.read_message()
        self.assertGreaterEqual(time.monotonic() - started, 4.0)
        self.assertEqual(len(report), 44)
        self.assertEqual(report, struct.pack("<BBBBHH", 4, 5, 0, 0, 1, 2) +
                         struct.pack("<IIIIIII", 2, 0, 0, 0xA, 0xB, 0, 0) + b"\0" * 8)
        c.sock.settimeout(1.0)
        with self.assertRaises(socket.timeout):
            c.sock.recv(1)
        # Multi-NIC ports carry their card and port in the envelope.
        c.send(message(frame(4, subtype=0, card=3, port=4, body=body)))
        self.fx.wait_for("EVENT SM 9 kind 3 card 3 port 4")

    def test_configuration_request(self):
        s = socket.create_connection(("127.0.0.1", self.fx.config_port), timeout=LIMIT)
        self.addCleanup(s.close)
        s.sendall(b"retrieveConfig 1 2\0")
        self.fx.wait_for("EVENT CONFIGSOCKET 7")
        self.fx.wait_for("EVENT GetPrtFileNoProtocolServer 7")
        got = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            got += chunk
        self.assertEqual(got,
                         struct.pack(">I", 5) + b"CFG-A" + struct.pack(">I", 6) + b"CFG-BB" +
                         struct.pack(">II", 17, 0) + b"PORT\0" + b"PORTFILE")

    def test_configuration_request_word_must_be_whole(self):
        for words in (b"retrieve 1 2\0", b"retrieveConfigX 1 2\0", b"x" * 1100):
            s = socket.create_connection(("127.0.0.1", self.fx.config_port), timeout=LIMIT)
            self.addCleanup(s.close)
            s.sendall(words)
            self.assertEqual(s.recv(10), b"", words[:20])
        s = socket.create_connection(("127.0.0.1", self.fx.config_port), timeout=LIMIT)
        self.addCleanup(s.close)
        s.sendall(b"retrieveConfig one two\0")
        self.assertEqual(s.recv(10), b"")
        self.assertEqual([l for l in self.fx.drain() if "CONFIGSOCKET" in l], [])


if __name__ == "__main__":
    FIXTURE = sys.argv.pop(1)
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
