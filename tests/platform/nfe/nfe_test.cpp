/*
 * Tests the invoice reader from two sides. First, the fixtures are read both by nfe::le and by a
 * separate pass over Qt's stream parser; both results are flattened to maps from element path to
 * text and compared in both directions. Second, good fixtures are altered in memory, or hostile
 * ones loaded, and the reader must answer with a message that names the problem. The reader
 * returns a variant of invoice or message, and leNfe and recusaNfe each unwrap one side and record
 * a failure on the other. The fixtures are only read; the FIFO and the oversized file live in the
 * temporary folder and are removed after use.
 */
#include "platform/nfe/Nfe.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace {

// The trailing slash lets callers append a subfolder such as notas/ or hostis/ directly.
const QString kPastaNfe = pasta_fonte() + u"/tests/platform/nfe/"_s;

QByteArray arquivoNfe(const QString& nome)
{
    // EXPECT and not ASSERT, because ASSERT returns void and would not compile in a function with
    // a result. A file that cannot be opened is recorded as a failure and yields an empty array.
    QFile f(kPastaNfe + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

nfe::Nota leNfe(const QString& nome)
{
    auto r = nfe::leArquivo(kPastaNfe + u"notas/"_s + nome);
    // A refusal is recorded with the reader's own message, and an empty invoice lets the calling
    // test go on to its other checks.
    if (auto* m = std::get_if<QString>(&r)) {
        ADD_FAILURE() << nome.toStdString() << ": " << m->toStdString();
        return {};
    }
    return std::get<nfe::Nota>(std::move(r));
}

QString recusaNfe(const QByteArray& xml, const nfe::Limites& l = {})
{
    // how fast a hostile file is refused is measured in bench/
    auto r = nfe::le(xml, l);
    // Being read is the failure here: a test that expects a refusal gets an empty string, so its
    // checks on the message fail as well.
    if (!std::holds_alternative<QString>(r)) {
        ADD_FAILURE() << "lido sem recusaNfe";
        return {};
    }
    return std::get<QString>(r);
}

Decimal decNfe(const char* t)
{
    // Dereferenced without a check, so the text must be one Decimal::le accepts, with a comma for
    // the decimals; callers pass literals.
    return *Decimal::le(QString::fromLatin1(t));
}

// A second reader, on Qt's stream parser: the leaf texts of the first invoice by path, with a
// det's or dup's place in brackets and tax groups by their kind (ICMS00 -> ICMS*).
QMap<QString, QString> folhasNfe(const QByteArray& xml)
{
    QMap<QString, QString> out;
    QXmlStreamReader r(xml);
    QStringList pilha;
    // The counters run over the whole document and are not reset per invoice. That is enough
    // because only the first invoice's leaves are kept.
    int nfes = 0, det = 0, dup = 0;
    QString texto;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString nome = r.name().toString();
            if (nome == u"NFe"_s)
                ++nfes;
            if (nome == u"det"_s)
                nome = u"det[%1]"_s.arg(++det);
            if (nome == u"dup"_s)
                nome = u"dup[%1]"_s.arg(++dup);
            // The parent on the stack decides, not the prefix alone: ICMS00 under ICMS becomes
            // ICMS*, while ICMSTot under total keeps its name. One path then serves whichever
            // variant of the group an item uses.
            for (const char* g : {"ICMS", "PIS", "COFINS"})
                if (nome.startsWith(QLatin1String(g)) && nome != QLatin1String(g) && pilha.size() && pilha.last() == QLatin1String(g))
                    nome = QLatin1String(g) + u'*';
            if (nome == u"IPITrib"_s || nome == u"IPINT"_s)
                nome = u"IPI*"_s;
            pilha << nome;
            // The text is cleared at each start and each end tag, so the whitespace between
            // children is not taken for the text of their parent.
            texto.clear();
        } else if (r.isCharacters()) {
            // Appended, not assigned, since the parser may deliver one element's text in several
            // pieces, for example around an entity such as &amp;.
            texto += r.text();
        } else if (r.isEndElement()) {
            // From the second invoice of a batch on, leaves are dropped. The protocol is exempt
            // because it stands outside the invoice and carries the key.
            if (nfes <= 1 || pilha.contains(u"protNFe"_s)) {
                // The path starts below infNFe or, failing that, below infProt:
                // nfeProc/NFe/infNFe/ide/nNF gives ide/nNF. With neither on the stack, indexOf
                // gives -1 and i becomes 0, which skips the leaf.
                const qsizetype i = pilha.indexOf(u"infNFe"_s) >= 0 ? pilha.indexOf(u"infNFe"_s) + 1 : pilha.indexOf(u"infProt"_s) + 1;
                if (i > 0 && !texto.trimmed().isEmpty())
                    out.insert(pilha.mid(i).join(u'/'), texto.trimmed());
            }
            pilha.removeLast();
            texto.clear();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// The layout's number as the first reader's decimal shows it: "2.5000" -> "2,5".
QString numeroNfe(QString t)
{
    // Zeros are dropped only behind a point, so 100 keeps its zeros, while 40000.00 goes through
    // "40000." to 40000.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

// The paths of the fields the reader keeps.
bool guardadoNfe(const QString& caminho)
{
    // This list and camposNfe must change together. A path added only there shows up as an extra
    // field, and one added only here is expected from the invoice and found empty. The anchors
    // make the whole path count, so a field of the same name elsewhere is not taken in.
    static const QRegularExpression re(uR"(^(ide/(nNF|serie|mod|dEmi|dhEmi|dSaiEnt|dhSaiEnt|hSaiEnt|indPag|natOp)|pag/detPag/indPag|)"
                                       uR"(dest/(CNPJ|CPF|idEstrangeiro|xNome|IE|ISUF|email)|)"
                                       uR"(dest/enderDest/(xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone)|)"
                                       uR"(emit/(CNPJ|CPF|xNome|xFant|IE|IM)|emit/enderEmit/(xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone)|)"
                                       uR"(det\[\d+\]/prod/(cProd|xProd|NCM|CEST|CFOP|uCom|qCom|vUnCom|vProd|vFrete|vSeg|vDesc|vOutro)|)"
                                       uR"(det\[\d+\]/imposto/(ICMS/ICMS\*/(CST|CSOSN|vBC|pICMS|vICMS|vBCST|pICMSST|vICMSST)|)"
                                       uR"(IPI/IPI\*/(CST|vBC|pIPI|vIPI)|II/vII|PIS/PIS\*/(CST|vBC|pPIS|vPIS)|COFINS/COFINS\*/(CST|vBC|pCOFINS|vCOFINS))|)"
                                       uR"(total/ICMSTot/(vBC|vICMS|vBCST|vST|vProd|vFrete|vSeg|vDesc|vII|vIPI|vPIS|vCOFINS|vOutro|vNF)|)"
                                       uR"(transp/modFrete|transp/transporta/(CNPJ|CPF)|cobr/dup\[\d+\]/(nDup|dVenc|vDup)|chNFe)$)"_s);
    return re.match(caminho).hasMatch();
}

// The second reader's texts in the first one's forms: numbers by their exact short form (zero
// left out, as absent), dates without their time.
QMap<QString, QString> normalizaNfe(const QMap<QString, QString>& folhasNfe)
{
    // The slash ties the pattern to the last element's name: v, p or q followed by a capital, as
    // in vUnCom, pICMS or qCom.
    static const QRegularExpression numerico(uR"(/(v|p|q)[A-Z][A-Za-z]*$)"_s);
    QMap<QString, QString> out;
    for (auto it = folhasNfe.cbegin(); it != folhasNfe.cend(); ++it) {
        if (!guardadoNfe(it.key()))
            continue;
        QString v = *it;
        if (numerico.match(it.key()).hasMatch()) {
            v = numeroNfe(v);
            // camposNfe leaves zeros out too, so 0.00 and a missing element count as equal in this
            // comparison.
            if (v == u"0"_s)
                continue;
        }
        // The first ten characters of 2024-11-05T23:30:00-03:00 are the date as written, with no
        // shift to another time zone.
        if (it.key().startsWith(u"ide/dh"_s))
            v = v.left(10);
        out.insert(it.key(), v);
    }
    return out;
}

// The invoice as the same paths.
QMap<QString, QString> camposNfe(const nfe::Nota& n)
{
    QMap<QString, QString> m;
    // Empty texts are left out because folhasNfe does not record empty leaves either. An invalid
    // date also formats to an empty string and vanishes here.
    auto poe = [&](const QString& k, const QString& v) {
        if (!v.isEmpty())
            m.insert(k, v);
    };
    auto num = [&](const QString& k, const Decimal& d) {
        if (!d.zero())
            m.insert(k, d.curto());
    };
    // Layout 2.00 has its own names for the dates, and the departure time in a separate element.
    const bool v2 = n.versao == u"2.00"_s;
    poe(u"ide/nNF"_s, QString::number(n.nNF));
    poe(u"ide/serie"_s, QString::number(n.serie));
    poe(u"ide/mod"_s, QString::number(n.modelo));
    poe(v2 ? u"ide/dEmi"_s : u"ide/dhEmi"_s, n.emissao.toString(u"yyyy-MM-dd"_s));
    poe(v2 ? u"ide/dSaiEnt"_s : u"ide/dhSaiEnt"_s, n.saida.toString(u"yyyy-MM-dd"_s));
    // 3.10 and 4.00 carry the time inside dhSaiEnt, whose date the second reader compares
    if (n.horaSaida && v2)
        poe(u"ide/hSaiEnt"_s, n.horaSaida->toString(u"HH:mm:ss"_s));
    poe(u"ide/natOp"_s, n.natOp);
    if (n.destinatario) {
        const nfe::Destinatario& d = *n.destinatario;
        // The document's digits sit in one field and a flag says which element they came from, so
        // a wrong flag appears as one missing path and one extra path.
        poe(d.cpf ? u"dest/CPF"_s : u"dest/CNPJ"_s, d.documento);
        poe(u"dest/idEstrangeiro"_s, d.idEstrangeiro);
        poe(u"dest/xNome"_s, d.xNome);
        poe(u"dest/IE"_s, d.ie);
        poe(u"dest/ISUF"_s, d.isuf);
        poe(u"dest/email"_s, d.email);
        const QString de = u"dest/enderDest/"_s;
        for (const auto& [k, v] : {std::pair{"xLgr", d.xLgr}, {"nro", d.nro}, {"xCpl", d.xCpl}, {"xBairro", d.xBairro}, {"cMun", d.cMun},
                                   {"xMun", d.xMun}, {"UF", d.uf}, {"CEP", d.cep}, {"cPais", d.cPais}, {"xPais", d.xPais}, {"fone", d.fone}})
            poe(de + QLatin1String(k), v);
    }
    // Tests presence, not value: 0 is a valid code and must reach the map. The path depends on the
    // layout because 4.00 carries the code inside the payment group.
    if (n.indPag)
        poe(n.versao == u"4.00"_s ? u"pag/detPag/indPag"_s : u"ide/indPag"_s, QString::number(*n.indPag));
    const nfe::Emitente& e = n.emitente;
    poe(e.cpf ? u"emit/CPF"_s : u"emit/CNPJ"_s, e.documento);
    poe(u"emit/xNome"_s, e.xNome);
    poe(u"emit/xFant"_s, e.xFant);
    poe(u"emit/IE"_s, e.ie);
    poe(u"emit/IM"_s, e.im);
    const QString a = u"emit/enderEmit/"_s;
    poe(a + u"xLgr"_s, e.xLgr);
    poe(a + u"nro"_s, e.nro);
    poe(a + u"xCpl"_s, e.xCpl);
    poe(a + u"xBairro"_s, e.xBairro);
    poe(a + u"cMun"_s, e.cMun);
    poe(a + u"xMun"_s, e.xMun);
    poe(a + u"UF"_s, e.uf);
    poe(a + u"CEP"_s, e.cep);
    poe(a + u"cPais"_s, e.cPais);
    poe(a + u"xPais"_s, e.xPais);
    poe(a + u"fone"_s, e.fone);
    int i = 0;
    for (const nfe::Item& it : n.itens) {
        // Raised before use, so the numbering starts at 1 like the brackets of folhasNfe; the tax
        // paths below reuse the same number.
        const QString p = u"det[%1]/prod/"_s.arg(++i);
        poe(p + u"cProd"_s, it.cProd);
        poe(p + u"xProd"_s, it.xProd);
        poe(p + u"NCM"_s, it.ncm);
        poe(p + u"CEST"_s, it.cest);
        poe(p + u"CFOP"_s, it.cfop);
        poe(p + u"uCom"_s, it.uCom);
        num(p + u"qCom"_s, it.qCom);
        num(p + u"vUnCom"_s, it.vUnCom);
        num(p + u"vProd"_s, it.vProd);
        num(p + u"vFrete"_s, it.vFrete);
        num(p + u"vSeg"_s, it.vSeg);
        num(p + u"vDesc"_s, it.vDesc);
        num(p + u"vOutro"_s, it.vOutro);
        const QString t = u"det[%1]/imposto/"_s.arg(i);
        // Both codes are kept in cst, and the flag tells which element name to rebuild.
        poe(t + (it.icms.csosn ? u"ICMS/ICMS*/CSOSN"_s : u"ICMS/ICMS*/CST"_s), it.icms.cst);
        num(t + u"ICMS/ICMS*/vBC"_s, it.icms.vBC);
        num(t + u"ICMS/ICMS*/pICMS"_s, it.icms.pICMS);
        num(t + u"ICMS/ICMS*/vICMS"_s, it.icms.vICMS);
        num(t + u"ICMS/ICMS*/vBCST"_s, it.icms.vBCST);
        num(t + u"ICMS/ICMS*/pICMSST"_s, it.icms.pICMSST);
        num(t + u"ICMS/ICMS*/vICMSST"_s, it.icms.vICMSST);
        poe(t + u"IPI/IPI*/CST"_s, it.ipi.cst);
        num(t + u"IPI/IPI*/vBC"_s, it.ipi.vBC);
        num(t + u"IPI/IPI*/pIPI"_s, it.ipi.pIPI);
        num(t + u"IPI/IPI*/vIPI"_s, it.ipi.vIPI);
        num(t + u"II/vII"_s, it.vII);
        const std::pair<QString, nfe::Contribuicao> grupos[] = {{u"PIS"_s, it.pis}, {u"COFINS"_s, it.cofins}};
        for (const auto& [g, c] : grupos) {
            poe(t + g + u'/' + g + u"*/CST"_s, c.cst);
            num(t + g + u'/' + g + u"*/vBC"_s, c.vBC);
            // The name is put together from the group: PIS gives pPIS and vPIS, COFINS gives
            // pCOFINS and vCOFINS.
            num(t + g + u'/' + g + u"*/p"_s + g, c.aliquota);
            num(t + g + u'/' + g + u"*/v"_s + g, c.valor);
        }
    }
    const nfe::Totais& o = n.totais;
    const QString k = u"total/ICMSTot/"_s;
    const std::vector<std::pair<const char*, Decimal>> totais = {
        {"vBC", o.vBC},   {"vICMS", o.vICMS}, {"vBCST", o.vBCST}, {"vST", o.vST},       {"vProd", o.vProd},
        {"vFrete", o.vFrete}, {"vSeg", o.vSeg}, {"vDesc", o.vDesc}, {"vII", o.vII},   {"vIPI", o.vIPI},
        {"vPIS", o.vPIS}, {"vCOFINS", o.vCOFINS}, {"vOutro", o.vOutro}, {"vNF", o.vNF}};
    for (const auto& [nome, v] : totais)
        num(k + QLatin1String(nome), v);
    if (n.modFrete)
        poe(u"transp/modFrete"_s, QString::number(*n.modFrete));
    // The length chooses the element: 11 digits for a CPF, otherwise a CNPJ. An empty carrier
    // takes the CNPJ branch and is then dropped by poe.
    poe(n.transportadora.size() == 11 ? u"transp/transporta/CPF"_s : u"transp/transporta/CNPJ"_s, n.transportadora);
    // The counter still holds the number of items, and the duplicates are numbered from 1 again.
    i = 0;
    for (const nfe::Duplicata& d : n.duplicatas) {
        const QString p = u"cobr/dup[%1]/"_s.arg(++i);
        poe(p + u"nDup"_s, d.nDup);
        poe(p + u"dVenc"_s, d.dVenc.toString(u"yyyy-MM-dd"_s));
        num(p + u"vDup"_s, d.vDup);
    }
    poe(u"chNFe"_s, n.chave);
    return m;
}

} // namespace

TEST(NfeLeitura, TheFourHundredFixturesFollowThePublishedSchemas)
{
    const QString e = kPastaNfe + u"esquemas/"_s;
    // The schema follows the root element: procNFe for an invoice with its protocol, nfe for a
    // bare one, enviNFe for a batch.
    const std::pair<const char*, const char*> casos[] = {
        {"nfe400_protocolo.xml", "procNFe_v4.00.xsd"},  {"nfe400_frete3.xml", "procNFe_v4.00.xsd"},
        {"nfe400_sem_protocolo.xml", "nfe_v4.00.xsd"},  {"nfe400_simples_cpf.xml", "nfe_v4.00.xsd"},
        {"nfe400_lote.xml", "enviNFe_v4.00.xsd"},        {"venda400_cpf.xml", "procNFe_v4.00.xsd"},
        {"venda400_estrangeiro.xml", "nfe_v4.00.xsd"},
    };
    for (const auto& [nota, esquema] : casos) {
        QProcess p;
        // Needs xmllint on the path. --nonet keeps it from fetching anything over the network, so
        // the schemas must be complete in the local folder.
        p.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, e + QLatin1String(esquema), kPastaNfe + u"notas/"_s + QLatin1String(nota)});
        // Stops here because an exit code means nothing for a process that did not start or
        // finish.
        ASSERT_TRUE(terminou(p)) << "xmllint (libxml2-utils) não rodou";
        EXPECT_EQ(p.exitCode(), 0) << nota << ": " << p.readAllStandardError().toStdString();
    }
}

TEST(NfeLeitura, ASecondReaderAgreesOnEveryFieldOfEveryFixture)
{
    const QStringList notas = QDir(kPastaNfe + u"notas"_s).entryList({u"*.xml"_s}, QDir::Files);
    // Without a minimum, an empty or misplaced folder would let the loop run zero times and the
    // test pass.
    ASSERT_GE(notas.size(), 7);
    for (const QString& nome : notas) {
        SCOPED_TRACE(nome.toStdString());
        const QMap<QString, QString> esperado = normalizaNfe(folhasNfe(arquivoNfe(u"notas/"_s + nome)));
        const QMap<QString, QString> lido = camposNfe(leNfe(nome));
        // Guards the comparison itself: if the second reader lost its paths, two nearly empty maps
        // would agree.
        EXPECT_GT(esperado.size(), 30);
        // Two passes are needed. This one finds fields lost or misread, as a missing key reads as
        // an empty string and differs from the expected text; the next one finds fields that only
        // the invoice has.
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
            EXPECT_EQ(lido.value(it.key()).toStdString(), it->toStdString()) << it.key().toStdString();
        for (auto it = lido.cbegin(); it != lido.cend(); ++it)
            if (!esperado.contains(it.key()))
                ADD_FAILURE() << "campo a mais: " << it.key().toStdString() << " = " << it->toStdString();
    }
}

TEST(NfeLeitura, LayoutsDatesTaxGroupsAndNumbersAreReadAsWritten)
{
    const nfe::Nota p = leNfe(u"nfe400_protocolo.xml"_s);
    EXPECT_EQ(p.versao, u"4.00"_s);
    EXPECT_EQ(p.chave, u"35241112345678000195550010000012341000012348"_s);
    EXPECT_EQ(p.nNF, 1234);
    EXPECT_EQ(p.serie, 1);
    EXPECT_EQ(p.modelo, 55);
    // 23:30 at -03:00 is the next day in UTC: the date stays as written
    EXPECT_EQ(p.emissao, QDate(2024, 11, 5));
    EXPECT_EQ(p.saida, QDate(2024, 11, 6));
    // Comparing the optional with a number also proves presence, as an empty optional equals no
    // number. That matters most for modFrete, whose expected value of 0 could otherwise pass for
    // absent.
    EXPECT_EQ(p.indPag, 1); // pag/detPag
    EXPECT_EQ(p.emitente.documento, u"12345678000195"_s);
    EXPECT_FALSE(p.emitente.cpf);
    EXPECT_EQ(p.emitente.xNome, u"DISTRIBUIDORA AÇÚCAR & CIA LTDA"_s);
    EXPECT_EQ(p.emitente.cep, u"08090100"_s);
    ASSERT_EQ(p.itens.size(), 3u);
    EXPECT_EQ(p.itens[0].qCom, decNfe("2,5"));
    // The price keeps its three decimals: 2,5 × 493,824 is exactly the item's 1234,56, while a
    // price rounded to cents would give 1234,55.
    EXPECT_EQ(p.itens[0].vUnCom, decNfe("493,824"));
    EXPECT_EQ(p.itens[1].vUnCom.curto(), u"0,1234567891"_s);
    EXPECT_EQ(p.itens[1].icms.cst, u"10"_s);
    EXPECT_EQ(p.itens[1].icms.vBCST, decNfe("17,29"));
    EXPECT_EQ(p.itens[1].icms.vICMSST, decNfe("0,89"));
    // Here the group carries a code but no amount: the code shows that the group was read, and the
    // amount stays at zero.
    EXPECT_EQ(p.itens[1].ipi.cst, u"53"_s);
    EXPECT_TRUE(p.itens[1].ipi.vIPI.zero());
    EXPECT_EQ(p.itens[1].pis.cst, u"07"_s);
    EXPECT_EQ(p.itens[2].ipi.vBC, Decimal());
    EXPECT_EQ(p.itens[2].ipi.vIPI, decNfe("0,30"));
    EXPECT_EQ(p.itens[2].vII, decNfe("0,30"));
    EXPECT_EQ(p.totais.vBCST, decNfe("1234,56"));
    EXPECT_EQ(p.totais.vPIS, decNfe("40000"));
    EXPECT_EQ(p.modFrete, 0);
    EXPECT_EQ(p.transportadora, u"11222333000181"_s);
    ASSERT_EQ(p.duplicatas.size(), 2u);
    EXPECT_EQ(p.duplicatas[0].nDup, u"001"_s);
    EXPECT_EQ(p.duplicatas[0].dVenc, QDate(2024, 12, 5));

    // The key comes with the protocol, so an invoice without one leaves it empty.
    EXPECT_TRUE(leNfe(u"nfe400_sem_protocolo.xml"_s).chave.isEmpty());

    const nfe::Nota s = leNfe(u"nfe400_simples_cpf.xml"_s);
    EXPECT_TRUE(s.emitente.cpf);
    EXPECT_EQ(s.emitente.documento, u"12345678909"_s);
    // This issuer's items carry a CSOSN, whose three digits land in cst with the flag set.
    EXPECT_TRUE(s.itens[0].icms.csosn);
    EXPECT_EQ(s.itens[0].icms.cst, u"101"_s);
    EXPECT_EQ(s.itens[1].icms.cst, u"102"_s);
    EXPECT_EQ(s.modFrete, 9);
    EXPECT_EQ(s.transportadora, u"98765432100"_s);
    EXPECT_TRUE(s.duplicatas.empty());
    EXPECT_EQ(s.indPag, 0);

    const nfe::Nota f = leNfe(u"nfe400_frete3.xml"_s);
    EXPECT_EQ(f.modFrete, 3);
    EXPECT_TRUE(f.transportadora.isEmpty());

    const nfe::Nota l = leNfe(u"nfe400_lote.xml"_s);
    EXPECT_EQ(l.nNF, 501); // the batch's first invoice
    EXPECT_EQ(l.itens.size(), 2u);
    EXPECT_TRUE(l.chave.isEmpty());

    const nfe::Nota t = leNfe(u"nfe310.xml"_s);
    EXPECT_EQ(t.versao, u"3.10"_s);
    EXPECT_EQ(t.emissao, QDate(2024, 11, 5));
    EXPECT_EQ(t.indPag, 1); // ide/indPag

    const nfe::Nota d = leNfe(u"nfe200.xml"_s);
    EXPECT_EQ(d.versao, u"2.00"_s);
    EXPECT_EQ(d.emissao, QDate(2024, 11, 5));
    EXPECT_EQ(d.saida, QDate(2024, 11, 6));
    EXPECT_EQ(d.horaSaida, QTime(8, 30));
    EXPECT_EQ(d.indPag, 2);
}

TEST(NfeLeitura, NumbersOnlyInTheLayoutsDecimalForm)
{
    // The two numbers are the most digits allowed before and after the point. With 11 and 4,
    // 12345678901.1234 just fits, while 123456789012 has one whole digit too many and 1.00001 one
    // decimal too many. Signs, exponents, spaces and digits outside ASCII are refused, and so is a
    // point without digits on both sides.
    const std::tuple<const char*, int, int, const char*> casos[] = {
        {"1.5", 11, 4, "1,5"}, {"0.0001", 11, 4, "0,0001"}, {"12345678901.1234", 11, 4, "12345678901,1234"},
        {"0.1234567891", 11, 10, "0,1234567891"}, {"40000.00", 13, 2, "40000"}, {"7", 3, 4, "7"},
        {"1,5", 11, 4, nullptr}, {"1.00001", 11, 4, nullptr}, {"-1", 11, 4, nullptr}, {"1e3", 11, 4, nullptr},
        {".5", 11, 4, nullptr}, {"5.", 11, 4, nullptr}, {"1 000", 13, 2, nullptr}, {"123456789012", 11, 4, nullptr},
        {"", 13, 2, nullptr}, {"1.2.3", 13, 2, nullptr}, {"+1", 13, 2, nullptr}, {"١", 13, 2, nullptr},
    };
    for (const auto& [texto, inteiros, casas, esperado] : casos) {
        const auto d = nfe::decimal(QByteArrayView(texto), inteiros, casas);
        if (esperado) {
            ASSERT_TRUE(d) << texto;
            EXPECT_EQ(d->curto(), QString::fromUtf8(esperado)) << texto;
        } else {
            EXPECT_FALSE(d) << texto;
        }
    }
}

TEST(NfeLeitura, HostileFilesGetAMessageWithinASecondAndOpenNothing)
{
    // The second text is a part of the message that must appear, so a file refused for some other
    // reason fails the test.
    const std::pair<const char*, const char*> casos[] = {
        {"entidade_externa.xml", "DOCTYPE"}, {"entidades_aninhadas.xml", "DOCTYPE"}, {"truncada.xml", "XML"},
        {"outro_xml.xml", "não é uma NF-e"}, {"qcom_virgula.xml", "det[1]/prod/qCom"},
    };
    for (const auto& [nome, trecho] : casos) {
        const QString m = recusaNfe(arquivoNfe(u"hostis/"_s + QLatin1String(nome)));
        EXPECT_TRUE(m.contains(QString::fromUtf8(trecho))) << nome << ": " << m.toStdString();
    }
    // The message also quotes the value as it stood in the file.
    EXPECT_TRUE(recusaNfe(arquivoNfe(u"hostis/qcom_virgula.xml"_s)).contains(u"\"1,5\""_s));

    // an entity naming a FIFO (which would block whoever opened it) and a loopback server
    const QString fifo = pasta_temp() + u"/nfe_fifo"_s;
    // A FIFO left by an interrupted run would make mkfifo fail because the name exists.
    QFile::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    const QByteArray boa = arquivoNfe(u"notas/nfe400_protocolo.xml"_s);
    // Cuts off the original prolog so that the lines below can put their own declaration and
    // DOCTYPE before the root element.
    const QByteArray corpo = boa.mid(boa.indexOf("<nfeProc"));
    for (const QString& alvo : {u"file://"_s + fifo, u"http://127.0.0.1:%1/x.dtd"_s.arg(servidor.serverPort())}) {
        QByteArray x = "<?xml version=\"1.0\"?><!DOCTYPE nfeProc SYSTEM \"" + alvo.toUtf8() + "\">" + corpo;
        EXPECT_TRUE(recusaNfe(x).contains(u"DOCTYPE"_s));
        // The first form names the target as the external DTD, this one as an entity of the
        // internal subset that the text then uses. Both must be refused for the DOCTYPE itself.
        x = "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY e SYSTEM \"" + alvo.toUtf8() + "\">]>" + corpo;
        x.replace("<xNome>DISTRIBUIDORA", "<xNome>&e;DISTRIBUIDORA");
        EXPECT_TRUE(recusaNfe(x).contains(u"DOCTYPE"_s));
        // without a DOCTYPE an entity is undeclared: the file is not well formed
        x = boa;
        x.replace("<xNome>DISTRIBUIDORA", "<xNome>&e;DISTRIBUIDORA");
        EXPECT_FALSE(recusaNfe(x).isEmpty());
    }
    // The listening socket would hold a connection made during the loop, so a false answer after
    // 50 ms shows that nobody connected.
    EXPECT_FALSE(servidor.waitForNewConnection(50));
    QFile::remove(fifo);

    // past the size cap, before any parsing; and the same through the file
    QByteArray grande = boa;
    // 11 << 20 is 11,534,336 bytes. Spaces between elements leave the XML well formed, so only the
    // size gives a reason to refuse it.
    grande.insert(grande.indexOf("<infAdic>"), QByteArray(11 << 20, ' '));
    EXPECT_TRUE(recusaNfe(grande).contains(u"10 MB"_s));
    const QString caminho = pasta_temp() + u"/nfe_grande.xml"_s;
    {
        // The inner scope closes the file, which flushes it, before leArquivo opens it by name.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(grande);
    }
    EXPECT_TRUE(std::get<QString>(nfe::leArquivo(caminho)).contains(u"10 MB"_s));
    QFile::remove(caminho);

    // nesting far past anything the layout has
    QByteArray fundo = boa;
    // The tags are balanced, so the 10,000 levels of depth are what sets this file apart from the
    // good one.
    fundo.insert(fundo.indexOf("<infAdic>"), QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000));
    EXPECT_FALSE(recusaNfe(fundo).isEmpty());

    // another encoding could hide a declaration from the check
    EXPECT_FALSE(recusaNfe(QByteArray("\xff\xfe<\0?\0x\0m\0l\0", 12)).isEmpty());
    EXPECT_FALSE(recusaNfe(QByteArray()).isEmpty());
}

