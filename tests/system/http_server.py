"""A local HTTP server for the download tests.

Listens on 127.0.0.1 at a free port and prints "READY <port>" once it
accepts connections.

  /bytes/N        N bytes of a fixed pattern (byte i is i % 251)
  /text           a short UTF-8 text
  /redirect/N     302 to /bytes/N
  /loop           302 to itself
  /truncated/N    announces N bytes, sends half of them, closes the connection
  anything else   404 with a short body
"""
import http.server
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

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if parts[0] == "bytes" and len(parts) == 2:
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


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("READY %d" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    sys.exit(0)
