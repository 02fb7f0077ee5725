#!/usr/bin/python3
"""Joins the UTF-8 language fragments of one program into its language file.

The fragments are read in name order; the result is UTF-16LE with a byte-order
mark and CR LF line ends, the form the programs read."""
import sys
from pathlib import Path

def main() -> int:
    out = Path(sys.argv[1])
    parts = sorted(Path(p) for p in sys.argv[2:])
    lines = []
    for part in parts:
        text = part.read_text(encoding="utf-8")
        if text.startswith("\ufeff"):
            text = text[1:]
        lines.extend(text.replace("\r\n", "\n").split("\n"))
        if lines and lines[-1] == "":
            lines.pop()
    data = "\ufeff" + "".join(line + "\r\n" for line in lines)
    tmp = out.with_suffix(out.suffix + ".tmp")
    tmp.write_bytes(data.encode("utf-16-le"))
    tmp.replace(out)
    return 0

if __name__ == "__main__":
    sys.exit(main())