TEST(NfeLeitura, ItemsAndDuplicatesPastTheLayoutsLimitsAreRefused)
{
    const QByteArray boa = arquivoNfe(u"notas/nfe400_protocolo.xml"_s);
    // The copies of the first item replace everything from the first det up to total, so the item
    // count is exactly the number of repeats; the 6 is the length of the closing tag.
    const qsizetype i = boa.indexOf("<det "), f = boa.indexOf("<total>");
    const QByteArray um = boa.mid(i, boa.indexOf("</det>") + 6 - i);
    QByteArray muitos = boa.left(i) + um.repeated(990) + boa.mid(f);
    auto r = nfe::le(muitos);
    // The message is built only when the assertion fails, which is when the variant holds the
    // text; otherwise this get would throw.
    ASSERT_TRUE(std::holds_alternative<nfe::Nota>(r)) << std::get<QString>(r).toStdString();
    EXPECT_EQ(std::get<nfe::Nota>(r).itens.size(), 990u);
    // One past the limit, next to the accepted 990, pins the boundary on both sides. The
    // duplicates below do the same with 120 and 121.
    muitos = boa.left(i) + um.repeated(991) + boa.mid(f);
    EXPECT_TRUE(recusaNfe(muitos).contains(u"990"_s));

    const qsizetype d = boa.indexOf("<dup>"), fd = boa.indexOf("</cobr>");
    const QByteArray dup = boa.mid(d, boa.indexOf("</dup>") + 6 - d);
    EXPECT_TRUE(std::holds_alternative<nfe::Nota>(nfe::le(boa.left(d) + dup.repeated(120) + boa.mid(fd))));
    EXPECT_TRUE(recusaNfe(boa.left(d) + dup.repeated(121) + boa.mid(fd)).contains(u"120"_s));
}

