#include "stock/etiquetas/EtiquetasImp2Form.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {

// A module (narrow bar) of the layout is a dot of 1/96 inch, as the sheet's barcodes always had it.
constexpr qreal kMmPorModulo = 25.4 / 96;
constexpr int kPixelsPorModulo = 4;

// The bars as a PNG of whole pixels per module, so no bar is blurred when the page is rasterised.
QByteArray imagem_barras(const QString& tipo, const QString& dados, int modulos, qreal alturaMm, qreal largMm)
{
    const int w = std::max(modulos, 1) * kPixelsPorModulo;
    const int h = std::max(1, int(alturaMm / largMm * w));
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& r : labelprint::barras(etiquetas::simbologia_folha(tipo, dados), dados, w, h))
        p.drawRect(QRectF(std::round(r.x()), r.y(), std::round(r.right()) - std::round(r.x()), r.height()));
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

} // namespace

TEtiquetasImp2Form::TEtiquetasImp2Form(const etiquetas::Layout& layout, const std::vector<etiquetas::Etiqueta>& fila)
    : l_(layout), fila_(fila)
{
    setName(u"Etiquetas"_s);
    setMargins(l_.esquerda, l_.topo, l_.direita, 5);
    const int ncol = std::clamp(l_.colunas, 1, 3);
    const qreal largura = (contentWidth() - (ncol - 1) * l_.espacamento) / ncol;
    const qreal altura = l_.vert > 0 ? l_.vert : 30;
    detail().height(altura);

    // every label of the queue has the same items, in the same places; each row of the report
    // holds `ncol` labels
    const etiquetas::Etiqueta modelo;
    const std::vector<etiquetas::Item> itens = etiquetas::itens(l_, modelo);
    // each field at the set-up's font, never smaller: what its label cannot hold is cut
    qreal maior = 7;
    for (const etiquetas::Item& it : itens)
        maior = std::max<qreal>(maior, it.fonte > 0 ? it.fonte : 8);
    setMinimumSize(maior);
    for (int k = 0; k < ncol; ++k) {
        const qreal x0 = k * (largura + l_.espacamento);
        for (size_t i = 0; i < itens.size(); ++i) {
            const etiquetas::Item& it = itens[i];
            const QString col = u"S%1_%2"_s.arg(k).arg(i);
            colunas_ << col;
            if (it.barras) {
                const qreal h = std::max(l_.barras.altura, 1);
                colunas_ << col + u"_IMG"_s;
                // the bars' rect is sized per label (the width follows the data), so each label
                // gets its image in a rect of the widest code's width, left-aligned
                detail().image(QRectF(x0 + it.x, it.y, largura - it.x, h), col + u"_IMG"_s).name(col + u"_IMG"_s);
                detail().field(QRectF(x0 + it.x, it.y + h, largura - it.x, 4), col).size(7).name(col);
            } else {
                const qreal fonte = it.fonte > 0 ? it.fonte : 8;
                detail().field(QRectF(x0 + it.x, it.y, largura - it.x, fonte * 0.3528 * 1.5), col).size(fonte).name(col);
            }
        }
    }
    // the rows: `ncol` labels each
    const int porLinha = int(colunas_.size());
    QVariantList linha;
    int k = 0;
    for (const etiquetas::Etiqueta& e : fila_) {
        std::vector<etiquetas::Item> its = etiquetas::itens(l_, e);
        for (etiquetas::Item& it : its) {
            if (it.barras && !it.texto.isEmpty()) {
                if (const QString r = etiquetas::recusa_barras_folha(l_.barras.tipo, it.texto); !r.isEmpty()) {
                    avisos_ << etiquetas::aviso_barras(e, r);
                    it.texto.clear();
                }
                it.texto = etiquetas::dados_folha(l_.barras.tipo, it.texto);
            }
            if (it.barras) {
                const int mod = it.texto.isEmpty() ? 0 : labelprint::modulos(etiquetas::simbologia_folha(l_.barras.tipo, it.texto), it.texto);
                const qreal fina = l_.barras.fina > 0 ? l_.barras.fina : 1;
                const qreal largMm = mod * fina * kMmPorModulo;
                QString legenda;
                if (!it.texto.isEmpty())
                    labelprint::barras(etiquetas::simbologia_folha(l_.barras.tipo, it.texto), it.texto, 1, 1, &legenda);
                linha << legenda
                      << (it.texto.isEmpty() ? QByteArray()
                                             : imagem_barras(l_.barras.tipo, it.texto, mod, std::max(l_.barras.altura, 1), largMm));
            } else {
                linha << it.texto;
            }
        }
        if (++k == ncol) {
            linhas_.push_back(linha);
            linha.clear();
            k = 0;
        }
    }
    if (!linha.isEmpty()) {
        while (linha.size() < porLinha)
            linha << QVariant();
        linhas_.push_back(linha);
    }
}

report::Document TEtiquetasImp2Form::documento() const { return run(colunas_, linhas_); }
