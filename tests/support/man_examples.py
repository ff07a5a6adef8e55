"""Turns the EXAMPLES section of a manual page into a cram transcript.

    man_examples.py PAGE.1 OUTPUT.t

Every .EX/.EE block of the section is a transcript as a user reads it:
lines beginning "$ " are commands, "> " their continuation lines, every
other line is output. The roff escapes of such text become plain bytes
(\\- \\(aq \\(dq \\e \\&); an italic word in an output line stands for a
figure of the build: XXXX or YYYY for four hexadecimal digits of a
location, "..." for any text (the source tree's path). Output lines match
with or without the CR of a CR LF line end, which the page does not show.
A block right after the comment line '.\\" not run: REASON' is left out,
with its reason kept in the transcript. Any other escape is an error, so
that the page and its test never read differently.
"""

import re
import sys

PLAIN = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\e", "\\"), ("\\&", "")]
FIGURES = {"XXXX": "[0-9A-F]{4}", "YYYY": "[0-9A-F]{4}", "...": ".*"}


def fail(page, number, why):
    sys.exit(f"{page}:{number}: {why}")


def plain(page, number, text):
    out = ""
    i = 0
    while i < len(text):
        for escape, byte in PLAIN:
            if text.startswith(escape, i):
                out += byte
                i += len(escape)
                break
        else:
            if text[i] == "\\":
                fail(page, number, f"escape {text[i:i + 3]!r} has no plain form in a transcript")
            out += text[i]
            i += 1
    return out


def output_pattern(page, number, text):
    pattern = ""
    for k, piece in enumerate(re.split(r"\\fI(.*?)\\fP", text)):
        if k % 2:
            if piece not in FIGURES:
                fail(page, number, f"italic {piece!r} is no figure of a build (XXXX, YYYY or ...)")
            pattern += FIGURES[piece]
        else:
            pattern += re.escape(plain(page, number, piece))
    return pattern + r"(\\r\ \(esc\))?" + " (re)"


def main():
    page, target = sys.argv[1], sys.argv[2]
    lines = open(page, encoding="utf-8").read().split("\n")
    transcript = [f"The EXAMPLES of {page.rsplit('/', 1)[-1]}, run by cram (tests/support/man_examples.py).", ""]
    in_section = in_block = skip = False
    reason = None
    blocks = 0
    for number, line in enumerate(lines, 1):
        if line.startswith(".SH"):
            in_section = line.split(None, 1)[1:] == ["EXAMPLES"]
            continue
        if not in_section:
            continue
        if line.startswith('.\\" not run:'):
            reason = line.split(":", 1)[1].strip()
        elif line == ".EX":
            in_block, skip = True, reason is not None
            blocks += 1
            transcript.append(f"Block {blocks} (line {number}):" + (" not run: " + reason if skip else ""))
            reason = None
        elif line == ".EE":
            in_block = False
            transcript.append("")
        elif in_block and not skip:
            if line.startswith("$ ") or line.startswith("> "):
                if "\\fI" in line:
                    fail(page, number, "a command holds no figure of a build")
                transcript.append("  " + plain(page, number, line))
            else:
                transcript.append("  " + output_pattern(page, number, line))
        elif not line.startswith(".") and not in_block:
            reason = None
    if blocks == 0:
        sys.exit(f"{page}: no .EX block in EXAMPLES")
    with open(target, "w", encoding="utf-8") as out:
        out.write("\n".join(transcript) + "\n")


main()
