/*
 * Turns a report template stored as XML into a printed document, and lists what in it was not
 * carried out. modelo_custom reads the file under a size limit, le_modelo refuses a DOCTYPE and
 * parses, and Leitor walks page, bands and objects while filling a report::Report. Flow bands
 * become detail bands that share one list of rows, linhas_: a row's first value is its band's key,
 * such as "D2", and a band prints the rows that carry its key. The report runs after the page is
 * read, as the column count is known only then.
 */
#include "service_orders/impressao/modelo_custom.h"

#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

#define S QStringLiteral

namespace osimp {

namespace {

// At 96 pixels to the inch, 96 becomes 25.4 mm. Paper sizes and margins skip this factor: they are
// taken as millimetres already.
constexpr qreal kMmPorPx = 25.4 / 96; // the template's positions are screen pixels

using Dados = std::vector<QVariantMap>;

QString atributo(xmlNode* n, const char* nome)
{
    // xmlGetProp returns a copy the caller has to free, hence the conversion before xmlFree. A
    // missing attribute and an empty one look alike to callers, which test isEmpty().
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    if (!v)
        return {};
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}
// A number of the template's geometry (positions, sizes, margins), "C" notation.
qreal numero_xml(const QString& t) { return std::strtod(t.toLatin1().constData(), nullptr); }
qreal mm(xmlNode* n, const char* nome) { return numero_xml(atributo(n, nome)) * kMmPorPx; }
QString classe(xmlNode* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

// Keeps the listed columns and inserts each of them even when the row lacks it, with an invalid
// value. resolve tells an unknown field by contains(), so a listed column is not reported as
// nonexistent.
QVariantMap so(const QVariantMap& m, const QStringList& colunas)
{
    QVariantMap r;
    for (const QString& c : colunas)
        r.insert(c, m.value(c));
    return r;
}

// The five datasets the template sees by name.
std::map<QString, Dados> conjuntos(const Ordem& o, const Config& c)
{
    static const QStringList ordem = QStringLiteral(
        "ANOTA CENTROCUSTO DATACADASTRO DATAENTREGA DATAPENTREGA DEFEITO DESCRICAO FONESOLICITANTE FORMADEPAGTO GARANTIA "
        "GARANTIAANOTA GARANTIADATA LOCALATENDIMENTO NFISCAL NFISCALDATA NOMECLIENTE NORDEM NSERIE PLANODECONTA REPARO SITUACAO "
        "SOLICITANTE TECNICO TIPOATENDIMENTO VLDESCONTO VLDESLOCAMENTO VLPECAS VLSERVICOS VLTOTAL VOLTS HORAFIN CAMPO1 CAMPO2 "
        "CAMPO3 NPROTOCOLO MARCA VENDEDOR HORAINI").split(u' ');
    static const QStringList prod = QStringLiteral("IDOSPROD EMPRESA IDORDEM NPROD DESCRICAO QTDE VALOR VALORTOTAL BAIXA OBS DATABAIXA").split(u' ');
    static const QStringList serv = QStringLiteral("IDOSSERV EMPRESA IDORDEM NSERVICO DESCRICAO QTDE VALOR VALORTOTAL OBS TIPO").split(u' ');
    std::map<QString, Dados> r;
    r[S("FDSORDEMSERVICO")] = {so(o.ordem, ordem)};
    r[S("FDBCLIENTES")] = {o.cliente};
    r[S("FDBCONFIG")] = {so(c.cfg, {S("CAB1"), S("CAB2"), S("CAB3"), S("CAB4"), S("OS_TERMOS")})};
    for (const QVariantMap& l : o.produtos)
        r[S("FDBPRODOS")].push_back(so(l, prod));
    for (const QVariantMap& l : o.servicos)
        r[S("FDBSERVOS")].push_back(so(l, serv));
    return r;
}

// A number's display format of the template: "%2.2n" grouped, "%2.2m" money, "%2.2f" plain.
QString mascara(xmlNode* n)
{
    // With "%2.2n" the groups are 2 and n, giving "#,##0.00"; "%2.0f" gives "0". Any other format
    // gives an empty mask, and valor then prints the number without one.
    const QString f = atributo(n, "DisplayFormat.FormatStr");
    static const QRegularExpression re(S("^%\\d*\\.(\\d+)([nmf])$"));
    const auto m = re.match(f);
    if (!m.hasMatch())
        return {};
    const int casas = m.captured(1).toInt();
    const QString dec = casas > 0 ? u'.' + QString(casas, u'0') : QString();
    if (m.captured(2) == u"n")
        return S("#,##0") + dec;
    if (m.captured(2) == u"m")
        return S("R$ #,##0") + dec;
    return u'0' + dec;
}

// Reads one template, once: le() appends to rep_, linhas_ and the counters without clearing them,
// so a second call would mix two documents.
class Leitor
{
public:
    // fonte_ is a reference, so the FonteModelo must outlive the reader; dados_ is a copy.
    Leitor(const FonteModelo& f, const QDate& hoje) : dados_(f.dados), fonte_(f), hoje_(hoje) {}

    ModeloCustom le(xmlNode* raiz)
    {
        rep_.setName(fonte_.nome);
        // The report's built-in detail band would print for the rows too; it is silenced so that
        // the keyed bands alone answer to them.
        rep_.detail().printIf([](const report::Row&) { return false; });
        QFont f(S("Arial"));
        f.setPointSizeF(10);
        rep_.setFont(f);
        const QString script = atributo(raiz, "ScriptText.Text").trimmed();
        static const QRegularExpression vazio(S("^begin\\s*end\\.?$"), QRegularExpression::CaseInsensitiveOption);
        if (!script.isEmpty() && !vazio.match(script).hasMatch())
            nota(S("Script do modelo (não executado)"));
        eventos(raiz);
        bool pagina = false;
        for (xmlNode* n = raiz->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            const QString k = classe(n);
            if (k == u"TfrxReportPage" && !pagina) {
                pagina = true;
                le_pagina(n);
            } else if (k == u"TfrxReportPage") {
                nota(S("Página adicional %1").arg(atributo(n, "Name")));
            } else if (k != u"TfrxDataPage" && k != u"Datasets" && k != u"Variables" && k != u"Styles") {
                nota(S("%1 %2").arg(k, atributo(n, "Name")).trimmed());
            }
        }
        if (!pagina)
            throw ErroModelo(S("O modelo personalizado não tem nenhuma página."));
        // a value too long for its fixed box prints smaller, down to the template's smallest
        // caption, before it is cut; a template without captions keeps its texts' sizes
        if (rotulo_ > 0)
            rep_.setMinimumSize(rotulo_);
        // Value 0 of a row is the band's key, under KIND, and cell i sits at value i + 1, under
        // Ci. Shorter rows are padded to the widest band: with celulas_ at 5 there are 6 columns,
        // and a row of key and 2 cells gets 3 empty texts.
        QStringList cols{S("KIND")};
        for (int i = 0; i < std::max(1, celulas_); ++i)
            cols << S("C%1").arg(i);
        for (auto& l : linhas_)
            while (l.size() < cols.size())
                l << QString();
        ModeloCustom r{rep_.run(cols, linhas_), ignorados_};
        return r;
    }

private:
    void nota(const QString& t)
    {
        // A band repeated over many rows can meet the same problem on every one; the check keeps
        // one note for it, in the order first met.
        if (!ignorados_.contains(t))
            ignorados_ << t;
    }
    void eventos(xmlNode* n)
    {
        for (xmlAttr* a = n->properties; a; a = a->next) {
            const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(a->name));
            if (nome.startsWith(S("On")))
                nota(S("Evento %1 de %2 (não executado)").arg(nome, atributo(n, "Name")));
        }
    }

    void le_pagina(xmlNode* p)
    {
        const qreal largura = numero_xml(atributo(p, "PaperWidth")), altura = numero_xml(atributo(p, "PaperHeight"));
        if (largura > 0 && altura > 0) {
            // The short side goes first and the landscape flag does the turning: a 297 x 210 page
            // with poLandscape is set as 210 x 297 and landscape. Without both sizes the report
            // keeps its own paper, and Orientation is not read.
            rep_.setPaper({std::min(largura, altura), std::max(largura, altura)});
            rep_.setLandscape(atributo(p, "Orientation") == u"poLandscape");
        }
        auto margem = [p](const char* k, qreal padrao) {
            const QString v = atributo(p, k);
            return v.isEmpty() ? padrao : numero_xml(v);
        };
        rep_.setMargins(margem("LeftMargin", 10), margem("TopMargin", 10), margem("RightMargin", 10), margem("BottomMargin", 10));
        std::vector<xmlNode*> bandas;
        for (xmlNode* n = p->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE)
                bandas.push_back(n);
        // the flow goes down the page as the designer placed the bands
        std::stable_sort(bandas.begin(), bandas.end(), [](xmlNode* a, xmlNode* b) { return mm(a, "Top") < mm(b, "Top"); });
        for (xmlNode* b : bandas)
            le_banda(b);
    }

    // Sends a band to one of two treatments. The title, page header, page footer and summary are
    // resolved once by fixa; data bands and the headers, footers and children among them go
    // through repetida and take their place in the flow.
    void le_banda(xmlNode* b)
    {
        const QString k = classe(b);
        eventos(b);
        if (k == u"TfrxReportTitle")
            return fixa(primeira(), b);
        if (k == u"TfrxPageHeader")
            return fixa(rep_.pageHeader(), b);
        if (k == u"TfrxPageFooter") {
            // estica() reads this flag while fixa runs, so it has to be set before and cleared
            // after, or later bands would lose their growing texts.
            rodape_ = true;
            fixa(rep_.pageFooter(), b);
            rodape_ = false;
            return;
        }
        if (k == u"TfrxReportSummary")
            return fixa(rep_.summary(), b);
        if (k == u"TfrxMasterData" || k == u"TfrxDetailData") {
            const QString nome = atributo(b, "DataSetName").toUpper();
            const auto it = dados_.find(nome);
            if (it == dados_.end()) {
                nota(S("Banda %1 sobre \"%2\", que não é um dos conjuntos %3").arg(atributo(b, "Name"), atributo(b, "DataSetName"), fonte_.documento));
                return;
            }
            return repetida(b, it->second);
        }
        // One empty row makes the band print once, and its fields then read the first row of their
        // dataset.
        if (k == u"TfrxHeader" || k == u"TfrxFooter" || k == u"TfrxChild" || k == u"TfrxColumnHeader")
            return repetida(b, {QVariantMap()});
        nota(S("%1 %2").arg(k, atributo(b, "Name")).trimmed());
    }

    // The report's title as the flow's first band: a text longer than a page in it goes on over
    // the next pages, as in any band of the flow.
    report::Band& primeira()
    {
        // bandas_ is shared with repetida, so no two bands get the same key. The lambda copies the
        // key because it is called later, during run().
        const QString chave = S("D%1").arg(++bandas_);
        report::Band& band = rep_.addDetail();
        band.printIf([chave](const report::Row& r) { return r.values().value(0).toString() == chave; });
        // The row goes to the front of linhas_, so the title prints first even when bands placed
        // above it on the page were read earlier.
        linhas_.insert(linhas_.begin(), QVariantList{chave});
        return band;
    }

    // A band of the page's frame: its texts resolved once, over the order.
    void fixa(report::Band& band, xmlNode* b)
    {
        band.height(mm(b, "Height"));
        // The empty row makes resolve take the first row of whichever dataset a field names. The
        // texts come back as QString, which objetos prints as labels.
        objetos(band, b, [this](const QString& t, const QString& m) { return resolve(t, m, {}); },
                [this, &band](const QRectF& r, const QString& conj, const QString& campo) {
                    const auto d = dados_.find(conj.toUpper());
                    const QImage img = d == dados_.end() || d->second.empty() ? QImage()
                                                                              : QImage::fromData(bytes_figura(conj, campo, d->second.front()));
                    if (!img.isNull())
                        band.image(r, img);
                });
    }

    // A band in the flow, once per row of its dataset; each text a cell of the row.
    void repetida(xmlNode* b, const Dados& dados)
    {
        const QString chave = S("D%1").arg(++bandas_);
        report::Band& band = rep_.addDetail();
        band.printIf([chave](const report::Row& r) { return r.values().value(0).toString() == chave; });
        band.height(mm(b, "Height"));
        // each cell a text to resolve, or a picture's field (the text empty, the field set)
        struct Celula
        {
            QString texto, mascara, conjunto, campo;
        };
        std::vector<Celula> celulas;
        objetos(
            band, b,
            [&celulas](const QString& t, const QString& m) {
                celulas.push_back({t, m, {}, {}});
                // Taken after the push, so the first cell gets 1, the value just past the key.
                const int i = int(celulas.size());
                return report::Value([i](const report::Row& r) { return r.values().value(i); });
            },
            [&celulas, &band](const QRectF& r, const QString& conj, const QString& campo) {
                celulas.push_back({{}, {}, conj, campo});
                // Pictures go by column name, which counts from 0: the first cell is value 1 in
                // the lambda above and column C0 here.
                band.image(r, S("C%1").arg(celulas.size() - 1));
            });
        // A row is the key and then the cells already resolved, so nothing is looked up in the
        // datasets at print time. A dataset without rows adds none and the band does not print.
        for (const QVariantMap& linha : dados) {
            QVariantList l{chave};
            for (const Celula& c : celulas)
                if (c.campo.isEmpty())
                    l << resolve(c.texto, c.mascara, linha);
                else
                    l << bytes_figura(c.conjunto, c.campo, linha);
            celulas_ = std::max(celulas_, int(celulas.size()));
            linhas_.push_back(l);
        }
    }

    QByteArray bytes_figura(const QString& conj, const QString& campo, const QVariantMap& linha) const
    {
        return fonte_.figura ? fonte_.figura(conj.toUpper(), campo.toUpper(), linha) : QByteArray();
    }

    // Draws a band's objects for both fixa and repetida; texto and figuraCampo decide whether
    // content is fixed now or read from the row. The type texto returns picks label or field at
    // compile time, since if constexpr drops the branch not taken.
    template <class Texto, class FiguraCampo>
    void objetos(report::Band& band, xmlNode* b, Texto texto, FiguraCampo figuraCampo)
    {
        // Cleared per band; fonte() sets it when a memo grows, and the end of this method reads it
        // to turn flow() on.
        estica_ = false;
        for (xmlNode* n = b->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            eventos(n);
            const QString k = classe(n);
            const QRectF r(mm(n, "Left"), mm(n, "Top"), mm(n, "Width"), mm(n, "Height"));
            if (k == u"TfrxMemoView" || k == u"TfrxSysMemoView") {
                const QString t = atributo(n, "Text").replace(S("\r\n"), S("\n"));
                auto valor = texto(t, mascara(n));
                report::Element& e = [&]() -> report::Element& {
                    if constexpr (std::is_same_v<decltype(valor), QString>)
                        return band.label(r, valor);
                    else
                        return band.field(r, valor);
                }();
                fonte(e, n);
                // a caption: the designer's own text, no field in it
                if (!t.trimmed().isEmpty() && !t.contains(u'['))
                    rotulo_ = rotulo_ > 0 ? std::min(rotulo_, pontos(n)) : pontos(n);
                // a frame on any side draws the memo's box, a growing memo's as tall as its text
                if (atributo(n, "Frame.Typ").toInt() != 0) {
                    // A frame one pixel wide is 0.26 mm; one absent or thinner than 0.1 mm is
                    // drawn at 0.1.
                    const qreal pena = std::max<qreal>(0.1, numero_xml(atributo(n, "Frame.Width")) * kMmPorPx);
                    if (estica(n))
                        e.frame(pena);
                    else
                        band.box(r, pena);
                }
            } else if (k == u"TfrxLineView") {
                band.line(r.topLeft(), r.bottomRight(), std::max<qreal>(0.1, numero_xml(atributo(n, "Frame.Width")) * kMmPorPx));
            } else if (k == u"TfrxShapeView") {
                band.box(r, 0.2);
            } else if (k == u"TfrxPictureView" && !atributo(n, "DataField").isEmpty()) {
                const QString conj = atributo(n, "DataSet").isEmpty() ? atributo(n, "DataSetName") : atributo(n, "DataSet");
                figuraCampo(r, conj, atributo(n, "DataField"));
            } else if (k == u"TfrxPictureView") {
                const QImage img = figura(atributo(n, "Picture.PropData"));
                if (img.isNull())
                    nota(S("Figura %1 sem imagem legível").arg(atributo(n, "Name")));
                else
                    band.image(r, img);
            } else {
                nota(S("%1 %2").arg(k, atributo(n, "Name")).trimmed());
            }
        }
        // what lies under a growing text moves down with it instead of printing under it; a band
        // without one keeps its objects as drawn
        if (estica_)
            band.flow();
    }

    // The memo's size in points: its font's height in screen pixels, or the report's.
    qreal pontos(xmlNode* n) const
    {
        // The sign of Font.Height is ignored: -13 pixels give 13 * 72 / 96 = 9.75 points.
        const qreal altura = numero_xml(atributo(n, "Font.Height"));
        return altura != 0 ? std::abs(altura) * 72 / 96 : rep_.font().pointSizeF();
    }

    // A memo that grows with its text; the page footer's keep to their boxes, as the room every
    // page's body leaves the footer is its own height.
    bool estica(xmlNode* n) const
    {
        const QString modo = atributo(n, "StretchMode");
        return !rodape_ && (modo == u"smMaxHeight" || modo == u"smActualHeight");
    }

    void fonte(report::Element& e, xmlNode* n)
    {
        const QString familia = atributo(n, "Font.Name");
        if (!familia.isEmpty())
            e.family(familia);
        if (numero_xml(atributo(n, "Font.Height")) != 0)
            e.size(pontos(n));
        const int estilo = atributo(n, "Font.Style").toInt();
        // The style is a set of bits: 1 is bold and 2 italic, so 3 gives both; higher bits are not
        // read.
        e.bold(estilo & 1).italic(estilo & 2);
        const QString h = atributo(n, "HAlign");
        if (h == u"haRight")
            e.right();
        else if (h == u"haCenter")
            e.center();
        if (estica(n)) {
            e.stretch();
            estica_ = true;
        } else {
            e.wrap();
        }
    }

    // A picture stored in the template: the graphic's class name, then its data.
    static QImage figura(const QString& hex)
    {
        const QByteArray b = QByteArray::fromHex(hex.toLatin1());
        if (b.isEmpty())
            return {};
        // The first byte is the length of the class name: with 10 there, the data starts at byte
        // 11. quint8 keeps a length above 127 from turning negative. When the data does not
        // decode, 4 more bytes are skipped and it is tried again; a null image is left for the
        // caller to note.
        const int n = quint8(b[0]);
        const QByteArray dados = b.mid(1 + n);
        QImage img = QImage::fromData(dados);
        if (img.isNull())
            img = QImage::fromData(dados.mid(4)); // a size before the data
        return img;
    }

    // The text with each [Dataset."FIELD"] replaced by the row's value; other expressions named.
    QString resolve(const QString& texto, const QString& mascara, const QVariantMap& linha)
    {
        static const QRegularExpression re(S("\\[([^\\[\\]]*)\\]"));
        static const QRegularExpression campo(S("^\\s*(\\w+)\\s*\\.\\s*\"?([^\"]+?)\"?\\s*$"));
        // Copies the text between expressions as it goes; ultimo is the end of the last one
        // handled. An expression is tried as a dataset field, then as a variable, then as Date,
        // and what matches none stays in the text with its brackets and leaves a note. "OS
        // [FDSORDEMSERVICO."NORDEM"]" with NORDEM 15 gives "OS 15".
        QString r;
        qsizetype ultimo = 0;
        auto it = re.globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            r += texto.mid(ultimo, m.capturedStart() - ultimo);
            ultimo = m.capturedEnd();
            const QString expr = m.captured(1);
            const auto c = campo.match(expr);
            if (c.hasMatch()) {
                const QString conj = c.captured(1).toUpper(), col = c.captured(2).trimmed().toUpper();
                const auto d = dados_.find(conj);
                if (d != dados_.end()) {
                    // a field of the band's own dataset reads its row; any other the first row
                    const QVariantMap& fonte = !linha.isEmpty() && linha.contains(col) ? linha : (d->second.empty() ? linha : d->second.front());
                    if (!fonte.contains(col))
                        nota(S("Campo %1.\"%2\" inexistente").arg(c.captured(1), c.captured(2)));
                    r += valor(fonte.value(col), mascara);
                    continue;
                }
            }
            // Names are looked up in upper case, so the keys of variaveis must be written that
            // way.
            if (const auto v = fonte_.variaveis.find(expr.trimmed().toUpper()); v != fonte_.variaveis.end()) {
                r += v.value();
                continue;
            }
            if (expr.trimmed().compare(S("Date"), Qt::CaseInsensitive) == 0) {
                r += hoje_.toString(S("dd/MM/yyyy"));
                continue;
            }
            nota(S("Expressão [%1] (não calculada)").arg(expr));
            r += m.captured(0);
        }
        return r + texto.mid(ultimo);
    }

