"""Notices, to the millisecond, when a given process maps a top-level window.

A minimal X11 client over the display's Unix socket (Python standard library
only): it asks the server for SubstructureNotify events on the root window,
so every MapNotify of a top-level window arrives as it happens, with no
polling. Under a bare Xvfb there is no window manager, so top-level windows
are children of the root and are never reparented.
"""

import os
import select
import socket
import struct
import time
from collections import deque

_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_CW_EVENT_MASK = 1 << 11


def _pad(length):
    return (4 - length % 4) % 4


class MapWatch:
    def __init__(self, display):
        number = display.split(":", 1)[1].split(".", 1)[0]
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.connect(f"/tmp/.X11-unix/X{number}")
        self._buffer = b""
        self._sequence = 0
        self._events = deque()  # (monotonic seconds when read, 32-byte event)
        self._root = self._handshake()
        # ChangeWindowAttributes(root, event-mask = SubstructureNotify)
        self._send(struct.pack("<BxHIII", 2, 4, self._root, _CW_EVENT_MASK, _SUBSTRUCTURE_NOTIFY_MASK))
        self._atoms = {name: self._intern(name) for name in
                       ("_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "WM_NAME")}

    def close(self):
        self._sock.close()

    def forget_pending(self):
        """Drops events read or waiting so far, e.g. those of an earlier run."""
        while self._readable(0):
            self._read_packet()
        self._events.clear()

    def wait_for_map(self, pid, title, deadline):
        """Monotonic time at which process PID mapped a top-level window titled
        TITLE, or None if that did not happen before DEADLINE."""
        while True:
            while self._events:
                stamp, event = self._events.popleft()
                if event[0] & 0x7F != _MAP_NOTIFY:
                    continue
                window = struct.unpack_from("<I", event, 8)[0]
                if self._window_pid(window) == pid and self._window_title(window) == title:
                    return stamp
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._readable(remaining):
                return None
            self._read_packet()

    # -- protocol --

    def _handshake(self):
        self._sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, no auth
        status, reason_length, _, _, length = struct.unpack("<BBHHH", self._read(8))
        body = self._read(length * 4)
        if status != 1:
            reason = body[:reason_length].decode("latin-1") if status == 0 else "authentication required"
            raise RuntimeError(f"the X server refused the connection: {reason}")
        vendor_length = struct.unpack_from("<H", body, 16)[0]
        formats = body[21]
        screens = 32 + vendor_length + _pad(vendor_length) + 8 * formats
        return struct.unpack_from("<I", body, screens)[0]

    def _send(self, request):
        self._sequence = (self._sequence + 1) & 0xFFFF
        self._sock.sendall(request)
        return self._sequence

    def _intern(self, name):
        data = name.encode("ascii")
        request = struct.pack("<BBHHxx", 16, 0, 2 + (len(data) + _pad(len(data))) // 4, len(data))
        reply = self._reply(self._send(request + data + b"\0" * _pad(len(data))))
        return struct.unpack_from("<I", reply, 8)[0]

    def _property(self, window, atom):
        """(type, format, value bytes) of a window property, or None."""
        request = struct.pack("<BBHIIIII", 20, 0, 6, window, atom, 0, 0, 4096)
        reply = self._reply(self._send(request))
        if reply is None:
            return None
        kind, _, count = struct.unpack_from("<III", reply, 8)
        unit = reply[1] // 8
        return kind, reply[1], reply[32:32 + count * unit]

    def _window_pid(self, window):
        found = self._property(window, self._atoms["_NET_WM_PID"])
        if not found or found[1] != 32 or len(found[2]) < 4:
            return None
        return struct.unpack_from("<I", found[2])[0]

    def _window_title(self, window):
        for atom in ("_NET_WM_NAME", "WM_NAME"):
            found = self._property(window, self._atoms[atom])
            if found and found[2]:
                return found[2].decode("utf-8", "replace")
        return None

    def _reply(self, sequence):
        """The reply to request SEQUENCE (None for an error); events met on
        the way are queued with the time they were read."""
        while True:
            stamp, packet = self._read_packet(queue=False)
            if packet[0] in (0, 1) and struct.unpack_from("<H", packet, 2)[0] == sequence:
                return packet if packet[0] == 1 else None
            if packet[0] > 1:
                self._events.append((stamp, packet))

    def _read_packet(self, queue=True):
        packet = self._read(32)
        stamp = time.monotonic()
        if packet[0] == 1:
            packet += self._read(struct.unpack_from("<I", packet, 4)[0] * 4)
        if queue:
            if packet[0] > 1:
                self._events.append((stamp, packet))
            return None
        return stamp, packet

    def _readable(self, timeout):
        if len(self._buffer) >= 32:
            return True
        return bool(select.select([self._sock], [], [], timeout)[0])

    def _read(self, size):
        while len(self._buffer) < size:
            chunk = self._sock.recv(max(65536, size))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            self._buffer += chunk
        data, self._buffer = self._buffer[:size], self._buffer[size:]
        return data


def display_from_environment():
    display = os.environ.get("DISPLAY", "")
    if not display.startswith(":"):
        raise RuntimeError(f"need a local X display, DISPLAY is {display!r}")
    return display
