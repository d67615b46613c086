"""The server's defences against clients that send too much, too slowly or too often: each limit
over HTTP on 127.0.0.1, with few requests and short waits."""
import concurrent.futures
import json
import pathlib
import socket
import time

import pytest

from conftest import example, start_workbench, workbench_program

GRAMMAR = example("english.grammar")


def raw_request(server, lines, body=b""):
    """Sends a request of the given header lines as they are (repeats included); answers the
    status and the parsed JSON body."""
    head = "\r\n".join(lines + [f"Content-Length: {len(body)}", "Connection: close", "", ""])
    with socket.create_connection((server.host, server.port), timeout=20) as connection:
        connection.sendall(head.encode() + body)
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    status = int(answer.split(b" ", 2)[1])
    return status, json.loads(answer.split(b"\r\n\r\n", 1)[1] or b"{}")


@pytest.mark.parametrize("extra, status", [
    ([f"X-Small-{i}: {i}" for i in range(20)], 200),
    ([f"X-Many-{i}: {i}" for i in range(120)], 431),
    ([f"X-Long-{i}: {'v' * 1000}" for i in range(40)], 431),  # 40 KB in lines under 8 KB
    (["Transfer-Encoding: chunked"], 411),  # a body the gate could not measure
])
def test_the_header_block_is_capped_in_lines_and_bytes(workbench, extra, status):
    host = f"Host: 127.0.0.1:{workbench.port}"
    got, answer = raw_request(workbench, ["GET /api/session HTTP/1.1", host] + extra)
    assert got == status
    if status == 431:
        assert "header block" in answer["error"]
    assert workbench.request("GET", "/api/session")[0] == 200


@pytest.mark.parametrize("repeated", [
    ["Origin: http://127.0.0.1:{port}", "Origin: http://evil.example"],
    ["Origin: http://evil.example", "Origin: http://127.0.0.1:{port}"],
    ["Host: evil.example"],  # a second Host after the server's own
])
def test_every_origin_and_host_header_is_checked(workbench, repeated):
    lines = ["POST /api/save HTTP/1.1", f"Host: 127.0.0.1:{workbench.port}",
             "Content-Type: application/json"]
    lines += [line.format(port=workbench.port) for line in repeated]
    status, answer = raw_request(workbench, lines, json.dumps({"grammar": "x"}).encode())
    assert status == 403 and "Origin" in answer["error"]
    assert workbench.grammar_file.read_text() == GRAMMAR


def test_a_slow_compile_is_answered_in_time_and_kept_for_later(tmp_path):
    # 8,000 rules take the grammar reader far longer than 1 ms.
    grammar = "".join(f"X:np{i} = >N:ART X:N{i} ;\n" for i in range(8000))
    server = start_workbench(tmp_path, "--max-compile-time=0.001", "--max-parses=1",
                             corpus=False)
    try:
        started = time.monotonic()
        status, answer = server.post("/api/compile", {"grammar": grammar})
        assert status == 503 and "longer than 0.001 s" in answer["error"]
        assert time.monotonic() - started < 2
        assert server.request("GET", "/api/session")[0] == 200  # the server goes on meanwhile
        # The compile went on in its slot to the end; its grammar is kept.
        deadline = time.monotonic() + 20
        while (status := server.post("/api/compile", {"grammar": grammar})[0]) != 200:
            assert time.monotonic() < deadline
            time.sleep(0.05)
    finally:
        assert server.stop()[0] == 0


