#!/usr/bin/python3
"""A file system whose one folder never finishes listing, as a dead network share behaves.

Mounts on the folder given as the only argument and runs in the foreground until unmounted:
the root holds a.txt, b.txt and the folder "haengt", whose listing sleeps for a minute;
everything else answers at once. Prints "listing /haengt" when that listing begins and
"listed /haengt" when it ends, so that a test can tell whether it still hangs.

A listing is given up, as "interrupted /haengt", only when the kernel interrupts it: a
process that ends, or is killed, while one of its threads waits for the listing. The kernel
holds such a thread until the file system answers, and the process with it.
"""
import errno
import stat
import sys
import time

import fusepy
from fusepy import FUSE, FuseOSError, Operations

HANG_SECONDS = 60
FILES = {"/a.txt": b"a\n", "/b.txt": b"b\n"}
FOLDERS = {"/": ["a.txt", "b.txt", "haengt"], "/haengt": ["c.txt"]}


class HangingFs(Operations):
    def getattr(self, path, fh=None):
        now = time.time()
        times = {"st_atime": now, "st_mtime": now, "st_ctime": now}
        if path in FOLDERS:
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2, **times}
        if path in FILES:
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1,
                    "st_size": len(FILES[path]), **times}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        if path == "/haengt":
            print("listing /haengt", flush=True)
            end = time.monotonic() + HANG_SECONDS
            while time.monotonic() < end:
                if fusepy._libfuse.fuse_interrupted():
                    print("interrupted /haengt", flush=True)
                    raise FuseOSError(errno.EINTR)
                time.sleep(0.05)
            print("listed /haengt", flush=True)
        return [".", ".."] + FOLDERS[path]

    def read(self, path, size, offset, fh):
        return FILES[path][offset:offset + size]


if __name__ == "__main__":
    FUSE(HangingFs(), sys.argv[1], foreground=True, ro=True)
