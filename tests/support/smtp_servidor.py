#!/usr/bin/env python3
"""Loopback SMTP server of the tests.

Listens on 127.0.0.1 (port chosen by the system, printed on the first line of stdout), keeps each
accepted message in the output folder as msg-N.json (envelope, headers, body, attachment files
decoded beside it). Options: --tls nenhum|implicito|starttls, --cert/--key, --usuario/--senha
(login required), --recusa ADDRESS (refused at RCPT, repeatable).

With "certificados FOLDER" it writes a test CA and two server certificates signed by it instead:
servidor.pem/.key for localhost and 127.0.0.1, outro.pem/.key for another host name.
"""
import argparse
import asyncio
import datetime
import email
import json
import os
import ssl
import subprocess
import sys
from email import policy
from email.utils import parsedate_to_datetime

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def certificados(pasta):
    os.makedirs(pasta, exist_ok=True)
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=pasta, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    curva = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *curva, "-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj", "/CN=Zeltra Teste CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for nome, alt in (("servidor", "DNS:localhost,IP:127.0.0.1"), ("outro", "DNS:outro.invalid")):
        with open(os.path.join(pasta, nome + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % alt)
        run("req", *curva, "-keyout", nome + ".key", "-out", nome + ".csr", "-subj", "/CN=" + alt.split(",")[0][4:])
        run("x509", "-req", "-in", nome + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", nome + ".pem", "-days", "3", "-extfile", nome + ".ext")


def data(bruto):
    """The Date header as a mail reader takes it: its instant in UTC and its zone in minutes,
    empty when a reader could not make a date of it."""
    cru = email.message_from_bytes(bruto)["Date"]
    try:
        d = parsedate_to_datetime(str(cru))
    except (TypeError, ValueError, IndexError, OverflowError):
        return "", None
    if d is None or d.tzinfo is None:
        return "", None
    return d.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"), int(d.utcoffset().total_seconds() // 60)


def login(session):
    dados = getattr(session, "auth_data", None)
    if isinstance(dados, LoginPassword):
        return dados.login.decode()
    return ""


class Guarda:
    def __init__(self, pasta, recusa):
        self.pasta = pasta
        self.recusa = {r.lower() for r in recusa}
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.recusa:
            return "550 5.1.1 Destinatario desconhecido: %s" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        bruto = envelope.original_content or envelope.content
        msg = email.message_from_bytes(bruto, policy=policy.default)
        corpo = msg.get_body(preferencelist=("plain", "html"))
        anexos = []
        for i, parte in enumerate(msg.iter_attachments()):
            nome = parte.get_filename() or "anexo%d" % i
            caminho = os.path.join(self.pasta, "msg-%d-%d-%s" % (self.n, i, os.path.basename(nome)))
            with open(caminho, "wb") as f:
                f.write(parte.get_payload(decode=True))
            anexos.append({"nome": nome, "tipo": parte.get_content_type(), "arquivo": caminho})
        instante, zona = data(bruto)
        dados = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login(session),
            "from": str(msg["From"] or ""),
            "to": str(msg["To"] or ""),
            "cc": str(msg["Cc"] or ""),
            "bcc": str(msg["Bcc"] or ""),
            "subject": str(msg["Subject"] or ""),
            "date": str(msg["Date"] or ""),
            "date_utc": instante,
            "date_zona": zona,
            "corpo_tipo": corpo.get_content_type() if corpo else "",
            "corpo": corpo.get_content() if corpo else "",
            "anexos": anexos,
        }
        tmp = os.path.join(self.pasta, "msg-%d.tmp" % self.n)
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(dados, f, ensure_ascii=False)
        os.replace(tmp, os.path.join(self.pasta, "msg-%d.json" % self.n))
        return "250 Mensagem aceita"


async def main(a):
    ctx = None
    if a.tls != "nenhum":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)
    guarda = Guarda(a.saida, a.recusa)

    def autentica(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.usuario \
                and auth_data.password.decode() == a.senha:
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)

    def fabrica():
        kw = dict(hostname="localhost", auth_require_tls=False)
        if a.usuario:
            kw.update(authenticator=autentica, auth_required=True)
        if a.tls == "starttls":
            kw.update(tls_context=ctx, require_starttls=True)
        return SMTP(guarda, **kw)

    loop = asyncio.get_running_loop()
    srv = await loop.create_server(fabrica, "127.0.0.1", 0, ssl=ctx if a.tls == "implicito" else None)
    print(srv.sockets[0].getsockname()[1], flush=True)
    await srv.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "certificados":
        certificados(sys.argv[2])
        sys.exit(0)
    p = argparse.ArgumentParser()
    p.add_argument("--saida", required=True)
    p.add_argument("--tls", default="nenhum", choices=["nenhum", "implicito", "starttls"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--usuario", default="")
    p.add_argument("--senha", default="")
    p.add_argument("--recusa", action="append", default=[])
    asyncio.run(main(p.parse_args()))