def resident_mib(pid, field="VmRSS"):
    """The process's resident size now (VmRSS), or the most it ever had (VmHWM)."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
    raise AssertionError("no " + field)


def test_memory_of_parses_is_given_back_between_requests(tmp_path):
    if b"__asan_init" in pathlib.Path(workbench_program()).read_bytes():
        pytest.skip("the address sanitizer's allocator keeps freed memory in quarantine")
    # Each parse of the exploding sentence runs out of its 32 MiB; 8 requests at a time, on
    # every request thread, 3 rounds. Kept, the memory stays with each thread: about 490 MiB
    # here, against 60 to 90 MiB given back. The peak stays near the two parses' 64 MiB (about
    # 76 MiB; 171 MiB when each thread had an arena of its own and a parse could run past its
    # budget while it built constituents).
    grammar = "X:x = X:x? X:x X:x? ;\n"
    sentence = "".join(f'w{i} "w" N @X\n' for i in range(60))
    server = start_workbench(tmp_path, "--max-memory=32M", "--max-parses=2", corpus=False)
    try:
        def parse(_):
            return server.post("/api/parse", {"grammar": grammar, "sentences": [sentence],
                                              "pictures": False})[1]["results"][0]["status"]

        for _ in range(3):
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                assert set(pool.map(parse, range(8))) == {"abandoned"}
        assert resident_mib(server.process.pid) < 160
        assert resident_mib(server.process.pid, "VmHWM") < 2 * 32 * 1.25 + 16
    finally:
        assert server.stop()[0] == 0


def trickle(server, seconds, every=0.5):
    """A client that sends the start of a request a byte at a time and never its end."""
    connection = socket.create_connection((server.host, server.port), timeout=20)
    for byte in b"GET /api/session HTTP/1.1\r\nHost: 127.0.0.1\r\n"[:int(seconds / every)]:
        connection.sendall(bytes([byte]))
        time.sleep(every)
    return connection


def test_slow_clients_hold_no_thread_that_others_need(tmp_path):
    # Twelve connections trickle for 3 s, more than the 8 request threads of the server.
    server = start_workbench(tmp_path, "--max-connections=20")
    try:
        with concurrent.futures.ThreadPoolExecutor(12) as pool:
            slow = [pool.submit(trickle, server, 3) for _ in range(12)]
            time.sleep(0.5)
            for _ in range(3):
                started = time.monotonic()
                assert server.request("GET", "/api/session")[0] == 200
                assert time.monotonic() - started < 1
            for connection in slow:
                connection.result().close()
    finally:
        assert server.stop()[0] == 0


def test_a_request_that_takes_too_long_to_arrive_is_cut(tmp_path):
    server = start_workbench(tmp_path, "--max-request-time=0.5")
    try:
        started = time.monotonic()
        connection = socket.create_connection((server.host, server.port), timeout=20)
        answer = b""
        try:
            for byte in b"POST /api/parse HTTP/1.1\r\nHost: 127.0.0.1\r\n":
                connection.sendall(bytes([byte]))
                time.sleep(0.1)
        except OSError:
            pass  # closed by the server
        while chunk := connection.recv(4096):
            answer += chunk
        assert answer.startswith(b"HTTP/1.1 408") and b"took too long" in answer
        assert time.monotonic() - started < 3
    finally:
        assert server.stop()[0] == 0


def test_connections_from_one_client_are_capped(tmp_path):
    server = start_workbench(tmp_path, "--max-connections=4")
    try:
        held = [socket.create_connection((server.host, server.port), timeout=20)
                for _ in range(4)]
        time.sleep(0.2)
        status, answer, _ = server.request("GET", "/api/session")
        assert status == 503 and "too many connections" in answer["error"]
        held.pop().close()
        time.sleep(0.2)
        assert server.request("GET", "/api/session")[0] == 200
        for connection in held:
            connection.close()
    finally:
        assert server.stop()[0] == 0


def test_a_header_block_without_end_is_refused_early(workbench):
    # 50 MB of header lines: refused once 32 KiB have come, without reading the rest.
    connection = socket.create_connection((workbench.host, workbench.port), timeout=20)
    connection.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
    sent, answer = 0, b""
    line = b"X-Filler: " + b"x" * 1000 + b"\r\n"
    try:
        while sent < 50_000_000:
            connection.sendall(line * 64)
            sent += len(line) * 64
    except OSError:
        pass
    try:
        while chunk := connection.recv(4096):
            answer += chunk
    except ConnectionResetError:
        pass  # the unread rest of the block made the close a reset, which may beat the answer
    assert answer.startswith(b"HTTP/1.1 431") or not answer
    assert sent < 10_000_000
    assert resident_mib(workbench.process.pid) < 100
