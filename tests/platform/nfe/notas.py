#!/usr/bin/env python3
"""Writes the NF-e files of the tests (notas/) from the published layout: 4.00 (checked by
xmllint against esquemas/ in the tests), 3.10 and 2.00. Run again after changing a case:
    python3 tests/platform/nfe/notas.py"""
import os

AQUI = os.path.dirname(os.path.abspath(__file__))
NS = 'xmlns="http://www.portalfiscal.inf.br/nfe"'
CHAVE = "35241112345678000195550010000012341000012348"
ASSINATURA = """<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo><CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/><SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/><Reference URI="#NFe{chave}"><Transforms><Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/><Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms><DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><DigestValue>c2VtLWFzc2luYXR1cmEtcmVhbA==</DigestValue></Reference></SignedInfo><SignatureValue>c2VtLWFzc2luYXR1cmEtcmVhbA==</SignatureValue><KeyInfo><X509Data><X509Certificate>c2VtLWNlcnRpZmljYWRv</X509Certificate></X509Data></KeyInfo></Signature>"""


def icms(g):
    k = g["tipo"]
    if k == "00":
        return f"<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>{g['vBC']}</vBC><pICMS>{g['p']}</pICMS><vICMS>{g['v']}</vICMS></ICMS00>"
    if k == "10":
        return (f"<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>{g['vBC']}</vBC><pICMS>{g['p']}</pICMS><vICMS>{g['v']}</vICMS>"
                f"<modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>{g['vBCST']}</vBCST><pICMSST>{g['pST']}</pICMSST><vICMSST>{g['vST']}</vICMSST></ICMS10>")
    if k == "SN101":
        return "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN><vCredICMSSN>0.25</vCredICMSSN></ICMSSN101>"
    if k == "SN102":
        return "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"
    raise ValueError(k)


def ipi(g):
    if g is None:
        return ""
    if g["tipo"] == "NT":
        return f"<IPI><cEnq>999</cEnq><IPINT><CST>{g['cst']}</CST></IPINT></IPI>"
    return f"<IPI><cEnq>999</cEnq><IPITrib><CST>{g['cst']}</CST><vBC>{g['vBC']}</vBC><pIPI>{g['p']}</pIPI><vIPI>{g['v']}</vIPI></IPITrib></IPI>"


def contrib(nome, g):
    if g["tipo"] == "NT":
        return f"<{nome}><{nome}NT><CST>{g['cst']}</CST></{nome}NT></{nome}>"
    return (f"<{nome}><{nome}Aliq><CST>{g['cst']}</CST><vBC>{g['vBC']}</vBC><p{nome}>{g['p']}</p{nome}>"
            f"<v{nome}>{g['v']}</v{nome}></{nome}Aliq></{nome}>")


def det(n, it, versao):
    extras = "".join(f"<{k}>{it[k]}</{k}>" for k in ("vFrete", "vSeg", "vDesc", "vOutro") if k in it)
    cest = f"<CEST>{it['CEST']}</CEST>" if "CEST" in it and versao == "4.00" else ""
    ean = "SEM GTIN" if versao == "4.00" else ""
    ii = f"<II><vBC>{it['vProd']}</vBC><vDespAdu>0.00</vDespAdu><vII>{it['vII']}</vII><vIOF>0.00</vIOF></II>" if "vII" in it else ""
    return (f'<det nItem="{n}"><prod><cProd>{it["cProd"]}</cProd><cEAN>{ean}</cEAN><xProd>{it["xProd"]}</xProd>'
            f'<NCM>{it["NCM"]}</NCM>{cest}<CFOP>{it["CFOP"]}</CFOP><uCom>{it["uCom"]}</uCom><qCom>{it["qCom"]}</qCom>'
            f'<vUnCom>{it["vUnCom"]}</vUnCom><vProd>{it["vProd"]}</vProd><cEANTrib>{ean}</cEANTrib><uTrib>{it["uCom"]}</uTrib>'
            f'<qTrib>{it["qCom"]}</qTrib><vUnTrib>{it["vUnCom"]}</vUnTrib>{extras}<indTot>1</indTot></prod>'
            f'<imposto><ICMS>{icms(it["icms"])}</ICMS>{ipi(it.get("ipi"))}{ii}{contrib("PIS", it["pis"])}{contrib("COFINS", it["cofins"])}</imposto></det>')


