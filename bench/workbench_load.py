#!/usr/bin/python3
"""A short load run of synthor-workbench on loopback: CLIENTS clients send parse requests for
SECONDS seconds (at most MAX requests each), then the requests per second, the latency p50/p99,
the server's peak memory and its processor time per request are printed. Any failed request fails the run.

    bench/workbench_load.py [--program build/synthor-workbench] [--clients 4] [--seconds 20]
"""
import argparse
import http.client
import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
EXAMPLES = ROOT / "examples"


def peak_memory_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def processor_seconds(pid):
    """The user and system time the process has taken so far."""
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def client(host, port, body, deadline, most, latencies, failures):
    connection = http.client.HTTPConnection(host, port, timeout=30)
    for _ in range(most):
        if time.monotonic() >= deadline:
            break
        started = time.monotonic()
        try:
            connection.request("POST", "/api/parse", body=body,
                               headers={"Content-Type": "application/json"})
            response = connection.getresponse()
            response.read()
            ok = response.status == 200
        except (OSError, http.client.HTTPException):
            connection.close()
            ok = False
        if ok:
            latencies.append(time.monotonic() - started)
        else:
            failures.append(1)
    connection.close()


def main():
    options = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    options.add_argument("--program", default=str(ROOT / "build" / "synthor-workbench"))
    options.add_argument("--clients", type=int, default=4)
    options.add_argument("--seconds", type=float, default=20)
    options.add_argument("--max-requests", type=int, default=50000, help="per client")
    args = options.parse_args()

    grammar = EXAMPLES / "english.grammar"
    sentences = [(EXAMPLES / f).read_text() for f in ("dog.txt", "partial.txt", "ambiguous.txt")]
    # Bytes, so that http.client sends the body with the headers in one packet.
    body = json.dumps({"grammar": grammar.read_text(), "sentences": sentences}).encode()
    server = subprocess.Popen([args.program, str(grammar)], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().split("http://")[1].split("/")[0]
    host, port = url.rsplit(":", 1)
    latencies, failures = [], []
    deadline = time.monotonic() + args.seconds
    started = time.monotonic()
    threads = [threading.Thread(target=client, args=(host, int(port), body, deadline,
                                                     args.max_requests, latencies, failures))
               for _ in range(args.clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.monotonic() - started
    peak = peak_memory_kib(server.pid)
    processor = processor_seconds(server.pid)
    server.send_signal(signal.SIGINT)
    server.wait(timeout=20)

    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] if latencies else 0
    print(f"clients {args.clients}, {elapsed:.1f} s, {len(sentences)} sentences a request")
    print(f"requests {len(latencies)}, failed {len(failures)}")
    print(f"requests/s {len(latencies) / elapsed:.0f}")
    print(f"latency p50 {statistics.median(latencies) * 1000:.2f} ms, p99 {p99 * 1000:.2f} ms")
    print(f"server peak memory {peak / 1024:.1f} MiB")
    if latencies:
        print(f"server processor time {processor:.2f} s, "
              f"{processor / len(latencies) * 1000:.3f} ms a request")
    return 1 if failures or not latencies else 0


if __name__ == "__main__":
    sys.exit(main())
