#!/usr/bin/python3
"""The bytes a native Linux program writes at a terminal for keys typed.

    linux_terminal.py PROGRAM KEYS

KEYS is a JSON string. The program runs with a pseudo-terminal as its
standard streams, in line mode with Ctrl-C as the break key, Backspace
(0x7F) as the erase key and Ctrl-D as the end-of-input key, no echo and
no output processing, so that what is read back is what the program
wrote; Ctrl-Z reaches the program as its byte. Each Ctrl-C is typed once
the program waits in a read, as a user types it while the program waits.
Prints a JSON object: the bytes written (a list of numbers) and the exit
status.
"""
import json
import os
import select
import signal
import sys
import termios
import time

READ_CALL = 0  # x86-64's read(2)


def waits_in_read(pid):
    try:
        with open(f"/proc/{pid}/syscall") as calls:
            fields = calls.read().split()
    except OSError:
        return False
    return bool(fields) and fields[0] == str(READ_CALL)


def main():
    program, keys = sys.argv[1], json.loads(sys.argv[2])
    control, terminal = os.openpty()
    settings = termios.tcgetattr(terminal)
    settings[0] = termios.ICRNL
    settings[1] = 0
    settings[2] = termios.CS8 | termios.CREAD
    settings[3] = termios.ICANON | termios.ISIG
    characters = [b"\0"] * len(settings[6])
    characters[termios.VINTR] = b"\x03"
    characters[termios.VEOF] = b"\x04"
    characters[termios.VERASE] = b"\x7f"
    characters[termios.VMIN] = 1
    settings[6] = characters
    termios.tcsetattr(terminal, termios.TCSANOW, settings)

    pid = os.fork()
    if pid == 0:
        os.setsid()
        os.close(control)
        import fcntl
        fcntl.ioctl(terminal, termios.TIOCSCTTY, 0)
        for stream in (0, 1, 2):
            os.dup2(terminal, stream)
        os.execv(program, [program])
    os.close(terminal)

    output = bytearray()
    status = None

    def drain(seconds):
        nonlocal status
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([control], [], [], 0.01)
            if ready:
                try:
                    output.extend(os.read(control, 4096))
                except OSError:
                    pass
            if status is None:
                ended, code = os.waitpid(pid, os.WNOHANG)
                if ended:
                    status = os.waitstatus_to_exitcode(code)
            if status is not None and not ready:
                return

    for part_number, part in enumerate(keys.split("\x03")):
        if part_number > 0:
            deadline = time.monotonic() + 5
            while status is None and not waits_in_read(pid) and time.monotonic() < deadline:
                drain(0.01)
            os.write(control, b"\x03")
        if part:
            os.write(control, part.encode("latin-1"))
        drain(0.05)
    deadline = time.monotonic() + 5
    while status is None and time.monotonic() < deadline:
        drain(0.05)
    if status is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    drain(0.05)
    print(json.dumps({"output": list(output), "status": status}))


main()
