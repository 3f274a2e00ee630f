"""A local SMTP server for the mail tests, built on aiosmtpd.

Listens on 127.0.0.1 at a free port and prints "READY <port>" once it
accepts connections. Every mail it accepts is written to the output folder as
mail-N.eml (the bytes received) and mail-N.json (envelope, headers, body and
attachments as Python's e-mail parser reads them).

  --starttls CERT KEY   offer STARTTLS and require it before MAIL
  --smtps CERT KEY      TLS from the first byte
  --auth USER:PASSWORD  require authentication with these credentials
  --auth-plain-ok       allow authentication without TLS
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "authenticated": bool(session.authenticated),
            "headers": [[k, str(v)] for k, v in msg.items()],
            "body": body.get_content() if body is not None else None,
            "attachments": [
                {
                    "filename": part.get_filename(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
                }
                for part in msg.iter_attachments()
            ],
            "defects": [str(d) for d in msg.defects],
        }
        base = os.path.join(self.folder, "mail-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


def context(cert, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx


async def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--starttls", nargs=2)
    p.add_argument("--smtps", nargs=2)
    p.add_argument("--auth")
    p.add_argument("--auth-plain-ok", action="store_true")
    a = p.parse_args()

    handler = Saver(a.out)
    user, _, password = (a.auth or "").partition(":")

    def authenticator(server, session, envelope, mechanism, data):
        ok = isinstance(data, LoginPassword) and data.login.decode() == user and data.password.decode() == password
        return AuthResult(success=ok, handled=False)

    def factory():
        return SMTP(
            handler,
            hostname="mailtest.local",
            tls_context=context(*a.starttls) if a.starttls else None,
            require_starttls=bool(a.starttls),
            authenticator=authenticator if a.auth else None,
            auth_required=bool(a.auth),
            auth_require_tls=not a.auth_plain_ok,
        )

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0, ssl=context(*a.smtps) if a.smtps else None)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
