#!/usr/bin/env python3
"""Makes the X server's keyboard ready for typing by xdotool on a loaded machine.

Keys do not repeat: a key whose release comes late (xdotool held up) would otherwise type its
character twice. The characters of the given texts that the keyboard map lacks (Chinese,
full-width) are bound to spare keys: xdotool types such a character by changing the map for
each key press and changing it back, and a program that reads its keys a little later reads them
with the wrong map and gets other characters; with every character bound beforehand, typing
needs no change of the map.

Usage: keyboard.py [TEXT...]   (with DISPLAY set; before the program under test starts)
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]


def keysym(ch):
    code = ord(ch)
    return code if code < 0x100 else 0x01000000 + code


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
x11.XAutoRepeatOff(display)
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
per = ctypes.c_int()
table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
rows = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
x11.XFree(table)

present = {sym for row in rows for sym in row if sym}
wanted = []
for text in sys.argv[1:]:
    for ch in text:
        sym = keysym(ch)
        if sym not in present and sym not in wanted:
            wanted.append(sym)
spare = [low.value + k for k, row in enumerate(rows) if not any(row)]
if len(wanted) > len(spare):
    sys.exit("not enough spare keys for %d characters" % len(wanted))
for sym, code in zip(wanted, spare):
    # The character with and without Shift, so that no modifier changes it.
    syms = (ctypes.c_ulong * 2)(sym, sym)
    x11.XChangeKeyboardMapping(display, code, 2, syms, 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
