/*
 * Turns the XML of a Brazilian electronic invoice (NF-e) into a Nota, or into a message for the
 * user saying why the file is refused. leArquivo checks the size and reads the file; le turns away
 * document declarations, parses with libxml2 and finds the NFe element; nota then walks its groups
 * to fill the header, parties, items, totals and instalments. Elements are matched by namespace as
 * well as name, and an absent optional field reads as empty or zero. The readers report a bad
 * field by throwing Falha, which le catches and turns into its text result. Nodes belong to the
 * parsed document, which le keeps alive while nota copies the data out.
 */
#include "platform/nfe/Nfe.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace nfe {

namespace {

// Abandons the whole invoice at the first problem, carrying the text the user will see.
struct Falha
{
    QString mensagem;
};

// Returning null makes libxml2 load nothing for an external entity, be it a file or an address.
xmlParserInputPtr semEntidades(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

QString invalido(const QString& campo, QByteArrayView valor)
{
    // Quotes at most 40 bytes, so a huge field cannot swamp the message. first() needs a length
    // within the view, hence the qMin.
    QString v = QString::fromUtf8(valor.first(qMin<qsizetype>(40, valor.size())));
    if (valor.size() > 40)
        v += u"…"_s;
    return u"O campo %1 da NF-e tem um valor inválido: \"%2\"."_s.arg(campo, v);
}

// Every element of the layout is of this namespace: one of another (or of none) is not the
// invoice's, whatever its name.
constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

// Compares the namespace address, not the prefix, so a prefixed det and one under a default
// namespace count the same. Null is accepted, which lets le test a root that may be missing.
bool da_nfe(const xmlNode* n)
{
    return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href
           && xmlStrcmp(n->ns->href, reinterpret_cast<const xmlChar*>(kNamespace)) == 0;
}

bool eh(const xmlNode* n, const char* nome)
{
    return da_nfe(n) && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// An item of the invoice's namespace anywhere but where the layout puts it (a child of infNFe):
// read where it stands it would be dropped in silence, so the file is refused naming its place.
void confere_itens(const xmlNode* no, const xmlNode* inf)
{
    for (const xmlNode* c = no->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        // The test is on the node itself, not its name, so an item inside a second infNFe is
        // refused as well.
        if (eh(c, "det") && no != inf) {
            QString caminho;
            // The climb ends at the document node, which is not an element, so the path starts at
            // the file's root: nfeProc/NFe/infNFe/total/det.
            for (const xmlNode* p = c; p && p->type == XML_ELEMENT_NODE; p = p->parent)
                caminho.prepend(u'/' + QString::fromUtf8(reinterpret_cast<const char*>(p->name)));
            throw Falha{u"A NF-e tem um item fora do lugar do leiaute: %1."_s.arg(caminho.mid(1))};
        }
        confere_itens(c, inf);
    }
}

// Looks at direct children and returns the first match; later ones of the same name are ignored. A
// null parent gives null, so a lookup can run through absent groups without a test at each step.
const xmlNode* filho(const xmlNode* pai, const char* nome)
{
    if (!pai)
        return nullptr;
    for (const xmlNode* n = pai->children; n; n = n->next)
        if (eh(n, nome))
            return n;
    return nullptr;
}

// The element's own text (a leaf of the layout); its blanks around dropped.
QByteArray bruto(const xmlNode* n)
{
    QByteArray out;
    if (!n)
        return out;
    // A comment or a CDATA section splits the text into several nodes, so the pieces are joined.
    // Text inside nested elements is left out.
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char*>(c->content);
    return out.trimmed();
}

// Reads the fields of one group, naming them by their path for the messages.
class Grupo
{
public:
    // A null node stands for an absent group: optional reads then give empty or zero, and required
    // ones throw.
    Grupo(const xmlNode* no, QString caminho) : no_(no), caminho_(std::move(caminho)) {}

    const xmlNode* no() const { return no_; }
    bool existe() const { return no_ != nullptr; }
    // The path grows even when the child is absent, so a message can still name where the field
    // was expected.
    Grupo sub(const char* nome) const { return Grupo(filho(no_, nome), caminho_ + u'/' + QLatin1String(nome)); }

    QString texto(const char* nome) const { return QString::fromUtf8(bruto(filho(no_, nome))); }
    bool tem(const char* nome) const { return filho(no_, nome) != nullptr; }

    // Blanks are trimmed before the test, so a field holding only spaces counts as missing.
    QString obrigatorio(const char* nome) const
    {
        const QString t = texto(nome);
        if (t.isEmpty())
            throw Falha{u"A NF-e não tem o campo %1."_s.arg(campo(nome))};
        return t;
    }

    // A figure the layout requires: absent or empty, the file is refused naming it.
    Decimal numeroObrigatorio(const char* nome, int inteiros, int casas) const
    {
        // Called only for its exception; numero alone would read a missing field as 0.
        obrigatorio(nome);
        return numero(nome, inteiros, casas);
    }
    // Absent or empty: 0.
    Decimal numero(const char* nome, int inteiros, int casas) const
    {
        const QByteArray b = bruto(filho(no_, nome));
        if (b.isEmpty())
            return Decimal();
        const std::optional<Decimal> d = decimal(b, inteiros, casas);
        if (!d)
            throw Falha{invalido(campo(nome), b)};
        return *d;
    }
    // The two figures are upper bounds on the digits before and after the point, not fixed widths.
    Decimal valor(const char* nome) const { return numero(nome, 13, 2); }
    Decimal aliquota(const char* nome) const { return numero(nome, 3, 4); }

    // An empty result means absent or blank, which callers can tell from a written 0. A sign is
    // refused like any other character that is not a digit.
    std::optional<qint64> inteiro(const char* nome, int digitos) const
    {
        const QByteArray b = bruto(filho(no_, nome));
        if (b.isEmpty())
            return std::nullopt;
        // Checked before the loop, so v cannot overflow while digitos is 18 or less; the callers
        // here ask for 9 at most.
        if (b.size() > digitos)
            throw Falha{invalido(campo(nome), b)};
        qint64 v = 0;
        for (char c : b) {
            if (c < '0' || c > '9')
                throw Falha{invalido(campo(nome), b)};
            v = v * 10 + (c - '0');
        }
        return v;
    }

    // "AAAA-MM-DD", or the date of "AAAA-MM-DDThh:mm:ss-03:00" as written.
    QDate data(const char* nome, bool comHora) const
    {
        const QByteArray b = bruto(filho(no_, nome));
        if (b.isEmpty())
            return {};
        QDate d;
        // The size is tested before b[10] is read. With comHora a T must follow the ten characters
        // of the date; without it nothing may follow. The zone is not applied, so an invoice
        // issued at 23:30 keeps its own day.
        if (b.size() >= 10 && (comHora ? b.size() > 10 && b[10] == 'T' : b.size() == 10))
            d = QDate::fromString(QString::fromLatin1(b.left(10)), u"yyyy-MM-dd"_s);
        if (!d.isValid())
            throw Falha{invalido(campo(nome), b)};
        return d;
    }

    QString campo(const char* nome) const { return caminho_ + u'/' + QLatin1String(nome); }

private:
    // Borrowed from the parsed document, so a Grupo must not outlive it.
    const xmlNode* no_;
    QString caminho_;
};

// The first child group whose name starts with `prefixo` (ICMS00, ICMSSN101, PISAliq ...).
Grupo grupoDe(const Grupo& pai, const char* prefixo)
{
    if (!pai.existe())
        return Grupo(nullptr, {});
    const int n = int(qstrlen(prefixo));
    for (const xmlNode* c = pai.no()->children; c; c = c->next)
        if (da_nfe(c) && xmlStrncmp(c->name, reinterpret_cast<const xmlChar*>(prefixo), n) == 0)
            return Grupo(c, QString());
    return Grupo(nullptr, {});
}

// Adds the name of the element actually found to the path, so a message can say
// det[1]/imposto/ICMS/ICMS00/vBC.
Grupo grupoDe(const Grupo& pai, const char* prefixo, const QString& caminho)
{
    const Grupo g = grupoDe(pai, prefixo);
    if (!g.existe())
        return g;
    return Grupo(g.no(), caminho + u'/' + QString::fromUtf8(reinterpret_cast<const char*>(g.no()->name)));
}

// Serves both PIS and COFINS: the outer group holds one inner group whose name varies, such as
// PISAliq, found by its prefix. With no such group the default Contribuicao is returned.
Contribuicao contribuicao(const Grupo& imposto, const char* nome, const char* aliquota, const QString& caminho)
{
    Contribuicao c;
    const Grupo g = grupoDe(imposto.sub(nome), nome, caminho + u'/' + QLatin1String(nome));
    if (!g.existe())
        return c;
    c.cst = g.texto("CST");
    c.vBC = g.valor("vBC");
    c.aliquota = g.aliquota(aliquota);
    // The view makes this a comparison of the text, not of two pointers.
    c.valor = g.valor(nome == QByteArrayView("PIS") ? "vPIS" : "vCOFINS");
    return c;
}

Item item(const xmlNode* det, int ordem)
{
    Item it;
    const QString caminho = u"det[%1]"_s.arg(ordem);
    const Grupo d(det, caminho);
    bool ok = false;
    xmlChar* nItem = xmlGetProp(det, reinterpret_cast<const xmlChar*>("nItem"));
    // A missing or non-numeric nItem fails the conversion and falls back to the item's position,
    // counted from 1.
    it.nItem = QByteArray(reinterpret_cast<const char*>(nItem)).toInt(&ok);
    // xmlGetProp hands over an allocated copy that the caller must free.
    xmlFree(nItem);
    if (!ok)
        it.nItem = ordem;
    const Grupo p = d.sub("prod");
    if (!p.existe())
        throw Falha{u"A NF-e não tem o campo %1/prod."_s.arg(caminho)};
    it.cProd = p.obrigatorio("cProd");
    it.xProd = p.texto("xProd");
    it.ncm = p.texto("NCM");
    it.cest = p.texto("CEST");
    it.cfop = p.texto("CFOP");
    it.uCom = p.texto("uCom");
    // Quantity, unit price and product total must be present; the charges and the discount below
    // may be absent and then count as 0.
    it.qCom = p.numeroObrigatorio("qCom", 11, 4);
    it.vUnCom = p.numeroObrigatorio("vUnCom", 11, 10);
    it.vProd = p.numeroObrigatorio("vProd", 13, 2);
    it.vFrete = p.valor("vFrete");
    it.vSeg = p.valor("vSeg");
    it.vDesc = p.valor("vDesc");
    it.vOutro = p.valor("vOutro");

    // If imposto is absent, every lookup below goes through a null node and the taxes keep empty
    // codes and zero amounts.
    const Grupo imp = d.sub("imposto");
    const Grupo icms = grupoDe(imp.sub("ICMS"), "ICMS", caminho + u"/imposto/ICMS"_s);
    if (icms.existe()) {
        it.icms.cst = icms.texto("CST");
        // Issuers under Simples Nacional give a CSOSN in place of the CST. Both land in the same
        // field, and the flag tells which table the code belongs to.
        if (it.icms.cst.isEmpty() && icms.tem("CSOSN")) {
            it.icms.cst = icms.texto("CSOSN");
            it.icms.csosn = true;
        }
        it.icms.vBC = icms.valor("vBC");
        it.icms.pICMS = icms.aliquota("pICMS");
        it.icms.vICMS = icms.valor("vICMS");
        it.icms.vBCST = icms.valor("vBCST");
        it.icms.pICMSST = icms.aliquota("pICMSST");
        it.icms.vICMSST = icms.valor("vICMSST");
    }
    const Grupo ipi = imp.sub("IPI");
    if (ipi.existe()) {
        const Grupo trib = ipi.sub("IPITrib");
        // A taxed item brings IPITrib with amounts; otherwise only the code is taken from IPINT,
        // and the amounts keep their defaults.
        const Grupo g = trib.existe() ? trib : ipi.sub("IPINT");
        it.ipi.cst = g.texto("CST");
        if (trib.existe()) {
            it.ipi.vBC = trib.valor("vBC");
            it.ipi.pIPI = trib.aliquota("pIPI");
            it.ipi.vIPI = trib.valor("vIPI");
        }
    }
    it.vII = imp.sub("II").valor("vII");
    it.pis = contribuicao(imp, "PIS", "pPIS", caminho + u"/imposto"_s);
    it.cofins = contribuicao(imp, "COFINS", "pCOFINS", caminho + u"/imposto"_s);
    return it;
}

// CPF is consulted only when CNPJ is absent or empty. With neither, doc stays empty and the caller
// decides whether that matters: it is an error for the issuer but not for the recipient or the
// carrier. A caller with no use for the flag passes null.
void documento(const Grupo& g, QString& doc, bool* cpf)
{
    doc = g.texto("CNPJ");
    if (cpf)
        *cpf = false;
    if (doc.isEmpty()) {
        doc = g.texto("CPF");
        if (cpf)
            *cpf = !doc.isEmpty();
    }
    for (QChar c : std::as_const(doc))
        if (c < u'0' || c > u'9')
            throw Falha{invalido(g.campo(g.tem("CNPJ") ? "CNPJ" : "CPF"), doc.toUtf8())};
}

// Expects the NFe element itself, not the envelope around it. The first problem throws, so a
// half-filled Nota never gets out.
Nota nota(const xmlNode* nfe, const Limites& limites)
{
    const xmlNode* inf = filho(nfe, "infNFe");
    if (!inf)
        throw Falha{u"O arquivo não é uma NF-e: falta o grupo infNFe."_s};
    Nota n;
    xmlChar* versao = xmlGetProp(inf, reinterpret_cast<const xmlChar*>("versao"));
    n.versao = QString::fromUtf8(reinterpret_cast<const char*>(versao)).trimmed();
    xmlFree(versao);
    const Grupo raiz(inf, u"infNFe"_s);

    const Grupo ide = raiz.sub("ide");
    if (!ide.existe())
        throw Falha{u"A NF-e não tem o campo infNFe/ide."_s};
    // Absence is turned into 0, so a number written as 0 is refused with the same message as a
    // missing one.
    n.nNF = ide.inteiro("nNF", 9).value_or(0);
    if (n.nNF == 0)
        throw Falha{u"A NF-e não tem o campo %1."_s.arg(ide.campo("nNF"))};
    n.serie = int(ide.inteiro("serie", 3).value_or(0));
    n.modelo = int(ide.inteiro("mod", 2).value_or(0));
    // The issue date comes either with a time, in dhEmi, or as a plain date, in dEmi. With
    // neither, the date stays null.
    if (ide.tem("dhEmi"))
        n.emissao = ide.data("dhEmi", true);
    else
        n.emissao = ide.data("dEmi", false);
    n.natOp = ide.texto("natOp");
    if (ide.tem("dhSaiEnt")) {
        n.saida = ide.data("dhSaiEnt", true);
        // "AAAA-MM-DDThh:mm:ss" and the zone: the time as written
        const QString dh = ide.texto("dhSaiEnt");
        // Index 11 is the first character after the T, whose place data() has just checked. An
        // empty dhSaiEnt gets past data() with a null date but is refused here, since it gives no
        // valid time.
        const QTime t = QTime::fromString(dh.mid(11, 8), u"HH:mm:ss"_s);
        if (!t.isValid())
            throw Falha{invalido(ide.campo("dhSaiEnt"), dh.toUtf8())};
        n.horaSaida = t;
    } else
        n.saida = ide.data("dSaiEnt", false);
    // Read after dhSaiEnt, so a separate hSaiEnt replaces the time taken from there.
    if (ide.tem("hSaiEnt")) {
        const QString h = ide.texto("hSaiEnt");
        const QTime t = QTime::fromString(h, u"HH:mm:ss"_s);
        if (!t.isValid())
            throw Falha{invalido(ide.campo("hSaiEnt"), h.toUtf8())};
        n.horaSaida = t;
    }
    std::optional<qint64> ind = ide.inteiro("indPag", 1);
    const Grupo detPag = raiz.sub("pag").sub("detPag");
    // The value in ide has precedence; the first detPag is asked only when ide gives none.
    if (!ind && detPag.existe())
        ind = detPag.inteiro("indPag", 1);
    if (ind) {
        // One digit was allowed, so 3 to 9 can still arrive here and are refused.
        if (*ind > 2)
            throw Falha{invalido(ide.tem("indPag") ? ide.campo("indPag") : detPag.campo("indPag"), QByteArray::number(*ind))};
        n.indPag = int(*ind);
    }

    const Grupo emitente = raiz.sub("emit");
    if (!emitente.existe())
        throw Falha{u"A NF-e não tem o campo infNFe/emitente."_s};
    Emitente& e = n.emitente;
    documento(emitente, e.documento, &e.cpf);
    if (e.documento.isEmpty())
        throw Falha{u"A NF-e não tem o CNPJ nem o CPF do emitente."_s};
    e.xNome = emitente.texto("xNome");
    e.xFant = emitente.texto("xFant");
    e.ie = emitente.texto("IE");
    e.im = emitente.texto("IM");
    // A missing enderEmit is no error: its fields all read as empty.
    const Grupo end = emitente.sub("enderEmit");
    e.xLgr = end.texto("xLgr");
    e.nro = end.texto("nro");
    e.xCpl = end.texto("xCpl");
    e.xBairro = end.texto("xBairro");
    e.cMun = end.texto("cMun");
    e.xMun = end.texto("xMun");
    e.uf = end.texto("UF");
    e.cep = end.texto("CEP");
    e.cPais = end.texto("cPais");
    e.xPais = end.texto("xPais");
    e.fone = end.texto("fone");

    // The recipient is optional, and n.destinatario is assigned only when the dest group exists.
    if (const Grupo dest = raiz.sub("dest"); dest.existe()) {
        Destinatario d;
        documento(dest, d.documento, &d.cpf);
        d.idEstrangeiro = dest.texto("idEstrangeiro");
        d.xNome = dest.texto("xNome");
        d.ie = dest.texto("IE");
        d.isuf = dest.texto("ISUF");
        d.email = dest.texto("email");
        const Grupo end = dest.sub("enderDest");
        d.xLgr = end.texto("xLgr");
        d.nro = end.texto("nro");
        d.xCpl = end.texto("xCpl");
        d.xBairro = end.texto("xBairro");
        d.cMun = end.texto("cMun");
        d.xMun = end.texto("xMun");
        d.uf = end.texto("UF");
        d.cep = end.texto("CEP");
        d.cPais = end.texto("cPais");
        d.xPais = end.texto("xPais");
        d.fone = end.texto("fone");
        // These codes may be absent, as an empty value has no characters to fail on, but when
        // present they must be digits only.
        for (const auto& [campo, valor] : {std::pair{"cMun", d.cMun}, {"CEP", d.cep}, {"cPais", d.cPais}})
            for (QChar ch : valor)
                if (ch < u'0' || ch > u'9')
                    throw Falha{invalido(end.campo(campo), valor.toUtf8())};
        n.destinatario = d;
    }

    // Starts at NFe, not infNFe, so that items beside infNFe are found too. It runs before the
    // items are read, so a misplaced one is reported ahead of any fault inside an item.
    confere_itens(nfe, inf);
    int ordem = 0;
    for (const xmlNode* c = inf->children; c; c = c->next)
        if (eh(c, "det")) {
            // Tested before the item is read, so a file over the limit stops at the first item too
            // many.
            if (++ordem > limites.itens)
                throw Falha{u"A NF-e tem mais de %1 itens."_s.arg(limites.itens)};
            n.itens.push_back(item(c, ordem));
        }
    if (n.itens.empty())
        throw Falha{u"A NF-e não tem itens (infNFe/det)."_s};

    const Grupo tot = raiz.sub("total").sub("ICMSTot");
    if (!tot.existe())
        throw Falha{u"A NF-e não tem o campo infNFe/total/ICMSTot."_s};
    Totais& t = n.totais;
    t.vBC = tot.valor("vBC");
    t.vICMS = tot.valor("vICMS");
    t.vBCST = tot.valor("vBCST");
    t.vST = tot.valor("vST");
    t.vProd = tot.valor("vProd");
    t.vFrete = tot.valor("vFrete");
    t.vSeg = tot.valor("vSeg");
    t.vDesc = tot.valor("vDesc");
    t.vII = tot.valor("vII");
    t.vIPI = tot.valor("vIPI");
    t.vPIS = tot.valor("vPIS");
    t.vCOFINS = tot.valor("vCOFINS");
    t.vOutro = tot.valor("vOutro");
    // The invoice total is the one figure of this group that may not default to 0.
    t.vNF = tot.numeroObrigatorio("vNF", 13, 2);

    const Grupo transp = raiz.sub("transp");
    // Without modFrete the field keeps the value Nota starts with.
    if (const auto m = transp.inteiro("modFrete", 1))
        n.modFrete = int(*m);
    documento(transp.sub("transporta"), n.transportadora, nullptr);

    const Grupo cobr = raiz.sub("cobr");
    int dups = 0;
    if (cobr.existe())
        for (const xmlNode* c = cobr.no()->children; c; c = c->next)
            if (eh(c, "dup")) {
                // Same scheme as the items: counted from 1, with the limit tested before reading,
                // and the number goes into the path shown in messages.
                if (++dups > limites.duplicatas)
                    throw Falha{u"A NF-e tem mais de %1 duplicatas."_s.arg(limites.duplicatas)};
                const Grupo g(c, u"cobr/dup[%1]"_s.arg(dups));
                n.duplicatas.push_back({g.texto("nDup"), g.data("dVenc", false), g.valor("vDup")});
            }
    return n;
}

// Deleter for the unique_ptr in le, so the libxml2 tree is freed on each way out, a caught Falha
// included.
struct Doc
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// An XML declaration, comments and processing instructions may come first; a DOCTYPE never.
bool temDeclaracoes(const QByteArray& xml)
{
    // A plain search over the bytes, made before the parser sees them. It also matches inside a
    // comment or a CDATA section, and such a file is refused too.
    return xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY") || xml.contains("<!doctype");
}

} // namespace

// Reads digits with an optional point: no sign, blank, comma or exponent. A point needs digits on
// both sides, so "5." and ".5" are refused. The two limits together must stay within 36 digits for
// num * 100 to fit 128 bits; the callers here reach 21.
std::optional<Decimal> decimal(QByteArrayView texto, int inteiros, int casas)
{
    const qsizetype ponto = texto.indexOf('.');
    const QByteArrayView inteira = ponto < 0 ? texto : texto.first(ponto);
    const QByteArrayView fracao = ponto < 0 ? QByteArrayView() : texto.sliced(ponto + 1);
    if (inteira.isEmpty() || inteira.size() > inteiros || (ponto >= 0 && (fracao.isEmpty() || fracao.size() > casas)))
        return std::nullopt;
    __int128 num = 0, den = 1;
    for (char c : inteira) {
        if (c < '0' || c > '9')
            return std::nullopt;
        num = num * 10 + (c - '0');
    }
    for (char c : fracao) {
        if (c < '0' || c > '9')
            return std::nullopt;
        num = num * 10 + (c - '0');
        den *= 10;
    }
    // Decimal holds cents, hence the factor: "12.50" gives num 1250 and den 100, so 125000/100,
    // which is 1250 cents.
    return Decimal::de_fracao(money::Fracao(num * 100, den));
}

std::variant<Nota, QString> le(const QByteArray& xml, const Limites& limites)
{
    // Comes first so that the scans below run on a bounded text; the parser also takes the size as
    // an int.
    if (xml.size() > limites.bytes)
        return u"O arquivo passa de %1 MB: não é lido."_s.arg(limites.bytes >> 20);
    // the layout is UTF-8: a NUL byte means another encoding, which could hide a declaration
    if (xml.contains('\0'))
        return u"O arquivo não é uma NF-e em XML."_s;
    if (temDeclaracoes(xml))
        return u"O arquivo traz declarações de documento (DOCTYPE), que uma NF-e não tem: não é lido."_s;
    // The loader is global to the process in libxml2. The static initialiser sets it once, before
    // the first parse made here, even with several threads.
    static const bool uma = (xmlSetExternalEntityLoader(semEntidades), true);
    (void)uma;
    // NONET forbids network access, and the other two flags keep libxml2 from printing its own
    // messages. Recovery is not asked for, so malformed XML gives a null document.
    std::unique_ptr<xmlDoc, Doc> doc(xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr,
                                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        return u"O arquivo não é um XML válido."_s;
    // Asks the parsed tree as well, since the byte search knows only three spellings.
    if (doc->intSubset || doc->extSubset)
        return u"O arquivo traz declarações de documento (DOCTYPE), que uma NF-e não tem: não é lido."_s;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const xmlNode* nfe = nullptr;
    // The invoice may be the root itself or sit inside nfeProc or enviNFe; of several in one
    // envelope, only the first is read.
    if (eh(raiz, "NFe"))
        nfe = raiz;
    else if (eh(raiz, "nfeProc") || eh(raiz, "enviNFe"))
        nfe = filho(raiz, "NFe");
    if (!nfe)
        return u"O arquivo não é uma NF-e."_s;
    try {
        Nota n = nota(nfe, limites);
        // The access key is taken from the protocol, which stands beside NFe in nfeProc, not
        // inside it.
        if (eh(raiz, "nfeProc"))
            n.chave = Grupo(raiz, {}).sub("protNFe").sub("infProt").texto("chNFe");
        return n;
    } catch (const Falha& f) {
        return f.mensagem;
    }
}

std::variant<Nota, QString> leArquivo(const QString& caminho, const Limites& limites)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return u"Não foi possível abrir o arquivo %1."_s.arg(caminho);
    // Tested before reading, so an oversized file is not loaded into memory.
    if (f.size() > limites.bytes)
        return u"O arquivo passa de %1 MB: não é lido."_s.arg(limites.bytes >> 20);
    // Asks for one byte past the limit: a file that grew since the test above then arrives too
    // long, and le refuses it instead of parsing a cut text.
    return le(f.read(limites.bytes + 1), limites);
}

} // namespace nfe
