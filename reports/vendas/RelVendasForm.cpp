/*
 * Produces two printed documents from rows already held in memory: the sales order list and the
 * loading manifest. listagem_vendas and romaneio_carregamento each create their form, fill its
 * named labels and pass a field list with matching rows to gera. The order list has fixed columns.
 * The manifest keeps its columns in colunas_, since ajustaColunas widens them to suit the data
 * before gera is called.
 */
#include "reports/vendas/RelVendasForm.h"

#include "platform/report/Format.h"
#include "reports/vendas/listagem_vendas.h"

#include <QFontMetricsF>

namespace {

QString SV(const char* s) { return QString::fromUtf8(s); }

TRelBaseForm::Opcoes opcoes(bool paisagem, const char* titulo, const char* empresa)
{
    TRelBaseForm::Opcoes o;
    o.paisagem = paisagem;
    o.nomeTitulo = QString::fromLatin1(titulo);
    o.nomeEmpresa = QString::fromLatin1(empresa);
    return o;
}

// Cells follow the order of campos, and a key missing from a row gives an invalid QVariant instead
// of shifting the cells after it.
std::vector<QVariantList> linhas_de(const std::vector<QVariantMap>& rows, const QStringList& campos)
{
    std::vector<QVariantList> r;
    r.reserve(rows.size());
    for (const QVariantMap& m : rows) {
        QVariantList l;
        for (const QString& c : campos)
            l << m.value(c);
        r.push_back(l);
    }
    return r;
}

} // namespace

