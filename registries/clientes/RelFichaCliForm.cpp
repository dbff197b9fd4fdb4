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

    auto& t = title();
    for (int i = 0; i < 4; ++i) {
        auto& l = t.label({0, i == 0 ? 0.0 : 1.5 + 4.0 * i, 0, 0}, cab.value(i)).name(QStringLiteral("CAB%1").arg(i + 1));
        if (i == 0)
            l.bold().size(11);
    }
    t.height(20);

    auto& d = detail();
    d.label({0, 0, 0, 8}, QStringLiteral("FICHA DO CLIENTE")).bold().size(13).center();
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
    qreal y = 10;
    for (const auto& linha : linhas) {
        qreal x = 0;
        for (const Celula& c : linha) {
            const qreal w = c.largura > 0 ? c.largura : largura - x;
            d.box({x, y, w, alturaLinha}, 0.2);
            qreal rotulo = 0;
            if (!c.rotulo.isEmpty()) {
                d.label({x + 1.5, y, 0, alturaLinha}, c.rotulo).bold().width(0);
                rotulo = 2.0 + larguraTexto(font(), c.rotulo);
                d.elements().back().width(rotulo);
            }
            d.field({x + 1.5 + rotulo, y, w - 3 - rotulo, alturaLinha}, c.valor);
            x += w;
        }
        y += alturaLinha;
    }
    y += 2;
    const qreal obs = 80;
    d.box({0, y, largura, obs}, 0.2);
    d.label({1.5, y + 0.5, 60, 6}, QStringLiteral("OBSERVAÇÕES:")).bold();
    d.field({1.5, y + 7, largura - 3, obs - 8}, campo(QStringLiteral("ANOTACOES"))).wrap();
    d.height(y + obs + 2);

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
