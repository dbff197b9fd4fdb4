#!/usr/bin/python3
"""Workbooks written and read by independent tools, for the reader's tests.

  planilhas.py xlsx ARQ   writes an .xlsx (openpyxl) whose active sheet is the second, data at C3
  planilhas.py xls ARQ    writes an .xls (xlwt), data at B2
  planilhas.py excel ARQ  writes an .xlsx part by part as Excel lays it out: shared strings with
                          rich-text and phonetic runs, built-in and own date formats
  planilhas.py le ARQ     prints the active sheet's used range as JSON, cell by cell, as
                          openpyxl (.xlsx) or xlrd (.xls) read it
  planilhas.py linhas ARQ.xlsx|ARQ.xls JSON   writes the rows of JSON (a list of lists) from A1
  planilhas.py longa ARQ TEXTO  writes an .xls whose A1 holds TEXTO (a long one is cut over records)
  planilhas.py xls-dano ARQ DANO  writes the .xls of `longa` with one length of it made to lie:
                          "sst" the rest of a cut string claims more than its record holds,
                          "formato" a number format's text runs past its record,
                          "dimensoes" / "dimensoes-menores" a second DIMENSIONS larger / smaller than
                          the first, "celula-fora" a cell past the last row, "linha-fora" a row whose
                          cells run past the last column
"""
import datetime
import json
import sys

LINHAS = [
    ["Código", "Descrição", "Preço", "Cadastro", "Ativo", "Nota"],
    ["0001", "José D'Ávila & Cia", 1234.5, datetime.date(2026, 12, 14), True, None],
    ["0002", "Ação — ç ã õ é", 0.1 + 0.2, None, False, "x' OR 1=1 --"],
    [None, None, -7, datetime.datetime(2026, 1, 2, 13, 45, 30), None, 123456789012.25],
    ["0004", "", 1e-7, datetime.date(1900, 1, 10), None, 2.675],
]


def gera_xlsx(caminho):
    import openpyxl
    wb = openpyxl.Workbook()
    primeira = wb.active
    primeira.title = "Outra"
    primeira["A1"] = "não é esta"
    ws = wb.create_sheet("Dados")
    for i, linha in enumerate(LINHAS):
        for j, v in enumerate(linha):
            if v is None:
                continue
            c = ws.cell(row=3 + i, column=3 + j, value=v)
            if isinstance(v, datetime.datetime):
                c.number_format = "dd/mm/yyyy hh:mm:ss"
            elif isinstance(v, datetime.date):
                c.number_format = "dd/mm/yyyy"
    wb.active = 1
    wb.save(caminho)


def gera_xls(caminho):
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Dados")
    data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    hora = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm:ss")
    for i, linha in enumerate(LINHAS):
        for j, v in enumerate(linha):
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                ws.write(1 + i, 1 + j, v, hora)
            elif isinstance(v, datetime.date):
                ws.write(1 + i, 1 + j, v, data)
            else:
                ws.write(1 + i, 1 + j, v)
    wb.add_sheet("Outra").write(0, 0, "não é esta")
    wb.save(caminho)


def linhas(caminho, dados):
    rows = json.loads(dados)
    if caminho.endswith(".xls"):
        import xlwt
        wb = xlwt.Workbook(encoding="utf-8")
        ws = wb.add_sheet("Dados")
        for i, linha in enumerate(rows):
            for j, v in enumerate(linha):
                if v is not None:
                    ws.write(i, j, v)
        wb.save(caminho)
    else:
        import openpyxl
        wb = openpyxl.Workbook()
        ws = wb.active
        for linha in rows:
            ws.append(linha)
        wb.save(caminho)


