#include "reports/base/RelBaseForm.h"

#include "core/config.h"
#include "core/sessao.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"

#include <QHash>
#include <cmath>
#include <stdexcept>

namespace {

// Excel's number format for a display mask: the same decimals, thousands grouped.
QString formatoPlanilha(const QString& mascara)
{
    if (mascara.isEmpty())
        return {};
    if (mascara.contains(u'/') || mascara.contains(QStringLiteral("hh"), Qt::CaseInsensitive))
        return QStringLiteral("dd/mm/yyyy");
    const int casas = report::maskDecimals(mascara);
    return casas > 0 ? QStringLiteral("#,##0.") + QString(casas, u'0') : QStringLiteral("#,##0");
}

bool ehData(const QString& mascara) { return mascara.contains(u'/') || mascara.contains(QStringLiteral("hh"), Qt::CaseInsensitive); }
bool ehFigura(const QString& mascara) { return !ehData(mascara) && (mascara.contains(u'0') || mascara.contains(u'#')); }

// A figure the layout works out exactly goes to the sheet as a number where a cell's number holds
// it as it is, else as its whole printed text: never a blank, never another figure.
QVariant celula(const QVariant& v, const QString& mascara)
{
    if (v.metaType() == QMetaType::fromType<report::OutOfReach>())
        return report::outOfReachText();
    if (v.metaType() != QMetaType::fromType<money::Decimal>())
        return v;
    const money::Decimal d = v.value<money::Decimal>();
    try {
        if (const double x = d.toDouble(); money::Decimal::de_double(x) == d)
            return x;
    } catch (const std::overflow_error&) {
    }
    return report::formatValue(v, mascara);
}

} // namespace

CabecalhoRel CabecalhoRel::atual()
{
    CabecalhoRel c;
    c.linhas = config::cabecalho();
    c.quando = QDateTime::currentDateTime();
    c.login = login_usuario();
    return c;
}

QString login_usuario()
{
    return usuario_login();
}

QString mascara_preco(int casas)
{
    switch (casas) {
    case 1: return QStringLiteral("R$ #,#0.0");
    case 3: return QStringLiteral("R$ #,###0.000");
    case 4: return QStringLiteral("R$ #,####0.0000");
    case 5: return QStringLiteral("R$ #,#####0.00000");
    case 6: return QStringLiteral("R$ #,######0.000000");
    default: return QStringLiteral("R$ #,##0.00");
    }
}

QString mascara_preco()
{
    return mascara_preco(config::casas_decimais_produto());
}

TRelBaseForm::TRelBaseForm(const Opcoes& o, const CabecalhoRel& c)
{
    setLandscape(o.paisagem);
    setMargins(10, 10, 10, 10);
    const qreal largura = contentWidth();
    const qreal direita = largura - 80;

    auto& t = title();
    for (int i = 0; i < 4; ++i) {
        auto& l = t.label({0, i == 0 ? 0.0 : 1.5 + 4.0 * i, direita, 0}, c.linhas.value(i))
                      .name(QStringLiteral("CAB%1").arg(i + 1));
        if (i == 0)
            l.bold().size(11);
    }
    t.label({direita, 0, 0, 0}, c.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))).right().name(QStringLiteral("qrl_data"));
    t.label({direita, 5, 0, 0}, QStringLiteral("GERADO POR: ") + c.login).right().name(QStringLiteral("qrl_geradopor"));
    if (o.paginas)
        t.pageNumber({direita, 9.5, 0, 0}).right().name(QStringLiteral("qrl_pagina"));
    t.label({0, 19, 0, 0}, QString()).bold().size(12).center().name(o.nomeTitulo);
    t.hline(25.5, 0.3);
    t.height(27);

    if (o.paginas) {
        auto& ph = pageHeader().fromSecondPage();
        ph.pageNumber({direita, 0, 0, 0}).right().name(QStringLiteral("qrl_pagina2"));
        ph.height(5.5);
    }

    columnHeader().hline(4.5, 0.2);
    columnHeader().height(5.2);
    detail().height(4.5);

    auto& r = summary();
    r.hline(1, 0.3);
    // the left half, over more lines for many companies; members put their totals on the right half
    r.label({0, yTotais, largura / 2, 0}, QString()).name(o.nomeEmpresa).visible(false).stretch();
    r.height(8);
    setColumnGap(1.5);
    nomeTitulo_ = o.nomeTitulo;
    nomeEmpresa_ = o.nomeEmpresa;
}

void TRelBaseForm::setTitulo(const QString& titulo)
{
    item(nomeTitulo_).text(titulo);
}

void TRelBaseForm::setEmpresa(const QString& ids, const QString& nomes)
{
    report::Element& e = item(nomeEmpresa_);
    e.text(nomes.isEmpty() ? QString() : QStringLiteral("EMPRESA: ") + ids + QStringLiteral(" - ") + nomes);
    e.visible(!nomes.isEmpty());
}

