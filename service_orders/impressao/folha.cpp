#include "service_orders/impressao/folha.h"

#include <QFontMetricsF>

namespace osimp::folha {

namespace {

const QString kFamilia = QStringLiteral("Verdana");

std::vector<std::pair<qreal, qreal>> posicoes(const std::vector<Folha::Coluna>& cols, qreal w)
{
    qreal fixo = 0;
    int livres = 0;
    for (const auto& c : cols)
        c.largura > 0 ? fixo += c.largura : ++livres;
    const qreal gap = 1.5;
    const qreal resto = std::max<qreal>(0, w - fixo - gap * qreal(cols.empty() ? 0 : cols.size() - 1));
    std::vector<std::pair<qreal, qreal>> r;
    qreal x = 0;
    for (const auto& c : cols) {
        const qreal l = c.largura > 0 ? c.largura : (livres ? resto / livres : 0);
        r.emplace_back(x, l);
        x += l + gap;
    }
    return r;
}

} // namespace

qreal largura_texto(const QString& t, bool negrito, qreal pontos)
{
    QFont f(kFamilia);
    f.setBold(negrito);
    f.setPixelSize(1000);
    return QFontMetricsF(f).horizontalAdvance(t) / 1000 * pontos * 25.4 / 72;
}

Folha::Folha(const QString& nome, qreal alturaPagina)
{
    rep_.setName(nome);
    QFont f(kFamilia);
    f.setPointSizeF(8);
    rep_.setFont(f);
    rep_.setMargins(10, 8, 10, 8);
    if (alturaPagina > 0)
        rep_.setPageHeight(alturaPagina);
    w_ = rep_.contentWidth();
    // every band prints by its own row; the first detail band stays unused
    rep_.detail().printIf([](const report::Row&) { return false; });
}

qreal Folha::cabecalho(report::Band& b, const QStringList& cab, const QImage& logo, const QString& titulo, qreal y0)
{
    qreal y = y0;
    for (int i = 0; i < cab.size(); ++i) {
        auto& e = b.label({0, y, w_ - 52, 4.4}, cab[i]).name(QStringLiteral("CAB%1").arg(i + 1)).size(9);
        if (i == 0)
            e.bold();
        y += 4.4;
    }
    qreal alt = y - y0;
    if (!logo.isNull()) {
        b.image({w_ - 48, y0, 48, 20}, logo).name(QStringLiteral("logo")).align(Qt::AlignRight | Qt::AlignTop);
        alt = std::max<qreal>(alt, 20);
    }
    y = y0 + alt + 1;
    b.label({0, y, w_, 6}, titulo).bold().size(11).center().name(QStringLiteral("titulo"));
    y += 7;
    b.hline(y, 0.3);
    return y + 1 - y0;
}

report::Band& Folha::bloco()
{
    const QString k = QStringLiteral("B%1").arg(++blocos_);
    report::Band& b = rep_.addDetail();
    b.printIf([k](const report::Row& r) { return r.values().value(0).toString() == k; });
    linhas_.push_back({k});
    return b;
}

report::Element& Folha::campo(report::Band& b, qreal x, qreal y, const QString& rotulo, const QString& valor, qreal largura)
{
    const qreal lw = rotulo.isEmpty() ? 0 : largura_texto(rotulo) + 1.2;
    if (!rotulo.isEmpty())
        b.label({x, y, lw, kLinha}, rotulo).bold();
    return b.label({x + lw, y, std::max<qreal>(1, largura - lw), kLinha}, valor);
}

void Folha::caixa(report::Band& b, qreal x, qreal largura, const QString& titulo, const QString& texto)
{
    b.label({x, 1, largura, kLinha}, titulo).bold().size(8.5);
    b.line({x, 1 + kLinha + 0.3}, {x + largura, 1 + kLinha + 0.3}, 0.2);
    b.label({x, 1 + kLinha + 1, largura, kLinha}, texto).stretch();
}

void Folha::tabela(const QString& titulo, const std::vector<Coluna>& colunas, const std::vector<QStringList>& linhas,
                   const QStringList& notas, const QString& rodape, const QString& valorRodape, bool reguas)
{
    const auto pos = posicoes(colunas, w_);
    // the rules stand in the middle of the gaps between columns
    auto regua = [&](report::Band& b, qreal y0, qreal y1) {
        if (reguas)
            for (size_t i = 1; i < pos.size(); ++i)
                b.line({pos[i].first - 0.75, y0}, {pos[i].first - 0.75, y1}, 0.2).toBottom();
    };
    report::Band& h = bloco();
    h.label({0, 1, w_, 5}, titulo).bold().size(9);
    for (size_t i = 0; i < colunas.size(); ++i)
        h.label({pos[i].first, 6.5, pos[i].second, kLinha}, colunas[i].titulo).bold().align(colunas[i].alin | Qt::AlignVCenter);
    h.hline(6.5 + kLinha + 0.3, 0.2);
    regua(h, 6.5, 6.5 + kLinha + 1);
    h.height(6.5 + kLinha + 1);

    const QString kd = QStringLiteral("L%1").arg(blocos_);
    const QString kn = QStringLiteral("N%1").arg(blocos_);
    report::Band& d = rep_.addDetail();
    d.printIf([kd](const report::Row& r) { return r.values().value(0).toString() == kd; });
    d.height(kLinha);
    for (size_t i = 0; i < colunas.size(); ++i)
        d.field({pos[i].first, 0, pos[i].second, kLinha}, [i](const report::Row& r) { return r.values().value(int(i) + 1); })
            .align(colunas[i].alin | Qt::AlignVCenter);
    regua(d, 0, kLinha);
    report::Band& n = rep_.addDetail();
    n.printIf([kn](const report::Row& r) { return r.values().value(0).toString() == kn; });
    const qreal lw = largura_texto(QStringLiteral("Observações:")) + 1.2;
    const bool dentro = reguas && pos.size() > 1;
    const qreal nx = dentro ? pos[1].first : pos[0].first + 2;
    const qreal nw = dentro ? pos[1].second : w_ - 2;
    n.label({nx, 0, lw, kLinha}, QStringLiteral("Observações:")).bold();
    n.field({nx + lw, 0, nw - lw, kLinha}, [](const report::Row& r) { return r.values().value(1); }).stretch();
    regua(n, 0, kLinha);
    n.height(kLinha);
    for (qsizetype i = 0; i < qsizetype(linhas.size()); ++i) {
        QVariantList r{kd};
        for (const QString& c : linhas[size_t(i)])
            r << c;
        maxCelulas_ = std::max(maxCelulas_, int(linhas[size_t(i)].size()));
        linhas_.push_back(r);
        if (i < notas.size() && !notas[i].isEmpty())
            linhas_.push_back({kn, notas[i]});
    }
    if (!rodape.isEmpty()) {
        report::Band& f = bloco();
        f.hline(0.3, 0.2);
        const qreal rw = largura_texto(rodape) + 2;
        f.label({w_ - 36 - rw, 1, rw, kLinha}, rodape).bold().right();
        f.label({w_ - 36, 1, 36, kLinha}, valorRodape).bold().right().name(QStringLiteral("rodape_") + kd);
        f.height(kLinha + 2);
    }
}

report::Document Folha::roda()
{
    QStringList cols{QStringLiteral("KIND")};
    for (int i = 0; i < std::max(1, maxCelulas_); ++i)
        cols << QStringLiteral("C%1").arg(i);
    for (auto& r : linhas_)
        while (r.size() < cols.size())
            r << QString();
    return rep_.run(cols, linhas_);
}

} // namespace osimp::folha