TEST(NfeLeitura, MissingOrMalformedFieldsAreNamed)
{
    const QByteArray boa = arquivoNfe(u"notas/nfe400_protocolo.xml"_s);
    // Text to find, its replacement, and the path the message must contain. An empty replacement
    // removes the element. The paths use the real group names, such as PISAliq and ICMS00, and
    // 1800 is a well formed number that a percentage field still refuses.
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"<nNF>1234</nNF>", "<nNF>12A4</nNF>", "ide/nNF"},
        {"<nNF>1234</nNF>", "", "ide/nNF"},
        {"<dhEmi>2024-11-05T23:30:00-03:00</dhEmi>", "<dhEmi>2024-13-05T23:30:00-03:00</dhEmi>", "ide/dhEmi"},
        {"<vProd>1234.56</vProd>", "<vProd>1234,56</vProd>", "det[1]/prod/vProd"},
        {"<vPIS>20.37</vPIS>", "<vPIS>abc</vPIS>", "det[1]/imposto/PIS/PISAliq/vPIS"},
        {"<pICMS>18.0000</pICMS>", "<pICMS>1800</pICMS>", "det[1]/imposto/ICMS/ICMS00/pICMS"},
        {"<dVenc>2024-12-05</dVenc>", "<dVenc>05/12/2024</dVenc>", "cobr/dup[1]/dVenc"},
        {"<vNF>1322.58</vNF>", "<vNF>-1322.58</vNF>", "ICMSTot/vNF"},
        {"<cProd>A-100</cProd>", "<cProd></cProd>", "det[1]/prod/cProd"},
        {"<CNPJ>12345678000195</CNPJ>", "<CNPJ>12.345.678/0001-95</CNPJ>", "emit/CNPJ"},
        {"<modFrete>0</modFrete>", "<modFrete>x</modFrete>", "transp/modFrete"},
    };
    for (const auto& [de, para, campo] : casos) {
        QByteArray x = boa;
        // The replacement needs a match: without one, indexOf would give -1 as the position.
        ASSERT_TRUE(x.contains(de)) << de;
        // Only the first match changes, which is why a text that may recur, such as vProd, is
        // expected under det[1].
        x.replace(x.indexOf(de), qstrlen(de), para);
        const QString m = recusaNfe(x);
        EXPECT_TRUE(m.contains(QLatin1String(campo))) << campo << ": " << m.toStdString();
    }
}

