#!/usr/bin/python3
"""Parses e-mail messages back with Python's email package for the tests.

As a program: parse_message.py FILE prints the parsed message as JSON.
"""
import base64
import email
import email.policy
import json
import sys


def parse_message(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = {
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "raw_headers": raw.split(b"\r\n\r\n", 1)[0].decode("utf-8", "replace"),
        "from": str(msg["from"]) if msg["from"] is not None else None,
        "to": str(msg["to"]) if msg["to"] is not None else None,
        "cc": str(msg["cc"]) if msg["cc"] is not None else None,
        "bcc": str(msg["bcc"]) if msg["bcc"] is not None else None,
        "x_mailer": msg["x-mailer"],
        "mime_version": msg.get_all("mime-version", failobj=[]),
        "message_id": msg["message-id"],
        "date": msg["date"],
        "content_type": msg.get_content_type(),
        "defects": [type(d).__name__ for d in msg.defects],
        "header_names": [k for k, _ in msg.raw_items()],
        "body": None,
        "attachments": [],
    }
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        out["body"] = body.get_content()
        out["body_charset"] = body.get_content_charset()
        out["body_cte"] = body.get("content-transfer-encoding")
        out["defects"] += [type(d).__name__ for d in body.defects]
    for part in msg.iter_attachments():
        out["attachments"].append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True) or b"").decode("ascii"),
        })
        out["defects"] += [type(d).__name__ for d in part.defects]
    return out



if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        json.dump(parse_message(f.read()), sys.stdout, ensure_ascii=False)
