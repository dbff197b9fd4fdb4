/*
 * Builds a printout out of blocks stacked from top to bottom. Each kind of row gets its own detail
 * band, printed just for rows whose first value is that band's key, and linhas_ collects those
 * rows in the order of the calls, which is the order on paper. bloco() is the base piece; tabela
 * and caixas add bands that repeat for many rows, and campoLongo does so for overflowing text.
 * Widths are measured beforehand in millimetres to decide where text wraps. roda() comes last: it
 * evens out the rows and runs the report.
 */
#include "service_orders/impressao/folha.h"

#include <QFontMetricsF>

namespace osimp::folha {

namespace {

// Shared by the measuring and the report's own font; a different family in one of them would make
// texts wrap at the wrong place.
const QString kFamilia = QStringLiteral("Verdana");

// Gives each column its left edge and width, with 1.5 between columns; a width of zero or less
// marks an open column, and open columns share what is left. With 190 to fill and widths 20, 0 and
// 30, the open one gets 190 - 50 - 3 = 137, and the columns start at 0, 21.5 and 160.
std::vector<std::pair<qreal, qreal>> posicoes(const std::vector<Folha::Coluna>& cols, qreal w)
{
    qreal fixo = 0;
    int livres = 0;
    for (const auto& c : cols)
        c.largura > 0 ? fixo += c.largura : ++livres;
    const qreal gap = 1.5;
    // The empty case is tested because size() is unsigned and 0 - 1 would wrap round. When the
    // fixed columns already exceed the width, the open ones get 0 rather than a negative width.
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

// The room a value needs to show whole: a little over what it measures, as the printer measures
// a hair differently.
qreal precisa(const QString& t, bool negrito = false) { return t.isEmpty() ? 0 : largura_texto(t, negrito) * 1.02 + 0.5; }

// A fixed column as wide as its widest cell (a code of 20, a figure near the limit) as far as the
// open columns keep their caption on one line and 30 mm; a cell still wider goes on over more
// lines of its row.
std::vector<Folha::Coluna> ajustadas(std::vector<Folha::Coluna> cols, const std::vector<QStringList>& linhas, qreal w)
{
    // Keeps the widths asked for, so that what a column gained can be told apart and taken back
    // below.
    std::vector<qreal> antes;
    qreal fixo = 0, minimo = 0, excesso = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        Folha::Coluna& c = cols[i];
        antes.push_back(c.largura);
        if (c.largura <= 0) {
            minimo += std::max<qreal>(30, precisa(c.titulo, true));
            continue;
        }
        // value() yields an empty text for a row shorter than the columns, which then needs no
        // room.
        for (const QStringList& l : linhas)
            c.largura = std::max(c.largura, precisa(l.value(qsizetype(i))));
        fixo += c.largura;
        excesso += c.largura - antes[i];
    }
    const qreal falta = fixo + minimo + 1.5 * qreal(cols.empty() ? 0 : cols.size() - 1) - w;
    if (falta > 0 && excesso > 0) {
        // Gained width is given back in proportion, and no more than was gained, so no column
        // falls below the width asked for. With 100 to fill, two columns grown from 20 to 40 and
        // from 20 to 50, and an open one needing 30, the lack is 90 + 30 + 3 - 100 = 23. The first
        // gives back 20 * 23 / 50 = 9.2 and the second 13.8, leaving 30.8 and 36.2.
        const qreal devolve = std::min(falta, excesso);
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].largura > 0)
                cols[i].largura -= (cols[i].largura - antes[i]) * devolve / excesso;
    }
    return cols;
}

} // namespace

qreal largura_texto(const QString& t, bool negrito, qreal pontos)
{
    QFont f(kFamilia);
    f.setBold(negrito);
    // Measuring at 1000 pixels keeps rounding small; the result is scaled to the point size and
    // then to millimetres. An advance of 3000 at 8 points gives 3 * 8 * 25.4 / 72, about 8.47 mm.
    f.setPixelSize(1000);
    return QFontMetricsF(f).horizontalAdvance(t) / 1000 * pontos * 25.4 / 72;
}

Folha::Folha(const QString& nome, qreal alturaPagina)
{
    rep_.setName(nome);
    QFont f(kFamilia);
    f.setPointSizeF(8);
    rep_.setFont(f);
    // no value smaller than the captions: a text too wide for its place goes on over more lines
    rep_.setMinimumSize(8);
    rep_.setMargins(10, 8, 10, 8);
    if (alturaPagina > 0)
        rep_.setPageHeight(alturaPagina);
    // Read after the margins are set, since the content width depends on them; the layouts below
    // all measure against it.
    w_ = rep_.contentWidth();
    // every band prints by its own row; the first detail band stays unused
    rep_.detail().printIf([](const report::Row&) { return false; });
}