    static QString valor(const QVariant& v, const QString& mascara)
    {
        const auto tipo = v.typeId();
        // The mask applies to values stored as numbers; a number that came as text goes to
        // formatValue. This local name hides the function, hence osimp::numero below.
        const bool numero = tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Float;
        if (numero && !mascara.isEmpty())
            return osimp::numero(v, mascara);
        return report::formatValue(v);
    }

    std::map<QString, Dados> dados_;
    const FonteModelo& fonte_;
    QDate hoje_;
    report::Report rep_;
    std::vector<QVariantList> linhas_;
    QStringList ignorados_;
    int bandas_ = 0, celulas_ = 0;
    qreal rotulo_ = 0; // the smallest caption's size
    bool estica_ = false; // the band being read has a growing text
    bool rodape_ = false; // reading the page footer
};

} // namespace

QByteArray le_arquivo_modelo(QFile& arquivo, const QString& documento, const QString& nome)
{
    const auto grande = [&] {
        return ErroModelo(S("O modelo personalizado %1 (%2) passa de 10 MB: não é lido.").arg(documento, nome));
    };
    // The size is checked before anything is read, so a large file costs no memory. The 10 MB in
    // the message is plain text and has to be changed together with kMaiorModelo.
    if (arquivo.size() > kMaiorModelo)
        throw grande();
    QByteArray xml = arquivo.read(kMaiorModelo + 1); // a file that grows meanwhile is held to the limit too
    if (xml.size() > kMaiorModelo)
        throw grande();
    return xml;
}