def dest_xml(d):
    """The buyer of a sale: CNPJ, CPF or a foreign id, its address, then the layout's order."""
    doc = "".join(f"<{k}>{d[k]}</{k}>" for k in ("CNPJ", "CPF", "idEstrangeiro") if k in d)
    end = "".join(f"<{k}>{d[k]}</{k}>" for k in ("xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone")
                  if k in d)
    fim = "".join(f"<{k}>{d[k]}</{k}>" for k in ("indIEDest", "IE", "ISUF", "email") if k in d)
    return f"<dest>{doc}<xNome>{d['xNome']}</xNome><enderDest>{end}</enderDest>{fim}</dest>"


def nota(n):
    v = n.get("versao", "4.00")
    nnf = n["nNF"]
    chave = n.get("chave", CHAVE)
    if v == "2.00":
        datas = f"<dEmi>2024-11-05</dEmi><dSaiEnt>2024-11-06</dSaiEnt><hSaiEnt>08:30:00</hSaiEnt>"
    else:
        datas = f"<dhEmi>2024-11-05T23:30:00-03:00</dhEmi><dhSaiEnt>2024-11-06T08:30:00-03:00</dhSaiEnt>"
    indpag = f"<indPag>{n['indPag']}</indPag>" if v != "4.00" else ""
    ide = (f"<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA DE MERCADORIA</natOp>{indpag}<mod>55</mod><serie>1</serie>"
           f"<nNF>{nnf}</nNF>{datas}<tpNF>1</tpNF>")
    if v != "2.00":
        ide += "<idDest>1</idDest>"
    ide += "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
    if v != "2.00":
        ide += "<indFinal>0</indFinal><indPres>1</indPres>"
    ide += "<procEmi>0</procEmi><verProc>fornecedor 1.0</verProc></ide>"
    e = n["emit"]
    doc = f"<CPF>{e['CPF']}</CPF>" if "CPF" in e else f"<CNPJ>{e['CNPJ']}</CNPJ>"
    emit = (f"<emit>{doc}<xNome>{e['xNome']}</xNome><xFant>{e['xFant']}</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
            f"<nro>120</nro><xCpl>GALPAO 2</xCpl><xBairro>ITAQUERA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            f"<CEP>{e['CEP']}</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1122334455</fone></enderEmit>"
            f"<IE>{e['IE']}</IE><IM>12345</IM><CNAE>4649401</CNAE><CRT>{e['CRT']}</CRT></emit>")
    dest = dest_xml(n["dest"]) if "dest" in n else ("<dest><CNPJ>98765432000198</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<enderDest><xLgr>AV BRASIL</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
            "<UF>SP</UF><CEP>01000000</CEP></enderDest><indIEDest>1</indIEDest><IE>111222333444</IE></dest>")
    dets = "".join(det(i + 1, it, v) for i, it in enumerate(n["itens"]))
    t = n["tot"]
    if v == "4.00":
        tot = (f"<total><ICMSTot><vBC>{t['vBC']}</vBC><vICMS>{t['vICMS']}</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
               f"<vBCST>{t['vBCST']}</vBCST><vST>{t['vST']}</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
               f"<vProd>{t['vProd']}</vProd><vFrete>{t['vFrete']}</vFrete><vSeg>{t['vSeg']}</vSeg><vDesc>{t['vDesc']}</vDesc>"
               f"<vII>{t['vII']}</vII><vIPI>{t['vIPI']}</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>{t['vPIS']}</vPIS>"
               f"<vCOFINS>{t['vCOFINS']}</vCOFINS><vOutro>{t['vOutro']}</vOutro><vNF>{t['vNF']}</vNF></ICMSTot></total>")
    else:
        tot = (f"<total><ICMSTot><vBC>{t['vBC']}</vBC><vICMS>{t['vICMS']}</vICMS>" + ("<vICMSDeson>0.00</vICMSDeson>" if v == "3.10" else "")
               + f"<vBCST>{t['vBCST']}</vBCST><vST>{t['vST']}</vST><vProd>{t['vProd']}</vProd><vFrete>{t['vFrete']}</vFrete>"
               f"<vSeg>{t['vSeg']}</vSeg><vDesc>{t['vDesc']}</vDesc><vII>{t['vII']}</vII><vIPI>{t['vIPI']}</vIPI><vPIS>{t['vPIS']}</vPIS>"
               f"<vCOFINS>{t['vCOFINS']}</vCOFINS><vOutro>{t['vOutro']}</vOutro><vNF>{t['vNF']}</vNF></ICMSTot></total>")
    tr = n["transp"]
    transporta = ""
    if "doc" in tr:
        tag = "CPF" if len(tr["doc"]) == 11 else "CNPJ"
        transporta = (f"<transporta><{tag}>{tr['doc']}</{tag}><xNome>TRANSPORTES RAPIDOS</xNome><xEnder>RUA B, 2</xEnder>"
                      f"<xMun>SAO PAULO</xMun><UF>SP</UF></transporta>")
    transp = f"<transp><modFrete>{tr['modFrete']}</modFrete>{transporta}</transp>"
    cobr = ""
    if n.get("dups"):
        cobr = "<cobr>" + "".join(f"<dup><nDup>{d[0]}</nDup><dVenc>{d[1]}</dVenc><vDup>{d[2]}</vDup></dup>" for d in n["dups"]) + "</cobr>"
    pag = ""
    if v == "4.00":
        pag = f"<pag><detPag><indPag>{n['indPag']}</indPag><tPag>{'15' if n.get('dups') else '01'}</tPag><vPag>{t['vNF']}</vPag></detPag></pag>"
    inf = (f'<infNFe versao="{v}" Id="NFe{chave}">{ide}{emit}{dest}{dets}{tot}{transp}{cobr}{pag}'
           f'<infAdic><infCpl>PEDIDO 778</infCpl></infAdic></infNFe>')
    return f"<NFe {NS}>{inf}{ASSINATURA.format(chave=chave)}</NFe>"