// Returns the height used from y0, for the caller to go on from. Three short lines take 13.2; with
// no logo and a title of one line the result is 13.2 + 1 + 7 + 1 = 22.2. A logo raises the first
// part to at least 20, giving 29.
qreal Folha::cabecalho(report::Band& b, const QStringList& cab, const QImage& logo, const QString& titulo, qreal y0)
{
    // a line longer than its room goes on over another line beside the logo, the title under it
    auto linhas = [this](const QString& t, qreal pontos, bool negrito, qreal largura) {
        QFont f = rep_.font();
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        return largura_texto(t, negrito, pontos) * 1.02 + 0.5 <= largura ? QStringList{t} : report::wrapLines(f, t, largura);
    };
    qreal y = y0;
    for (int i = 0; i < cab.size(); ++i) {
        const QStringList partes = linhas(cab[i], 9, i == 0, w_ - 52);
        for (qsizetype l = 0; l < partes.size(); ++l) {
            auto& e = b.label({0, y, w_ - 52, 4.4}, partes[l]).size(9);
            // Just the first piece of a wrapped line carries the name, so names stay unique, while
            // bold goes to all the pieces of the first line.
            if (l == 0)
                e.name(QStringLiteral("CAB%1").arg(i + 1));
            if (i == 0)
                e.bold();
            y += 4.4;
        }
    }
    qreal alt = y - y0;
    if (!logo.isNull()) {
        b.image({w_ - 48, y0, 48, 20}, logo).name(QStringLiteral("logo")).align(Qt::AlignRight | Qt::AlignTop);
        alt = std::max<qreal>(alt, 20);
    }
    y = y0 + alt + 1;
    const QStringList titulos = linhas(titulo, 11, true, w_ - 64);
    for (qsizetype l = 0; l < titulos.size(); ++l) {
        auto& e = b.label({0, y + qreal(l) * 5, w_, 6}, titulos[l]).bold().size(11).center();
        if (l == 0)
            e.name(QStringLiteral("titulo"));
    }
    y += 7 + 5 * qreal(titulos.size() - 1);
    b.hline(y, 0.3);
    return y + 1 - y0;
}

// The row is queued at once, so a block's place on paper is fixed by when this is called, not by
// when its band is filled. The counter makes the key unique: B1, B2 and so on.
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
    return texto(b, x + lw, y, std::max<qreal>(1, largura - lw), valor);
}

// The element returned is the first line alone, so formatting added by the caller does not reach
// the wrapped ones. fundo_ remembers the lowest bottom reached, for proxima().
report::Element& Folha::texto(report::Band& b, qreal x, qreal y, qreal largura, const QString& t, Qt::Alignment alin)
{
    const QStringList linhas = precisa(t) <= largura ? QStringList{t} : report::wrapLines(rep_.font(), t, largura);
    report::Element& primeira = b.label({x, y, largura, kLinha}, linhas.first()).align(alin | Qt::AlignVCenter);
    for (qsizetype i = 1; i < linhas.size(); ++i)
        b.label({x, y + qreal(i) * kLinha, largura, kLinha}, linhas[i]).align(alin | Qt::AlignVCenter);
    fundo_ = std::max(fundo_, y + qreal(linhas.size()) * kLinha);
    return primeira;
}

// The first n lines stay in band b; the rest become rows queued after the last one so far. So b
// should be the latest block and this its lowest field, or the continuation would print apart from
// its beginning.
void Folha::campoLongo(report::Band& b, qreal x, qreal y, const QString& rotulo, const QString& valor, qreal largura, int n)
{
    const qreal lw = rotulo.isEmpty() ? 0 : largura_texto(rotulo) + 1.2;
    const qreal vw = std::max<qreal>(1, largura - lw);
    const QStringList linhas = report::wrapLines(rep_.font(), valor, vw);
    campo(b, x, y, rotulo, linhas.mid(0, n).join(u'\n'), largura);
    if (linhas.size() <= n)
        return;
    // a row per line, spaced as the band's lines
    const QString k = QStringLiteral("C%1").arg(++continuacoes_);
    report::Band& d = rep_.addDetail();
    d.printIf([k](const report::Row& r) { return r.values().value(0).toString() == k; });
    d.height(kLinha);
    d.field({x + lw, 0, vw, kLinha}, [](const report::Row& r) { return r.values().value(1); });
    for (qsizetype i = n; i < linhas.size(); ++i)
        linhas_.push_back({k, linhas[i]});
    maxCelulas_ = std::max(maxCelulas_, 1);
}

