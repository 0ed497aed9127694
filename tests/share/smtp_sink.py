#!/usr/bin/env python3
"""SMTP sink for the share tests: takes every mail on 127.0.0.1 (a free port, printed on the
first line of its output) and writes a summary of each into the folder given, as N.txt:
"key: value" lines, the body and each attachment's bytes in hexadecimal."""
import asyncio
import email
import email.policy
import os
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        lines = [
            "envelope-from: " + envelope.mail_from,
            "envelope-to: " + " ".join(envelope.rcpt_tos),
            "from: " + str(message.get("From", "")),
            "to: " + str(message.get("To", "")),
            "reply-to: " + str(message.get("Reply-To", "")),
            "subject: " + str(message.get("Subject", "")),
        ]
        body = message.get_body(preferencelist=("plain",))
        if body is not None:
            lines.append("body: " + body.get_content().encode("utf-8").hex())
        for part in message.iter_attachments():
            lines.append("attachment: " + part.get_filename() + " " + part.get_content().hex())

        self.count += 1
        path = os.path.join(self.folder, "%d.txt" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        os.rename(path + ".part", path)
        return "250 OK"


async def main(folder):
    loop = asyncio.get_running_loop()
    handler = Handler(folder)
    server = await loop.create_server(lambda: SMTP(handler), host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