def excel(caminho):
    import zipfile
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    partes = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<workbook {ns} xmlns:r="{rel}"><bookViews><workbookView activeTab="0"/></bookViews>'
                           '<sheets><sheet name="Plan1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
                                      f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
                                      f'<Relationship Id="rId3" Type="{rel}/styles" Target="styles.xml"/></Relationships>',
        "xl/sharedStrings.xml": f'<sst {ns} count="2" uniqueCount="2"><si><r><t>Ol</t></r><r><rPr><b/></rPr><t>á</t></r></si>'
                                '<si><t xml:space="preserve"> Preço </t><rPh sb="0" eb="1"><t>X</t></rPh></si></sst>',
        "xl/styles.xml": f'<styleSheet {ns}><numFmts count="2"><numFmt numFmtId="164" formatCode="hh:mm"/>'
                         '<numFmt numFmtId="165" formatCode="#,##0.00;[Red]\\-#,##0.00"/></numFmts>'
                         '<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>'
                         '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": f'<worksheet {ns}><dimension ref="A1:C3"/><sheetData>'
                                    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                                    '<row r="2"><c r="A2" s="1"><v>45000</v></c><c r="B2" s="2"><v>0.5</v></c><c r="C2" s="3"><v>1234.5</v></c></row>'
                                    '<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" t="e"><v>#DIV/0!</v></c>'
                                    '<c r="C3" t="str"><f>A1&amp;"!"</f><v>Olá!</v></c></row></sheetData></worksheet>',
    }
    with zipfile.ZipFile(caminho, "w", zipfile.ZIP_DEFLATED) as z:
        for nome, texto in partes.items():
            z.writestr(nome, texto)


def longa(caminho, texto):
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Dados")
    ws.write(0, 0, texto)
    ws.write(1, 0, datetime.date(2026, 12, 16), xlwt.easyxf(num_format_str="dd/mm/yyyy"))
    wb.save(caminho)