def protocolo(v, chave=CHAVE):
    return (f'<protNFe versao="{v}"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>{chave}</chNFe>'
            f'<dhRecbto>2024-11-05T23:31:02-03:00</dhRecbto><nProt>135240000012345</nProt><digVal>c2VtLWFzc2luYXR1cmEtcmVhbA==</digVal>'
            f'<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>')


def proc(n):
    v = n.get("versao", "4.00")
    return f'<?xml version="1.0" encoding="UTF-8"?><nfeProc {NS} versao="{v}">{nota(n)}{protocolo(v, n.get("chave", CHAVE))}</nfeProc>'


def sem_protocolo(n):
    return f'<?xml version="1.0" encoding="UTF-8"?>{nota(n)}'


def lote(ns):
    return (f'<?xml version="1.0" encoding="UTF-8"?><enviNFe {NS} versao="4.00"><idLote>000000000000001</idLote><indSinc>0</indSinc>'
            + "".join(nota(n) for n in ns) + "</enviNFe>")


EMIT = {"CNPJ": "12345678000195", "xNome": "DISTRIBUIDORA AÇÚCAR &amp; CIA LTDA", "xFant": "AÇÚCAR", "IE": "110042490114",
        "CEP": "08090100", "CRT": "3"}
EMIT_CPF = {"CPF": "12345678909", "xNome": "JOSE DA SILVA", "xFant": "ZE FERRAGENS", "IE": "ISENTO", "CEP": "08090100", "CRT": "1"}
PIS_A = {"tipo": "A", "cst": "01", "vBC": "1234.56", "p": "1.6500", "v": "20.37"}
COF_A = {"tipo": "A", "cst": "01", "vBC": "1234.56", "p": "7.6000", "v": "93.83"}
NT = {"tipo": "NT", "cst": "07"}

ITENS = [
    {"cProd": "A-100", "xProd": "PARAFUSO SEXTAVADO 1/4", "NCM": "73181500", "CEST": "1000100", "CFOP": "5102", "uCom": "CAIXA",
     "qCom": "2.5000", "vUnCom": "493.8240000000", "vProd": "1234.56", "vFrete": "10.00", "vSeg": "1.50", "vDesc": "4.00",
     "vOutro": "2.25", "icms": {"tipo": "00", "vBC": "1234.56", "p": "18.0000", "v": "222.22"},
     "ipi": {"tipo": "T", "cst": "50", "vBC": "1234.56", "p": "5.0000", "v": "61.73"}, "pis": PIS_A, "cofins": COF_A},
    {"cProd": "B-200", "xProd": "PORCA 1/4", "NCM": "73181600", "CFOP": "5405", "uCom": "UN", "qCom": "100", "vUnCom": "0.1234567891",
     "vProd": "12.35", "icms": {"tipo": "10", "vBC": "12.35", "p": "18.00", "v": "2.22", "vBCST": "17.29", "pST": "18.00", "vST": "0.89"},
     "ipi": {"tipo": "NT", "cst": "53"}, "pis": NT, "cofins": NT},
    {"cProd": "C-300", "xProd": "ARRUELA LISA", "NCM": "73182200", "CFOP": "6102", "uCom": "PC", "qCom": "3", "vUnCom": "1.00",
     "vProd": "3.00", "vII": "0.30", "icms": {"tipo": "00", "vBC": "3.00", "p": "12.00", "v": "0.36"},
     "ipi": {"tipo": "T", "cst": "50", "vBC": "0.00", "p": "10.0000", "v": "0.30"}, "pis": PIS_A, "cofins": COF_A},
]
TOT = {"vBC": "1249.91", "vICMS": "224.80", "vBCST": "1234.56", "vST": "0.89", "vProd": "1249.91", "vFrete": "10.00", "vSeg": "1.50",
       "vDesc": "4.00", "vII": "0.30", "vIPI": "61.73", "vPIS": "40000.00", "vCOFINS": "187.66", "vOutro": "2.25", "vNF": "1322.58"}