TRelBaseForm::Column TRelBaseForm::coluna(const QString& titulo, const QString& campo, qreal largura, const QString& mascara)
{
    Column c = column(titulo, campo, largura, mascara);
    registra(c, titulo, [campo](const report::Row& r) { return r[campo]; }, mascara, largura);
    return c;
}

TRelBaseForm::Column TRelBaseForm::coluna(const QString& titulo, report::Value valor, qreal largura, const QString& mascara)
{
    Column c = column(titulo, valor, largura, mascara);
    registra(c, titulo, std::move(valor), mascara, largura);
    return c;
}

void TRelBaseForm::registra(Column c, const QString& titulo, report::Value valor, const QString& mascara, qreal largura)
{
    // about two characters of the sheet per 3 mm of paper
    planilhaColunas_.push_back({sheet::Column{titulo, formatoPlanilha(mascara), std::max(6.0, largura / 1.6)},
                                std::move(valor), &c.caption, &c.field});
}

void TRelBaseForm::trocaColuna(const QString& titulo, const QString& novoTitulo, const QString& campo)
{
    for (ColunaPlanilha& c : planilhaColunas_)
        if (c.coluna.title == titulo) {
            c.coluna.title = novoTitulo;
            c.legenda->text(novoTitulo);
            c.campo->column(campo);
            c.valor = [campo](const report::Row& r) { return r[campo]; };
        }
}

void TRelBaseForm::ocultaColuna(const QString& titulo)
{
    for (ColunaPlanilha& c : planilhaColunas_)
        if (c.coluna.title == titulo) {
            c.legenda->visible(false);
            c.campo->visible(false);
        }
}

report::Document TRelBaseForm::gera(db::Query& query)
{
    if (!query.isOpen())
        query.open();
    QStringList colunas = query.columns();
    return gera(colunas, query.fetchAll());
}

report::Document TRelBaseForm::gera(const QStringList& colunas, std::vector<QVariantList> linhas)
{
    cresceLinhas();
    colunas_ = colunas;
    linhas_ = std::move(linhas);
    return run(colunas_, linhas_);
}

void TRelBaseForm::cresceLinhas()
{
    // the companies' line ends before a total a member put on its half, its lines going below
    report::Element& empresa = item(nomeEmpresa_);
    const QRectF r = empresa.rect();
    qreal fim = r.right();
    for (const report::Element& e : summary().elements())
        if (&e != &empresa && e.visible() && e.kind() != report::Element::Line && e.rect().x() > r.x() && e.rect().x() < fim &&
            std::abs(e.rect().y() - r.y()) < 3)
            fim = e.rect().x() - 1.5;
    if (fim - r.x() >= 30)
        empresa.width(fim - r.x());

    // a text or figure wider than its place goes on over more lines, the row (or group line)
    // growing with it and what it prints below moving down, at the captions' size rather than
    // shrunk: a figure breaks only at its thousands separators, a total of a footer and a label
    // given a figure's mask (a total the dialog formatted) as well; dates fit their columns
    // a caption too (a price table's own name), the rule below the captions moving down, and the
    // heading's lines (the firm's name and address, a filter naming a client)
    for (report::Band* b : {&title(), &pageHeader(), &columnHeader()}) {
        for (report::Element& e : b->elements())
            if (e.kind() == report::Element::Text)
                e.stretch();
        b->flow();
    }
    for (report::Band* b : bands()) {
        if (b == &title() || b == &pageHeader() || b == &columnHeader() || b == &pageFooter())
            continue;
        for (report::Element& e : b->elements())
            if (((e.kind() == report::Element::Field || e.kind() == report::Element::Sum) && !ehData(e.mask())) ||
                (e.kind() == report::Element::Text && ehFigura(e.mask())))
                e.stretch();
        b->flow();
    }
}

sheet::Gravacao TRelBaseForm::salvaPlanilha(const QString& arquivo) const
{
    auto indice = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < colunas_.size(); ++i)
        indice->insert(colunas_[i].toUpper(), i);
    std::vector<sheet::Column> colunas;
    std::vector<const ColunaPlanilha*> usadas;
    for (const ColunaPlanilha& c : planilhaColunas_)
        if (c.campo->visible()) {
            colunas.push_back(c.coluna);
            usadas.push_back(&c);
        }
    const auto linha = [&](qint64 i) {
        const report::Row row(indice, linhas_[size_t(i)]);
        QVariantList l;
        for (const ColunaPlanilha* c : usadas)
            l << celula(c->valor(row), c->campo->mask());
        return l;
    };
    return sheet::writeXlsx(arquivo, colunas, qint64(linhas_.size()), linha);
}

void TRelBaseForm::visualiza(const report::Document& doc, QWidget* parent) const
{
    if (!planilha_) {
        report::preview(doc, parent);
        return;
    }
    report::preview(doc, [this](const QString& arquivo) { return salvaPlanilha(arquivo); }, parent);
}
