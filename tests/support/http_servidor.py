#!/usr/bin/env python3
"""Loopback HTTP/HTTPS server of the tests.

Listens on 127.0.0.1 (port chosen by the system, printed on the first line of stdout) and answers
each request from a script of routes (JSON file, --rotas): a list of objects with "metodo" and
"caminho" (path without the query) to match, and "status", "tipo" (Content-Type), "arquivo"
(reply body file) or "corpo" (reply body text, written as UTF-8), "espera" (seconds to wait
before answering), "cookie" (Set-Cookie value), "exige_cookie" (a Cookie header that must come,
else 403), "usuario"/"senha" (basic authentication required, else 401). Each request is kept in the
output folder as req-N.json (method, path, query, headers, body as latin-1 text).
With --tls the server speaks HTTPS with --cert/--key. Certificates: tests/support/smtp_servidor.py.
"""
import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def responde(self, metodo):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho) if tamanho else b""
        partes = urlsplit(self.path)
        srv = self.server
        with srv.trava:
            srv.n += 1
            n = srv.n
        pedido = {"metodo": metodo, "caminho": partes.path, "consulta": partes.query,
                  "cabecalhos": {k.lower(): v for k, v in self.headers.items()}, "corpo": corpo.decode("latin-1")}
        tmp = os.path.join(srv.saida, "req-%d.tmp" % n)
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(pedido, f, ensure_ascii=False)
        os.replace(tmp, os.path.join(srv.saida, "req-%d.json" % n))

        rota = next((r for r in srv.rotas if r.get("metodo", metodo) == metodo and r["caminho"] == partes.path), None)
        if rota is None:
            return self.envia(404, "text/plain", b"nao encontrado")
        if rota.get("espera"):
            time.sleep(float(rota["espera"]))
        if rota.get("usuario") is not None:
            esperado = "Basic " + base64.b64encode(("%s:%s" % (rota["usuario"], rota["senha"])).encode("utf-8")).decode()
            if self.headers.get("Authorization") != esperado:
                return self.envia(401, "text/plain", b"nao autorizado", {"WWW-Authenticate": 'Basic realm="teste"'})
        if rota.get("exige_cookie") and rota["exige_cookie"] not in (self.headers.get("Cookie") or ""):
            return self.envia(403, "text/plain", b"sessao invalida")
        if "arquivo" in rota:
            with open(rota["arquivo"], "rb") as f:
                dados = f.read()
        else:
            dados = rota.get("corpo", "").encode("utf-8")
        extra = {"Set-Cookie": rota["cookie"]} if rota.get("cookie") else {}
        self.envia(int(rota.get("status", 200)), rota.get("tipo", "text/plain"), dados, extra)

    def envia(self, status, tipo, dados, extra=None):
        self.send_response(status)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(dados)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(dados)

    def do_GET(self):
        self.responde("GET")

    def do_POST(self):
        self.responde("POST")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--saida", required=True)
    p.add_argument("--rotas", required=True)
    p.add_argument("--tls", action="store_true")
    p.add_argument("--cert")
    p.add_argument("--key")
    a = p.parse_args()
    srv = ThreadingHTTPServer(("127.0.0.1", 0), Tratador)
    srv.daemon_threads = True
    srv.saida = a.saida
    srv.trava = threading.Lock()
    srv.n = 0
    with open(a.rotas, encoding="utf-8") as f:
        srv.rotas = json.load(f)
    if a.tls:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)
        srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
    print(srv.server_address[1], flush=True)
    srv.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