namespace {

// A DOCTYPE before the root element; libxml2 may stop at what it declares (an entity it may not
// load) before the document is seen, so the prolog is looked at first.
bool tem_doctype(const QByteArray& xml)
{
    qsizetype i = xml.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i])))
            ++i;
        // Nine characters are the length of "<!DOCTYPE"; upper-casing them catches it in lower
        // case as well. Comments and processing instructions are stepped over, so a DOCTYPE after
        // them is still found.
        const QByteArray resto = xml.mid(i, 9).toUpper();
        if (resto.startsWith("<?") || resto.startsWith("<!--")) {
            const QByteArray fim = resto.startsWith("<?") ? "?>" : "-->";
            const qsizetype f = xml.indexOf(fim, i + 2);
            if (f < 0)
                return false;
            i = f + fim.size();
            continue;
        }
        return resto == "<!DOCTYPE";
    }
}

} // namespace

ModeloCustom le_modelo(const QByteArray& xml, const FonteModelo& f, const QDate& hoje)
{
    if (tem_doctype(xml))
        throw ErroModelo(S("O modelo personalizado %1 (%2) traz uma declaração DOCTYPE, que não é aceita.").arg(f.documento, f.arquivo));
    // no network, no external entity, no DTD loaded: the file is data only
    const QByteArray nome = f.arquivo.toUtf8();
    // doc owns the nodes that raiz and Leitor use, and xmlFreeDoc runs on the throws below as well
    // as on return.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), nome.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!doc)
        throw ErroModelo(S("Não foi possível ler o modelo personalizado %1 (%2): o arquivo não é um XML válido.").arg(f.documento, f.arquivo));
    // A second look at what the parser built, for a DOCTYPE the byte scan did not recognise, for
    // example in a file stored as UTF-16.
    if (doc->intSubset || doc->extSubset)
        throw ErroModelo(S("O modelo personalizado %1 (%2) traz uma declaração DOCTYPE, que não é aceita.").arg(f.documento, f.arquivo));
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz || classe(raiz) != u"TfrxReport")
        throw ErroModelo(S("O arquivo %1 não é um modelo de relatório.").arg(f.arquivo));
    return Leitor(f, hoje).le(raiz);
}

ModeloCustom le_modelo_custom(const QByteArray& xml, const Ordem& o, const Config& c, const QDate& hoje)
{
    // variaveis and figura are not filled here, so a bracketed expression in this template
    // resolves as a field of one of the datasets or as Date.
    FonteModelo f;
    f.dados = conjuntos(o, c);
    f.nome = S("Ordem de Serviço");
    f.arquivo = S("OSCustom.fr3");
    f.documento = S("da OS");
    return le_modelo(xml, f, hoje);
}

ModeloCustom modelo_custom(const QString& arquivo, const Ordem& o, const Config& c, const QDate& hoje)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroModelo(S("Não foi possível abrir o modelo personalizado da OS: %1").arg(arquivo));
    return le_modelo_custom(le_arquivo_modelo(f, S("da OS"), QFileInfo(arquivo).fileName()), o, c, hoje);
}

} // namespace osimp

#undef S
