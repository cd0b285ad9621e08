#!/usr/bin/env python3
"""Prints one line each time the given folder itself is opened for reading
(inotify IN_OPEN on the folder): a walk of the tree opens every folder once,
while reading or writing a note elsewhere opens none of them. Runs until
killed; prints "ready" once the watch is in place."""

import ctypes
import os
import struct
import sys

IN_OPEN = 0x00000020
IN_ONLYDIR = 0x01000000
IN_ISDIR = 0x40000000

libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init()
if fd < 0:
    sys.exit(f"inotify_init: {os.strerror(ctypes.get_errno())}")
if libc.inotify_add_watch(fd, sys.argv[1].encode(), IN_OPEN | IN_ONLYDIR) < 0:
    sys.exit(f"inotify_add_watch: {os.strerror(ctypes.get_errno())}")
print("ready", flush=True)
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, at)
        at += 16 + length
        # The folder itself, not a file inside it.
        if mask & IN_OPEN and mask & IN_ISDIR and length == 0:
            print("open", flush=True)