// Call it once the fields of a line are placed: it steps below the tallest of them. A text wrapped
// to three lines at y = 0 gives 3 * kLinha instead of kLinha. Clearing fundo_ keeps that height
// from pushing later lines down.
qreal Folha::proxima(qreal y)
{
    const qreal r = std::max(y + kLinha, fundo_);
    fundo_ = 0;
    return r;
}

void Folha::caixas(const std::vector<Caixa>& cs)
{
    report::Band& h = bloco();
    for (const Caixa& c : cs) {
        h.label({c.x, 1, c.largura, kLinha}, c.titulo).bold().size(8.5);
        h.line({c.x, 1 + kLinha + 0.3}, {c.x + c.largura, 1 + kLinha + 0.3}, 0.2);
    }
    h.height(1 + kLinha + 1);
    // the texts in rows of a few lines each, as a row never goes over two pages
    constexpr int kPorLinha = 12;
    // blocos_ was just raised by the heading's bloco(), so the key is unique to this call; a
    // bloco() added in between would change the number but not the match, as band and rows share
    // k.
    const QString k = QStringLiteral("X%1").arg(blocos_);
    report::Band& d = rep_.addDetail();
    d.printIf([k](const report::Row& r) { return r.values().value(0).toString() == k; });
    d.height(kLinha);
    std::vector<QStringList> linhas;
    // Starts at 1 so that boxes without text still get one row under their headings.
    qsizetype mais = 1;
    for (size_t i = 0; i < cs.size(); ++i) {
        d.field({cs[i].x, 0, cs[i].largura, 0}, [i](const report::Row& r) { return r.values().value(int(i) + 1); }).stretch();
        linhas.push_back(report::wrapLines(rep_.font(), cs[i].texto, cs[i].largura));
        mais = std::max(mais, linhas.back().size());
    }
    for (qsizetype de = 0; de < mais; de += kPorLinha) {
        QVariantList r{k};
        for (const QStringList& l : linhas)
            r << l.mid(de, kPorLinha).join(u'\n');
        maxCelulas_ = std::max(maxCelulas_, int(cs.size()));
        linhas_.push_back(r);
    }
    bloco().height(2);
}

// Queues a heading block, then one row per line with its note right after it, then the footer.
// Lines and notes have a band each, told apart by the keys L and N with the heading's number, so
// two tables in one document do not print each other's rows.
void Folha::tabela(const QString& titulo, const std::vector<Coluna>& colunas, const std::vector<QStringList>& linhas,
                   const QStringList& notas, const QString& rodape, const QString& valorRodape, bool reguas)
{
    // Widths are settled once, from the contents of all the rows, so heading, cells and rules
    // share the same positions.
    const auto pos = posicoes(ajustadas(colunas, linhas, w_), w_);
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
    // a cell wider than its column goes on over more lines; the row grows with it
    for (size_t i = 0; i < colunas.size(); ++i)
        d.field({pos[i].first, 0, pos[i].second, 0}, [i](const report::Row& r) { return r.values().value(int(i) + 1); })
            .align(colunas[i].alin | Qt::AlignVCenter)
            .stretch();
    regua(d, 0, kLinha);
    report::Band& n = rep_.addDetail();
    n.printIf([kn](const report::Row& r) { return r.values().value(0).toString() == kn; });
    const qreal lw = largura_texto(QStringLiteral("Observações:")) + 1.2;
    // With rules and more than one column the note stays inside the second column, so that no rule
    // cuts through it; otherwise it is indented by 2 and runs across the table.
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
        // Notes match lines by index; the list may be shorter, and an empty note adds no row.
        if (i < notas.size() && !notas[i].isEmpty())
            linhas_.push_back({kn, notas[i]});
    }
    if (!rodape.isEmpty()) {
        report::Band& f = bloco();
        f.hline(0.3, 0.2);
        const qreal rw = largura_texto(rodape) + 2;
        // The value keeps at least 36 and grows to the left with a longer figure, moving its
        // caption along, so the right edge stays on the table's.
        const qreal vw = std::max<qreal>(36, precisa(valorRodape, true));
        f.label({w_ - vw - rw, 1, rw, kLinha}, rodape).bold().right();
        f.label({w_ - vw, 1, vw, kLinha}, valorRodape).bold().right().name(QStringLiteral("rodape_") + kd);
        f.height(kLinha + 2);
    }
}

// Rows were queued with as many values as they needed, so the short ones are filled here to one
// common length. With maxCelulas_ at 5 the columns are KIND and C0 to C4, and a block's row of one
// key gets five empty texts. The minimum of 1 leaves room for the text of a note or a
// continuation.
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
