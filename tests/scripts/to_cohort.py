"""Rewrites the one-line word format as a cohort stream, for the tests and the benchmark.

    to_cohort.py < words.txt > words.cg

Empty lines and comment lines stay as they are. A word line becomes a "<word form>" line and
one indented line a reading, its form tag (the line format's last plain tag) moved to the front,
where a cohort reading has it. A punctuation line "$." becomes the cohort "<.>" with the
reading "." PU.
"""

import re
import sys

READING = re.compile(r'"([^"]*)" ([^"]*)')


def cohort(line):
    word, _, rest = line.partition(" ")
    if "$" in word:
        mark = word[1:] if word.startswith("$") else word
        return f'"<{mark}>"\n\t"{mark}" PU\n'
    out = [f'"<{word}>"\n']
    for base, tags in READING.findall(rest):
        tags = tags.split(" ")
        plain = [t for t in tags if t and not t.startswith("@")]
        if plain:
            tags.remove(plain[-1])
            tags.insert(0, plain[-1])
        out.append(f'\t"{base}" {" ".join(t for t in tags if t)}\n')
    return "".join(out)


def main():
    out = sys.stdout
    for line in sys.stdin:
        text = line.rstrip("\n")
        if not text.strip() or text.startswith("# "):
            out.write(line)
        else:
            out.write(cohort(text))


if __name__ == "__main__":
    main()
