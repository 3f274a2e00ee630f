"""A local HTTP server for the download tests.

Listens on 127.0.0.1 at a free port and prints "READY <port>" once it
accepts connections.

  /bytes/N        N bytes of a fixed pattern (byte i is i % 251)
  /text           a short UTF-8 text
  /redirect/N     302 to /bytes/N
  /loop           302 to itself
  /truncated/N    announces N bytes, sends half of them, closes the connection

With --files DIR, the files of DIR (names without folders):
  /files/NAME     the file with its Content-Length
  /xsize/NAME     the file with only an "X-File-Size" header, the connection
                  closed after the body
  /nosize/NAME    the file with neither header, closed after the body
  /short/NAME     "X-File-Size" of the whole file, only its first half sent
  /long/NAME      "X-File-Size" of half the file, the whole file sent
                  (NAME.sha256 comes as under /files on every route)
  /endless        text without a length that never ends
  /goto/PORT/...  302 to http://127.0.0.1:PORT/... (from HTTPS to plain HTTP)
  anything else   404 with a short body

With --tls CERT KEY the server speaks HTTPS with that certificate.
"""
import argparse
import http.server
import os
import ssl
import sys

TEXT = "Version 4.1.0\r\nÄnderungen: schneller\r\n".encode("utf-8")


def pattern(n):
    return bytes(i % 251 for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_file(self, name, headers, body_bytes=None):
        path = os.path.join(FILES, os.path.basename(name)) if FILES else None
        if not path or not os.path.isfile(path):
            self.send_body(404, b"not here")
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        for key, value in headers(len(body)):
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body if body_bytes is None else body[: body_bytes(len(body))])
        self.wfile.flush()
        self.close_connection = True

    def endless(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"#4.1.3 " * 1000)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass
        self.close_connection = True

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if len(parts) == 2 and parts[0] in FILE_ROUTES:
            # A checksum beside a file always comes whole with its length.
            route = "files" if parts[1].endswith(".sha256") else parts[0]
            self.send_file(parts[1], *FILE_ROUTES[route])
        elif parts[0] == "goto" and len(parts) >= 3:
            self.redirect("http://127.0.0.1:%s/%s" % (parts[1], "/".join(parts[2:])))
        elif parts[0] == "endless":
            self.endless()
        elif parts[0] == "bytes" and len(parts) == 2:
            self.send_body(200, pattern(int(parts[1])))
        elif parts[0] == "text":
            self.send_body(200, TEXT)
        elif parts[0] == "redirect" and len(parts) == 2:
            self.redirect("/bytes/" + parts[1])
        elif parts[0] == "loop":
            self.redirect("/loop")
        elif parts[0] == "truncated" and len(parts) == 2:
            n = int(parts[1])
            self.send_body(200, pattern(n // 2), length=n)
            self.wfile.flush()
            self.close_connection = True
        else:
            self.send_body(404, b"not here")


FILE_ROUTES = {
    "files": (lambda n: [("Content-Length", str(n))],),
    "xsize": (lambda n: [("X-File-Size", str(n))],),
    "nosize": (lambda n: [],),
    "short": (lambda n: [("X-File-Size", str(n))], lambda n: n // 2),
    "long": (lambda n: [("X-File-Size", str(n // 2))],),
}

parser = argparse.ArgumentParser()
parser.add_argument("--files")
parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
args = parser.parse_args()
FILES = args.files

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if args.tls:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(*args.tls)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("READY %d" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    sys.exit(0)