TRelVendasForm::TRelVendasForm(const CabecalhoRel& c) : TRelBaseForm(opcoes(true, "QRTitRep1", "qrl_empresa"), c)
{
    setName(SV("Relatório de Pedidos de Vendas"));
    setTitulo(SV("RELATÓRIO DE PEDIDOS DE VENDAS"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    title().label({0, 27, 0, 0}, QString()).center().name(SV("QRLabel10"));
    title().height(32);
    coluna(SV("EMP"), SV("EMPRESA"), 8);
    coluna(SV("NÚMERO"), SV("NVENDA"), 15);
    // Date and time are separate fields joined at print time, for instance "05/03/2024 - 14:30",
    // so both must be among the fields given to gera.
    coluna(SV("DATA - HORA DA VENDA"), [](const report::Row& r) {
        const QString d = report::formatValue(r.value(SV("DATAVENDA")), SV("dd/mm/yyyy"));
        return QVariant(d + SV(" - ") + r.value(SV("HORAVENDA")).toString());
    }, 36);
    coluna(SV("COD CLI"), SV("IDCLIENTE"), 14);
    coluna(SV("CLIENTE"), SV("NOMECLI"), 46);
    coluna(SV("VENDEDOR"), SV("VENDEDOR"), 26);
    coluna(SV("VALOR"), SV("TOTALVENDA"), 24, SV("R$ 0.00")).field.right();
    coluna(SV("STATUS"), SV("STATUS"), 17);
    coluna(SV("TABELA"), SV("TABELAPRECO"), 18);
    coluna(SV("FORMA PAGTO"), SV("FORMAPAGTO"), 28);
    coluna(SV("COND. PAGTO"), SV("CONDPAGTO"), 26);
    detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white);
    // Three blocks of 62 end at the right edge, starting 186, 124 and 62 before it.
    qreal x = contentWidth() - 3 * 62;
    for (const auto& [rotulo, nome] : {std::pair{"TOTAL A FATURAR:", "QRLabel7"}, std::pair{"TOTAL FATURADO:", "QRLabel15"},
                                       std::pair{"TOTAL ESTORNADO:", "QRLabel17"}}) {
        rodape().label({x, yTotais, 30, 0}, SV(rotulo)).right();
        rodape().label({x + 31, yTotais, 30, 0}, QString()).right().mask(SV("R$ #,##0.00")).name(QString::fromLatin1(nome));
        x += 62;
    }
}

void TRelVendasForm::setFiltro(const QString& filtro) { item(SV("QRLabel10")).text(filtro); }

void TRelVendasForm::setTotais(const QString& aFaturar, const QString& faturado, const QString& estornado)
{
    item(SV("QRLabel7")).text(aFaturar);
    item(SV("QRLabel15")).text(faturado);
    item(SV("QRLabel17")).text(estornado);
}

TRelProdVendForm::TRelProdVendForm(const CabecalhoRel& c) : TRelBaseForm(opcoes(false, "QRTitRep3", "qrl_empresa3"), c)
{
    setName(SV("Romaneio de Carregamento"));
    setTitulo(SV("ROMANEIO DE CARREGAMENTO"));
    colunas_.push_back(coluna(SV("EMP"), SV("EMPRESA"), 10));
    colunas_.push_back(coluna(SV("CÓDIGO"), SV("NPROD"), 25));
    colunas_.push_back(coluna(SV("PRODUTO"), SV("DESCRICAO"), 85));
    colunas_.push_back(coluna(SV("QTDE"), SV("QTDE"), 20));
    colunas_.back().field.right();
    colunas_.push_back(coluna(SV("PESO TOTAL"), [](const report::Row& r) {
        // A null weight prints as blank, which keeps an unknown weight apart from a true zero.
        const QVariant p = r.value(SV("PESOTOT"));
        return p.isNull() ? QVariant(QString()) : QVariant(peso_kg(p.toDouble()));
    }, 40));
    colunas_.back().field.right();
    const qreal w = contentWidth();
    rodape().label({0, yTotais, w, 0}, QString()).right().name(SV("QRLabel11"));
    // the orders of a full load run over several lines: the band grows, the size stays
    rodape().label({0, yTotais + 5, w, 0}, QString()).stretch().name(SV("QRLabel27"));
    rodape().height(yTotais + 11);
}

void TRelProdVendForm::setRodape(const QString& pesoTotal, const QString& pedidos)
{
    item(SV("QRLabel11")).text(pesoTotal);
    item(SV("QRLabel27")).text(pedidos);
}

// Widens the quantity, weight and code columns so that their texts stay on one line, taking the
// width from the description. It has to run before gera, with the same products that are printed.
void TRelProdVendForm::ajustaColunas(const std::vector<QVariantMap>& produtos)
{
    enum { Codigo = 1, Descricao = 2, Qtde = 3, Peso = 4 };
    // the width a text needs to stay on one line of its column, as the layout breaks it
    const auto precisa = [this](const QStringList& textos, qreal largura) {
        const QFontMetricsF fm(font());
        QString maior;
        for (const QString& t : textos)
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(maior))
                maior = t;
        // Grows in steps of 0.5 until the widest text takes a single line; the limit at
        // contentWidth() ends the loop for a text that would not fit at all.
        while (report::wrapLines(font(), maior, largura).size() > 1 && largura < contentWidth())
            largura += 0.5;
        return largura;
    };
    QStringList codigos, qtdes, pesos;
    for (const QVariantMap& p : produtos) {
        codigos << p.value(SV("NPROD")).toString();
        qtdes << report::formatValue(p.value(SV("QTDE")));
        pesos << (p.value(SV("PESOTOT")).isNull() ? QString() : peso_kg(p.value(SV("PESOTOT")).toDouble()));
    }
    std::vector<qreal> w;
    for (const Column& c : colunas_)
        w.push_back(c.field.rect().width());
    // The description gives up width down to 30. If its field is 85 wide it can spare 55; when
    // quantity needs 24 instead of 20 it takes 4, leaving the description 81 and 51 to spare for
    // weight, then code. Once nothing is left, the later columns get no more.
    qreal sobra = w[Descricao] - 30;
    for (const auto& [i, textos] : {std::pair{int(Qtde), qtdes}, std::pair{int(Peso), pesos}, std::pair{int(Codigo), codigos}}) {
        const qreal mais = std::min(sobra, precisa(textos, w[size_t(i)]) - w[size_t(i)]);
        w[size_t(i)] += mais;
        w[Descricao] -= mais;
        sobra -= mais;
    }
    // the columns side by side again, as far apart as they were
    qreal x = colunas_.front().field.rect().x();
    for (size_t i = 0; i < colunas_.size(); ++i) {
        // The gap is read before column i is moved, while it and its right neighbour still have
        // their old places; after the move the difference would be wrong.
        const qreal depois = i + 1 < colunas_.size() ? colunas_[i + 1].field.rect().x() - colunas_[i].field.rect().right() : 0;
        for (report::Element* e : {&colunas_[i].caption, &colunas_[i].field})
            e->rect(QRectF(x, e->rect().y(), w[i], e->rect().height()));
        x += w[i] + depois;
    }
}

QString peso_kg(double peso) { return report::formatNumber(peso, SV("#,###0.000")) + SV(" Kg"); }

report::Document listagem_vendas(const ListagemVendas& l)
{
    TRelVendasForm rel;
    rel.setFiltro(l.filtro);
    rel.setTotais(l.aFaturar, l.faturado, l.estornado);
    // This list both names the fields and orders the cells cut from the rows, so the two cannot
    // drift apart.
    const QStringList campos{SV("EMPRESA"), SV("NVENDA"), SV("DATAVENDA"), SV("HORAVENDA"), SV("IDCLIENTE"), SV("NOMECLI"), SV("VENDEDOR"),
                             SV("TOTALVENDA"), SV("STATUS"), SV("TABELAPRECO"), SV("FORMAPAGTO"), SV("CONDPAGTO")};
    return rel.gera(campos, linhas_de(l.pedidos, campos));
}

report::Document romaneio_carregamento(const RomaneioCarregamento& r)
{
    TRelProdVendForm rel;
    rel.ajustaColunas(r.produtos);
    rel.setRodape(r.pesoTotal, r.pedidos);
    rel.setEmpresa(r.idempresa, r.empresa);
    const QStringList campos{SV("EMPRESA"), SV("NPROD"), SV("DESCRICAO"), SV("QTDE"), SV("PESOTOT")};
    return rel.gera(campos, linhas_de(r.produtos, campos));
}