COMPLETA = {"nNF": "1234", "indPag": "1", "emit": EMIT, "itens": ITENS, "tot": TOT,
            "transp": {"modFrete": "0", "doc": "11222333000181"},
            "dups": [("001", "2024-12-05", "661.29"), ("002", "2025-01-05", "661.29")]}

SIMPLES_ITENS = [
    {"cProd": "7891", "xProd": "TORNEIRA", "NCM": "84818019", "CFOP": "5102", "uCom": "UNIDAD", "qCom": "1.0000", "vUnCom": "45.90",
     "vProd": "45.90", "icms": {"tipo": "SN101"}, "pis": NT, "cofins": NT},
    {"cProd": "7892", "xProd": "REGISTRO", "NCM": "84818019", "CFOP": "5929", "uCom": "UN", "qCom": "2", "vUnCom": "10.00",
     "vProd": "20.00", "icms": {"tipo": "SN102"}, "pis": NT, "cofins": NT},
]
SIMPLES_TOT = {"vBC": "0.00", "vICMS": "0.00", "vBCST": "0.00", "vST": "0.00", "vProd": "65.90", "vFrete": "0.00", "vSeg": "0.00",
               "vDesc": "0.00", "vII": "0.00", "vIPI": "0.00", "vPIS": "0.00", "vCOFINS": "0.00", "vOutro": "0.00", "vNF": "65.90"}
SIMPLES = {"nNF": "77", "indPag": "0", "emit": EMIT_CPF, "itens": SIMPLES_ITENS, "tot": SIMPLES_TOT,
           "transp": {"modFrete": "9", "doc": "98765432100"}, "dups": []}

# Sales issued elsewhere, read into new sales orders: a person buying with a postcode that starts
# with 0, a firm inside a free-trade zone, a foreign buyer; two lines of one product, a discount,
# a line worth nothing with a discount, exact quantities and unit prices, insurance in the total.
VENDA_ITENS = [
    {"cProd": "P1", "xProd": "CABO USB", "NCM": "85444200", "CFOP": "5102", "uCom": "UN", "qCom": "2.0000",
     "vUnCom": "50.0000000000", "vProd": "100.00", "vDesc": "10.00", "icms": {"tipo": "SN102"}, "pis": NT, "cofins": NT},
    {"cProd": "P1", "xProd": "CABO USB", "NCM": "85444200", "CFOP": "5102", "uCom": "UN", "qCom": "1.2345",
     "vUnCom": "3.1234567891", "vProd": "3.86", "icms": {"tipo": "SN102"}, "pis": NT, "cofins": NT},
    {"cProd": "ZZ-9", "xProd": "BRINDE", "NCM": "85444200", "CFOP": "5102", "uCom": "UN", "qCom": "1", "vUnCom": "0.00",
     "vProd": "0.00", "vDesc": "1.00", "icms": {"tipo": "SN102"}, "pis": NT, "cofins": NT},
]
VENDA_TOT = {"vBC": "0.00", "vICMS": "0.00", "vBCST": "0.00", "vST": "0.75", "vProd": "103.86", "vFrete": "5.00", "vSeg": "2.00",
             "vDesc": "11.00", "vII": "0.00", "vIPI": "1.50", "vPIS": "0.00", "vCOFINS": "0.00", "vOutro": "0.00", "vNF": "102.11"}
DEST_CPF = {"CPF": "12345678909", "xNome": "MARIA DA SILVA", "xLgr": "AV PAULISTA", "nro": "1000", "xCpl": "AP 12",
            "xBairro": "BELA VISTA", "cMun": "3550308", "xMun": "SAO PAULO", "UF": "SP", "CEP": "01310100", "cPais": "1058",
            "xPais": "BRASIL", "fone": "11999998888", "indIEDest": "9", "email": "maria@example.com"}