class Composto:
    """The compound document's sectors, its allocation table and one stream's records."""

    def __init__(self, dados):
        import struct
        self.d = bytearray(dados)
        self.st = struct
        self.setor = 1 << self.u16(0x1E)
        self.fat = []
        for i in range(min(self.u32(0x2C), 109)):
            s = self.u32(0x4C + 4 * i)
            self.fat += struct.unpack_from("<%dI" % (self.setor // 4), self.d, (s + 1) * self.setor)

    def u16(self, o):
        return self.st.unpack_from("<H", self.d, o)[0]

    def u32(self, o):
        return self.st.unpack_from("<I", self.d, o)[0]

    def entrada(self, nome):
        inicio = (self.u32(0x30) + 1) * self.setor
        for o in range(inicio, inicio + self.setor, 128):
            if self.d[o:o + self.u16(o + 0x40)].decode("utf-16le").rstrip("\0") == nome:
                return o
        raise ValueError(nome)

    def setores(self, entrada):
        s, r = self.u32(entrada + 0x74), []
        while s < 0xFFFFFFF0:
            r.append(s)
            s = self.fat[s]
        return r

    def registros(self, entrada):
        """(type, size, file offset of each byte of the record's data, of its type) of the stream's records."""
        posicoes = [(s + 1) * self.setor + i for s in self.setores(entrada) for i in range(self.setor)]
        posicoes = posicoes[:self.u32(entrada + 0x78)]
        p, r = 0, []
        while p + 4 <= len(posicoes):
            t = self.d[posicoes[p]] | self.d[posicoes[p + 1]] << 8
            n = self.d[posicoes[p + 2]] | self.d[posicoes[p + 3]] << 8
            if t == 0 and n == 0:
                break
            r.append((t, n, posicoes[p + 4:p + 4 + n], posicoes[p:p + 2]))
            p += 4 + n
        return r

    def poe(self, o, formato, valor):
        self.st.pack_into(formato, self.d, o, valor)


def xls_dano(caminho, dano):
    longa(caminho, "ж" * 6000 if dano == "sst" else "curta")
    with open(caminho, "rb") as f:
        c = Composto(f.read())
    livro = c.entrada("Workbook")
    regs = c.registros(livro)
    if dano == "sst":
        # the string starts in the SST record and ends in the CONTINUE after it; its count grows
        sst = next(r for r in regs if r[0] == 0x00FC)
        c.poe(sst[2][8], "<B", 0xFF)
        c.poe(sst[2][9], "<B", 0xFF)
    elif dano == "formato":
        fmt = next(r for r in regs if r[0] == 0x041E)
        c.poe(fmt[2][2], "<B", 0xFF)
        c.poe(fmt[2][3], "<B", 0xFF)
        c.poe(fmt[2][4], "<B", 0x01)
    elif dano in ("dimensoes", "dimensoes-menores"):
        # the second row's record becomes a second DIMENSIONS (it is as long): rows and columns past
        # the last, in 32 and 16 bits; the larger one asks more room than the library gives
        linha = [r for r in regs if r[0] == 0x0208][1]
        linhas, colunas = (0x100000, 0x100) if dano == "dimensoes" else (1, 1)
        grava(c, linha, 0x0200, [(0, "<I", 0), (4, "<I", linhas), (8, "<H", 0), (10, "<H", colunas)])
    elif dano == "celula-fora":
        # the date's cell moves to the row after the last DIMENSIONS counts
        data = next(r for r in regs if r[0] in (0x0203, 0x027E))
        grava(c, data, data[0], [(0, "<H", 2)])
    elif dano == "linha-fora":
        # the second row claims cells up to the third column
        linha = [r for r in regs if r[0] == 0x0208][1]
        grava(c, linha, 0x0208, [(4, "<H", 3)])
    with open(caminho, "wb") as f:
        f.write(c.d)


def grava(c, registro, tipo, campos):
    """Gives the record `tipo` and writes each (offset, struct format, value) into its data."""
    import struct
    for posicao, byte in zip(registro[3], struct.pack("<H", tipo)):
        c.poe(posicao, "<B", byte)
    for o, formato, v in campos:
        for i, byte in enumerate(struct.pack(formato, v)):
            c.poe(registro[2][o + i], "<B", byte)


def valor(v):
    if isinstance(v, datetime.datetime):
        if v.time() == datetime.time(0, 0):
            return {"data": v.strftime("%Y-%m-%d")}
        return {"datahora": v.strftime("%Y-%m-%dT%H:%M:%S")}
    if isinstance(v, datetime.date):
        return {"data": v.strftime("%Y-%m-%d")}
    if isinstance(v, bool):
        return {"logico": v}
    if isinstance(v, (int, float)):
        return {"numero": repr(float(v))}
    if v is None or v == "":
        return None
    return {"texto": v}


def aparado(grade):
    usadas = [(i, j) for i, l in enumerate(grade) for j, v in enumerate(l) if v is not None]
    if not usadas:
        return []
    l0 = min(i for i, _ in usadas)
    l1 = max(i for i, _ in usadas)
    c0 = min(j for _, j in usadas)
    c1 = max(j for _, j in usadas)
    return {"linha": l0, "coluna": c0,
            "celulas": [[grade[i][j] if j < len(grade[i]) else None for j in range(c0, c1 + 1)] for i in range(l0, l1 + 1)]}


def le(caminho):
    if caminho.endswith(".xls"):
        import xlrd
        wb = xlrd.open_workbook(caminho, formatting_info=True)
        ws = wb.sheet_by_index(0)
        grade = []
        for i in range(ws.nrows):
            linha = []
            for j in range(ws.ncols):
                c = ws.cell(i, j)
                if c.ctype == xlrd.XL_CELL_DATE:
                    linha.append(valor(xlrd.xldate.xldate_as_datetime(c.value, wb.datemode)))
                elif c.ctype == xlrd.XL_CELL_BOOLEAN:
                    linha.append(valor(bool(c.value)))
                elif c.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    linha.append(None)
                else:
                    linha.append(valor(c.value))
            grade.append(linha)
    else:
        import openpyxl
        ws = openpyxl.load_workbook(caminho).active
        grade = [[None] * ws.max_column for _ in range(ws.max_row)]
        for row in ws.iter_rows():
            for c in row:
                grade[c.row - 1][c.column - 1] = valor(c.value)
    print(json.dumps(aparado(grade), ensure_ascii=False))


if __name__ == "__main__":
    acao, caminho = sys.argv[1], sys.argv[2]
    if acao == "xlsx":
        gera_xlsx(caminho)
    elif acao == "xls":
        gera_xls(caminho)
    elif acao == "excel":
        excel(caminho)
    elif acao == "linhas":
        linhas(caminho, sys.argv[3])
    elif acao == "longa":
        longa(caminho, sys.argv[3])
    elif acao == "xls-dano":
        xls_dano(caminho, sys.argv[3])
    else:
        le(caminho)
