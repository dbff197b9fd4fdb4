#include "registries/clientes/RelFichaCliForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "registries/clientes/clientes.h"
#include "registries/comum/impressos.h"

#include <QFontMetricsF>

namespace {

struct Celula
{
    QString rotulo;
    report::Value valor;
    qreal largura; // mm; 0 reaches the right edge
};

report::Value campo(const QString& coluna)
{
    return [coluna](const report::Row& r) { return r[coluna]; };
}

// A phone prints as "type: number", and not at all without a number.
report::Value fone(int n)
{
    return [n](const report::Row& r) -> QVariant {
        const QString numero = r[QStringLiteral("FONE%1").arg(n)].toString();
        if (numero.isEmpty())
            return QString();
        return r[QStringLiteral("FONE%1TIPO").arg(n)].toString() + QStringLiteral(": ") + numero;
    };
}

constexpr qreal alturaLinha = 7;

// Width in mm of a bold text in the report's font.
qreal larguraTexto(QFont f, const QString& texto)
{
    const qreal mmPorPonto = 25.4 / 72;
    const qreal pontos = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
    f.setBold(true);
    f.setPixelSize(1000);
    return QFontMetricsF(f).horizontalAdvance(texto) / 1000 * pontos * mmPorPonto;
}

} // namespace

TRelFichaCliForm::TRelFichaCliForm(const QStringList& cab)
{
    setName(QStringLiteral("Ficha do Cliente"));
    setMargins(12, 10, 12, 10);
    const qreal largura = contentWidth();

    // a header line longer than the page goes on over another line
    auto& t = title();
    qreal ty = 0;
    for (int i = 0; i < 4; ++i) {
        QFont f = font();
        if (i == 0) {
            f.setBold(true);
            f.setPointSizeF(11);
        }
        const QStringList partes = report::wrapLines(f, cab.value(i), largura);
        for (qsizetype k = 0; k < partes.size(); ++k) {
            auto& l = t.label({0, ty, 0, 0}, partes[k]);
            if (k == 0)
                l.name(QStringLiteral("CAB%1").arg(i + 1));
            if (i == 0)
                l.bold().size(11);
            ty += i == 0 ? 5.5 : 4;
        }
    }
    t.height(std::max<qreal>(20, ty + 4));

    detail().label({0, 0, 0, 8}, QStringLiteral("FICHA DO CLIENTE")).bold().size(13).center();
    detail().height(10);
    const std::vector<std::vector<Celula>> linhas = {
        {{QStringLiteral("CÓDIGO:"), campo(QStringLiteral("COD")), 60}, {QStringLiteral("CNPJ/CPF:"), campo(QStringLiteral("CNPJCPF")), 0}},
        {{QStringLiteral("NOME / RAZÃO SOCIAL:"), campo(QStringLiteral("RAZAO")), 0}},
        {{QStringLiteral("NOME FANTASIA:"), campo(QStringLiteral("FANTASIA")), 0}},
        {{QStringLiteral("DATA DE NASCIMENTO:"), campo(QStringLiteral("DATANASC")), 0}},
        {{QStringLiteral("INSC. ESTADUAL:"), campo(QStringLiteral("IE")), 95}, {QStringLiteral("RG:"), campo(QStringLiteral("RG")), 0}},
        {{QString(), fone(1), 62}, {QString(), fone(2), 62}, {QString(), fone(3), 0}},
        {{QStringLiteral("ENDEREÇO:"), campo(QStringLiteral("ENDERECO")), 150}, {QStringLiteral("Nº:"), campo(QStringLiteral("NUMERO")), 0}},
        {{QStringLiteral("BAIRRO:"), campo(QStringLiteral("BAIRRO")), 130}, {QStringLiteral("CEP:"), campo(QStringLiteral("CEP")), 0}},
        {{QStringLiteral("CIDADE:"), campo(QStringLiteral("CIDADE")), 90}, {QStringLiteral("UF:"), campo(QStringLiteral("UF")), 20},
         {QStringLiteral("COMPL.:"), campo(QStringLiteral("COMPLEMENTO")), 0}},
        {{QStringLiteral("CONTATO:"), campo(QStringLiteral("CONTATO")), 80}, {QStringLiteral("E-MAIL:"), campo(QStringLiteral("EMAIL1")), 0}},
    };
    // each framed row a band of its own: a value longer than its cell goes on over more lines
    // and the row, its frame and the rows below move down with it
    for (const auto& linha : linhas) {
        auto& d = addDetail();
        d.hline(0, 0.2);
        d.line({0, 0}, {0, alturaLinha}, 0.2).toBottom();
        qreal x = 0;
        for (const Celula& c : linha) {
            const qreal w = c.largura > 0 ? c.largura : largura - x;
            d.line({x + w, 0}, {x + w, alturaLinha}, 0.2).toBottom();
            qreal rotulo = 0;
            if (!c.rotulo.isEmpty()) {
                d.label({x + 1.5, 0, 0, alturaLinha}, c.rotulo).bold().width(0);
                rotulo = 2.0 + larguraTexto(font(), c.rotulo);
                d.elements().back().width(rotulo);
            }
            d.field({x + 1.5 + rotulo, 1.8, w - 3 - rotulo, alturaLinha - 1.8}, c.valor).stretch();
            x += w;
        }
        d.height(alturaLinha);
    }
    // the notes in a box of their own size at least, longer ones growing it
    auto& n = addDetail();
    const qreal obs = 80;
    n.hline(0, 0.2);
    n.hline(2, 0.2);
    n.line({0, 2}, {0, obs + 2}, 0.2).toBottom();
    n.line({largura, 2}, {largura, obs + 2}, 0.2).toBottom();
    n.label({1.5, 2.5, 60, 6}, QStringLiteral("OBSERVAÇÕES:")).bold();
    n.field({1.5, 9, largura - 3, obs - 8}, campo(QStringLiteral("ANOTACOES"))).stretch();
    n.height(obs + 2);

    // closes the notes' box, then the rule
    summary().hline(0, 0.2);
    summary().hline(1, 0.4);
    summary().height(3);
}

report::Document TRelFichaCliForm::gera(db::Database& db, int idcliente) const
{
    db::Query q(db, sql_ficha_cliente());
    q.bind(QStringLiteral("id"), idcliente);
    return run(q);
}

void imprime_ficha_cliente(int idcliente, QWidget* parent)
{
    TRelFichaCliForm ficha(linhas_cabecalho());
    report::preview(ficha.gera(DM->Database, idcliente), parent);
}