DEST_CNPJ = {"CNPJ": "11444777000161", "xNome": "LOJA MANAUS LTDA", "xLgr": "AV DJALMA BATISTA", "nro": "50",
             "xBairro": "CHAPADA", "cMun": "1302603", "xMun": "MANAUS", "UF": "AM", "CEP": "69050010", "cPais": "1058",
             "xPais": "BRASIL", "fone": "9233334444", "indIEDest": "1", "IE": "041234567", "ISUF": "123456789"}
DEST_EXT = {"idEstrangeiro": "AB123456", "xNome": "JOHN DOE", "xLgr": "FIFTH AVENUE", "nro": "10", "xBairro": "MANHATTAN",
            "cMun": "9999999", "xMun": "EXTERIOR", "UF": "EX", "cPais": "2496", "xPais": "ESTADOS UNIDOS", "indIEDest": "9"}
VENDA = {"nNF": "900", "indPag": "1", "emit": EMIT, "itens": VENDA_ITENS, "tot": VENDA_TOT, "dest": DEST_CPF,
         "transp": {"modFrete": "0", "doc": "11222333000181"}, "dups": [("001", "2024-12-05", "102.11")],
         "chave": "35241112345678000195550010000009001000009004"}

ARQUIVOS = {
    "venda400_cpf.xml": proc(VENDA),
    "venda400_estrangeiro.xml": sem_protocolo(dict(VENDA, nNF="901", indPag="0", dest=DEST_EXT, transp={"modFrete": "9"}, dups=[])),
    "venda310_cnpj.xml": proc(dict(VENDA, nNF="902", versao="3.10", indPag="0", dest=DEST_CNPJ)),
    "venda200.xml": proc(dict(VENDA, nNF="903", versao="2.00", indPag="2", dest=DEST_CPF)),
    "nfe400_protocolo.xml": proc(COMPLETA),
    "nfe400_sem_protocolo.xml": sem_protocolo(COMPLETA),
    "nfe400_simples_cpf.xml": sem_protocolo(SIMPLES),
    "nfe400_frete3.xml": proc(dict(SIMPLES, nNF="78", transp={"modFrete": "3"}, emit=dict(EMIT, CEP="01310000"),
                                   chave="35241112345678000195550010000000781000000788")),
    "nfe400_lote.xml": lote([dict(SIMPLES, nNF="501", transp={"modFrete": "1"}, chave="35241100012345678909550010000005011000005018"),
                             dict(COMPLETA, nNF="502", chave="35241112345678000195550010000005021000005020")]),
    "nfe310.xml": proc(dict(COMPLETA, versao="3.10", indPag="1")),
    "nfe200.xml": proc(dict(COMPLETA, versao="2.00", indPag="2")),
}

_boa = ARQUIVOS["nfe400_protocolo.xml"]
_risos = "".join(f'<!ENTITY r{i} "&r{i - 1};&r{i - 1};&r{i - 1};&r{i - 1};&r{i - 1};&r{i - 1};&r{i - 1};&r{i - 1};">' for i in range(1, 10))
# Files that must be refused with a message, writing nothing.
HOSTIS = {
    "entidade_externa.xml": '<?xml version="1.0"?><!DOCTYPE NFe [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
                            + _boa[_boa.index("<nfeProc"):].replace("<xNome>DISTRIBUIDORA", "<xNome>&x;DISTRIBUIDORA", 1),
    "entidades_aninhadas.xml": f'<?xml version="1.0"?><!DOCTYPE nfeProc [<!ENTITY r0 "ha">{_risos}]>'
                               + _boa[_boa.index("<nfeProc"):].replace("<xNome>DISTRIBUIDORA", "<xNome>&r9;DISTRIBUIDORA", 1),
    "truncada.xml": _boa[: len(_boa) * 2 // 3],
    "outro_xml.xml": '<?xml version="1.0" encoding="UTF-8"?><OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID></STMTTRNRS></BANKMSGSRSV1></OFX>',
    "qcom_virgula.xml": _boa.replace("<qCom>2.5000</qCom>", "<qCom>1,5</qCom>", 1),
}

if __name__ == "__main__":
    for sub, arquivos in (("notas", ARQUIVOS), ("hostis", HOSTIS)):
        pasta = os.path.join(AQUI, sub)
        os.makedirs(pasta, exist_ok=True)
        for nome, texto in arquivos.items():
            with open(os.path.join(pasta, nome), "w", encoding="utf-8") as f:
                f.write(texto + "\n")
