#pragma once

#include "platform/report/Report.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// The pieces the service order's A4 layouts share: a report whose detail bands print once each,
// in the order they were added, and tables whose rows carry their cells.
namespace osimp::folha {

constexpr qreal kLinha = 4.2; // one line of 8 pt text

class Folha
{
public:
    explicit Folha(const QString& nome, qreal alturaPagina = 0);
    report::Report& rep() { return rep_; }
    qreal w() const { return w_; }

    // The header lines at the left (the first bold), the logo at the right, the title centred
    // under them; returns the height used.
    qreal cabecalho(report::Band& b, const QStringList& cab, const QImage& logo, const QString& titulo, qreal y0 = 0);
    // A band printed once, at this point of the flow.
    report::Band& bloco();
    // A bold label and its value from x; the value takes what is left of `largura` and goes on
    // over more lines where it does not fit (the row's next line comes from `proxima`).
    report::Element& campo(report::Band& b, qreal x, qreal y, const QString& rotulo, const QString& valor, qreal largura);
    // A text from x, `largura` wide, over more lines where it does not fit.
    report::Element& texto(report::Band& b, qreal x, qreal y, qreal largura, const QString& t, Qt::Alignment alin = Qt::AlignLeft);
    // campo() for a text that may be longer than a page: its first `n` lines in the band, the rest
    // at the same place in rows of their own right after the band's, so it goes on over the next
    // page. The last band made must be `b`.
    void campoLongo(report::Band& b, qreal x, qreal y, const QString& rotulo, const QString& valor, qreal largura, int n = 24);
    // Where the line after the row at `y` goes: under the row's longest value.
    qreal proxima(qreal y);
    // Captions over texts that grow downwards, side by side, at this point of the flow; a text
    // longer than the page's room goes on over the next page.
    struct Caixa
    {
        qreal x, largura;
        QString titulo, texto;
    };
    void caixas(const std::vector<Caixa>& cs);

    struct Coluna
    {
        QString titulo;
        qreal largura; // 0: what the others leave
        Qt::Alignment alin = Qt::AlignLeft;
    };
    // A table: its title and captions, a row per line (a note under a line with one), and a
    // footer label with its value when given. With `reguas` the columns are ruled apart and a
    // note goes inside the second column, the rules growing with it.
    void tabela(const QString& titulo, const std::vector<Coluna>& colunas, const std::vector<QStringList>& linhas,
                const QStringList& notas = {}, const QString& rodape = {}, const QString& valorRodape = {},
                bool reguas = false);

    report::Document roda();

private:
    report::Report rep_;
    qreal w_;
    int blocos_ = 0, continuacoes_ = 0;
    qreal fundo_ = 0; // the bottom of the row's longest value
    std::vector<QVariantList> linhas_;
    int maxCelulas_ = 0;
};

qreal largura_texto(const QString& t, bool negrito = true, qreal pontos = 8);

} // namespace osimp::folha

namespace osimp {
struct Ordem;
struct Config;
// The order's lines under "INFORMAÇÕES DA OS" from `y` (the kind and place of attendance with
// `atendimento`); returns where the next line goes.
qreal informacoes(folha::Folha& f, report::Band& b, const Ordem* o, const Config& c, qreal y, bool atendimento);
// The client's lines of the full order and of the delivery receipt (`documentoCru`: the tax id
// as stored under "CPF / CNPJ:").
qreal bloco_cliente(folha::Folha& f, report::Band& b, const Ordem* o, qreal y, bool documentoCru);
} // namespace osimp