// Only the invoice's namespace where the layout puts it, and the figures the layout requires:
// each file below with its outcome written by hand.
TEST(NfeLeitura, OnlyTheLayoutsNamespaceAndPlacesAreReadAndRequiredFiguresMustBeThere)
{
    const QByteArray boa = arquivoNfe(u"notas/nfe400_protocolo.xml"_s);
    const QByteArray ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    // A complete item with plausible amounts, so its namespace is the only reason to pass over it.
    const QByteArray estranho = "<det xmlns=\"urn:outro\" nItem=\"4\"><prod><cProd>Z</cProd><qCom>1</qCom><vUnCom>5000.00</vUnCom>"
                                "<vProd>5000.00</vProd></prod></det>";
    // Unlike the previous test this replaces every match, so the searched text must be specific.
    // The vProd case includes the following cEANTrib to hit the item's own element.
    const auto troca = [&](const QByteArray& de, const QByteArray& para) {
        QByteArray x = boa;
        EXPECT_TRUE(x.contains(de)) << de.toStdString();
        x.replace(de, para);
        return x;
    };
    struct Caso
    {
        const char* nome;
        QByteArray xml;
        const char* recusa; // empty: read, with `itens` items
        size_t itens;
    };
    // A foreign det is ignored and the count stays at 3, but a det of the right namespace inside
    // an unknown group refuses the file, as skipping it would lose an item. An empty vNF is
    // treated like a missing one.
    const Caso casos[] = {
        {"como veio", boa, "", 3},
        {"sem namespace", QByteArray(boa).replace(ns, ""), "O arquivo não é uma NF-e.", 0},
        {"outro namespace", QByteArray(boa).replace(ns, "xmlns=\"http://www.portalfiscal.inf.br/cte\""), "O arquivo não é uma NF-e.", 0},
        {"item de outro namespace", troca("<total>", estranho + "<total>"), "", 3},
        {"item dentro de um grupo desconhecido", troca("<det nItem=\"3\">", "<lote><det nItem=\"3\">").replace("</det><total>", "</det></lote><total>"),
         "A NF-e tem um item fora do lugar do leiaute: nfeProc/NFe/infNFe/lote/det.", 0},
        {"sem vNF", troca("<vNF>1322.58</vNF>", ""), "A NF-e não tem o campo infNFe/total/ICMSTot/vNF.", 0},
        {"vNF vazio", troca("<vNF>1322.58</vNF>", "<vNF></vNF>"), "A NF-e não tem o campo infNFe/total/ICMSTot/vNF.", 0},
        {"sem qCom", troca("<qCom>100</qCom>", ""), "A NF-e não tem o campo det[2]/prod/qCom.", 0},
        {"sem vUnCom", troca("<vUnCom>1.00</vUnCom>", ""), "A NF-e não tem o campo det[3]/prod/vUnCom.", 0},
        {"sem vProd", troca("<vProd>1234.56</vProd><cEANTrib>", "<cEANTrib>"), "A NF-e não tem o campo det[1]/prod/vProd.", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto r = nfe::le(c.xml);
        if (*c.recusa) {
            ASSERT_TRUE(std::holds_alternative<QString>(r));
            // The whole sentence is compared, not a part, so any change to the reader's wording or
            // path must be made here too.
            EXPECT_EQ(std::get<QString>(r), QString::fromUtf8(c.recusa));
        } else {
            ASSERT_TRUE(std::holds_alternative<nfe::Nota>(r)) << std::get<QString>(r).toStdString();
            EXPECT_EQ(std::get<nfe::Nota>(r).itens.size(), c.itens);
            // The total is the file's own figure in the accepted cases; the foreign item's 5000.00
            // does not touch it.
            EXPECT_EQ(std::get<nfe::Nota>(r).totais.vNF, decNfe("1322,58"));
        }
    }
}
