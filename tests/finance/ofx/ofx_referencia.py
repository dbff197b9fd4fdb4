#!/usr/bin/env python3
"""A second OFX reader, for the tests only: it shares no code with the program's reader.

OFX 2 goes through the XML parser of the standard library; OFX 1 (SGML, leaf elements without
end tags) is first turned into XML by closing each leaf element, then parsed the same way.
Prints the statement as JSON: header values and the transactions with amounts in cents.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal, ROUND_HALF_UP
from xml.sax.saxutils import escape


def texto(dados: bytes) -> str:
    if dados.startswith(b"\xef\xbb\xbf"):
        return dados[3:].decode("utf-8")
    if dados.startswith(b"\xff\xfe") or dados.startswith(b"\xfe\xff"):
        return dados.decode("utf-16")
    cab = dados[: dados.find(b"<OFX")].upper().replace(b" ", b"")
    utf8 = b"ENCODING:UTF-8" in cab or b'ENCODING="UTF-8"' in cab
    if utf8:
        try:
            return dados.decode("utf-8")
        except UnicodeDecodeError:
            pass
    return dados.decode("cp1252", errors="strict")


def sgml_para_xml(corpo: str) -> str:
    # Each "<TAG>value" with a value is a leaf: close it unless its end tag follows.
    partes = re.split(r"(<[^>]*>)", corpo)
    saida = []
    i = 0
    while i < len(partes):
        p = partes[i]
        if p.startswith("<") and not p.startswith("</"):
            nome = p[1:-1].strip()
            valor = partes[i + 1] if i + 1 < len(partes) else ""
            seguinte = partes[i + 2] if i + 2 < len(partes) else ""
            if valor.strip() and seguinte.upper() != "</" + nome.upper() + ">":
                saida.append("<%s>%s</%s>" % (nome, escape(valor.strip()), nome))
                i += 2
                continue
            saida.append(p)
        elif p.startswith("</"):
            saida.append(p)
        else:
            saida.append(escape(p.strip()) if p.strip() else "")
        i += 1
    return "".join(saida)


def arvore(dados: bytes) -> ET.Element:
    t = texto(dados)
    inicio = t.find("<OFX>")
    corpo = t[inicio:]
    if t.lstrip().startswith("<?xml"):
        corpo = re.sub(r"<\?[^>]*\?>", "", t)
        return ET.fromstring(corpo.strip())
    return ET.fromstring(sgml_para_xml(corpo))


def centavos(v: str) -> int:
    return int((Decimal(v.replace(",", ".")) * 100).quantize(Decimal(1), rounding=ROUND_HALF_UP))


def data(v: str) -> str:
    return "%s-%s-%s" % (v[0:4], v[4:6], v[6:8])


def le(caminho: str) -> dict:
    raiz = arvore(open(caminho, "rb").read())
    achado = lambda caminho: (raiz.find(caminho).text or "").strip() if raiz.find(caminho) is not None else ""
    movs = []
    for t in raiz.iter("STMTTRN"):
        campo = lambda n: (t.findtext(n) or "").strip()
        movs.append({
            "tipo": campo("TRNTYPE"),
            "data": data(campo("DTPOSTED")),
            "valor": centavos(campo("TRNAMT")),
            "id": campo("FITID"),
            "documento": campo("CHKNUM"),
            "memo": campo("MEMO"),
        })
    saldo = achado(".//LEDGERBAL/BALAMT")
    return {
        "banco": int(achado(".//BANKACCTFROM/BANKID") or 0),
        "agencia": achado(".//BANKACCTFROM/BRANCHID"),
        "conta": achado(".//BANKACCTFROM/ACCTID"),
        "tipoConta": achado(".//BANKACCTFROM/ACCTTYPE"),
        "saldoFinal": centavos(saldo) if saldo else 0,
        "movimentos": movs,
    }


if __name__ == "__main__":
    json.dump(le(sys.argv[1]), sys.stdout, ensure_ascii=False)
