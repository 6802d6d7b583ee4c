#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the e-mail tests (aiosmtpd).

Prints "READY <port>" once it listens, then serves until killed. Every message
it accepts is written into --outdir as <n>.eml (the bytes received) and
<n>.json (the envelope and the message parsed back with the email package).
Every message it stalls leaves <n>.held there once it is wholly received, so
that a test acts when the server holds it rather than after a guessed time.

Modes: plain, starttls (STARTTLS offered and required), tls (implicit TLS).
"""
import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from parse_message import parse_message  # noqa: E402


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0
        self.connections = 0
        self.stalls_left = args.stall_first
        self.held = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.args.refuse_rcpt:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.drop:
            server.transport.close()
            return "421 closing"
        if self.stalls_left > 0:
            self.stalls_left -= 1
            self.held += 1
            open(os.path.join(self.args.outdir, "%03d.held" % self.held), "w").close()
            await asyncio.sleep(3600)
        if self.args.refuse_data:
            return "554 5.6.0 Message refused"
        self.count += 1
        base = os.path.join(self.args.outdir, "%03d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        parsed = parse_message(envelope.original_content)
        parsed["mail_from"] = envelope.mail_from
        parsed["rcpt_tos"] = envelope.rcpt_tos
        parsed["auth"] = bool(getattr(session, "auth_data", None) or getattr(session, "authenticated", False))
        parsed["tls"] = self.args.mode == "tls" or session.ssl is not None
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(parsed, f, ensure_ascii=False)
        os.rename(base + ".eml.part", base + ".eml")
        os.rename(base + ".json.part", base + ".json")
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth", help="user:password; AUTH is then required")
    p.add_argument("--refuse-rcpt", action="append", default=[])
    p.add_argument("--refuse-data", action="store_true")
    p.add_argument("--stall-first", type=int, default=0, help="stall DATA of the first N messages")
    p.add_argument("--drop", action="store_true", help="drop the connection at DATA")
    p.add_argument("--outdir", required=True)
    args = p.parse_args()
    args.refuse_rcpt = [a.lower() for a in args.refuse_rcpt]

    ctx = None
    if args.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        ctx.load_cert_chain(args.cert, args.key)

    handler = Handler(args)
    kwargs = {"hostname": "merovant.test"}
    if args.auth:
        user, password = args.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                  and auth_data.password.decode() == password)
            return AuthResult(success=ok, handled=False)

        # With implicit TLS the whole session is encrypted, which aiosmtpd
        # does not see by itself.
        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=args.mode != "tls")
    if args.mode == "starttls":
        kwargs.update(tls_context=ctx, require_starttls=True)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, loop=loop, **kwargs)

    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0, ssl=ctx if args.mode == "tls" else None))
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
