/*
 * Lays out three printed lists: products sold item by item, products summed, and services sold.
 * The constructors declare the columns and then call linhas_prod, which adds an empty filter line
 * under the title and the two totals with their captions in the footer. Those empty labels get
 * names, and setFiltro and setTotais later find them by name and put in the text. The names passed
 * in a constructor and those used in its setters therefore have to match.
 */
#include "reports/vendas/RelProdVendListas.h"

namespace {
// The literals hold accented letters, so they are read as UTF-8; read as Latin-1, each accented
// letter would turn into two characters.
QString TP(const char* s) { return QString::fromUtf8(s); }

TRelBaseForm::Opcoes opcoes_prod(bool paisagem, const char* titulo, const char* empresa)
{
    TRelBaseForm::Opcoes o;
    o.paisagem = paisagem;
    o.nomeTitulo = QString::fromLatin1(titulo);
    o.nomeEmpresa = QString::fromLatin1(empresa);
    return o;
}

// the filter line under the title and the two totals at the footer's right
void linhas_prod(TRelBaseForm& r, const char* filtro, const char* qtde, const char* valor)
{
    r.title().label({0, 27, 0, 0}, QString()).center().name(QString::fromLatin1(filtro));
    r.title().height(32);
    // Two blocks of 62 against the right edge: the first starts 124 before it, the second 62. A
    // caption of 30, a gap of 1 and a value of 30 make 61, so the last value ends 1 short of the
    // edge.
    qreal x = r.contentWidth() - 2 * 62;
    for (const auto& [rotulo, nome] : {std::pair{"TOTAL QTDE:", qtde}, std::pair{"TOTAL VALOR:", valor}}) {
        r.rodape().label({x, TRelBaseForm::yTotais, 30, 0}, TP(rotulo)).right();
        r.rodape().label({x + 31, TRelBaseForm::yTotais, 30, 0}, QString()).right().name(QString::fromLatin1(nome));
        x += 62;
    }
}
} // namespace

TRelProdVendItensForm::TRelProdVendItensForm(const CabecalhoRel& c) : TRelBaseForm(opcoes_prod(true, "QRTitRep1", "qrl_empresa"), c)
{
    setName(TP("Relatório de Produtos Vendidos"));
    setTitulo(TP("RELATÓRIO DE PRODUTOS VENDIDOS"));
    coluna(TP("EMP"), TP("EMPRESA"), 8);
    coluna(TP("Nº PEDIDO"), TP("NVENDA"), 18);
    coluna(TP("DATA PEDIDO"), TP("DATAVENDA"), 22, TP("dd/mm/yyyy"));
    coluna(TP("CÓDIGO"), TP("NPROD"), 22);
    coluna(TP("PRODUTO"), TP("DESCRICAO"), 70);
    coluna(TP("QTDE"), TP("QTDE"), 14, TP("#,##0.###")).field.right();
    coluna(TP("VLR UNITÁRIO"), TP("VALORPROD"), 26, mascara_preco()).field.right();
    coluna(TP("VLR TOTAL"), TP("VALORTOTAL"), 26, TP("R$ #,##0.00")).field.right();
    coluna(TP("OBSERVAÇÕES"), TP("OBS"), 60);
    // The quantity name comes before the value name; swapped, the figures would print under each
    // other's caption.
    linhas_prod(*this, "QRTitRep2", "QRLabel7", "QRLabel6");
}

void TRelProdVendItensForm::setFiltro(const QString& filtro) { item(TP("QRTitRep2")).text(filtro); }

void TRelProdVendItensForm::setTotais(const QString& quantidade, const QString& valor)
{
    item(TP("QRLabel7")).text(quantidade);
    item(TP("QRLabel6")).text(valor);
}

TRelProdVendAgrupadoForm::TRelProdVendAgrupadoForm(const CabecalhoRel& c)
    : TRelBaseForm(opcoes_prod(false, "QRTitRep3", "qrl_empresa2"), c)
{
    setName(TP("Relatório de Produtos Vendidos"));
    setTitulo(TP("RELATÓRIO DE PRODUTOS VENDIDOS"));
    // No order number, date or unit price here, as a row may stand for a product over several
    // orders.
    coluna(TP("EMP"), TP("EMPRESA"), 10);
    coluna(TP("CÓDIGO"), TP("NPROD"), 25);
    coluna(TP("PRODUTO"), TP("DESCRICAO"), 90);
    coluna(TP("QTDE"), TP("QTDE"), 20, TP("#,##0.###")).field.right();
    coluna(TP("VLR TOTAL"), TP("VALORTOTAL"), 35, TP("R$ #,##0.00")).field.right();
    linhas_prod(*this, "QRTitRep4", "QRLabel10", "QRLabel9");
}

void TRelProdVendAgrupadoForm::setFiltro(const QString& filtro) { item(TP("QRTitRep4")).text(filtro); }

void TRelProdVendAgrupadoForm::setTotais(const QString& quantidade, const QString& valor)
{
    item(TP("QRLabel10")).text(quantidade);
    item(TP("QRLabel9")).text(valor);
}

TRelServVendForm::TRelServVendForm(const CabecalhoRel& c) : TRelBaseForm(opcoes_prod(true, "QRTitRep1", "qrl_empresa"), c)
{
    setName(TP("Relatório de Serviços Vendidos"));
    setTitulo(TP("RELATÓRIO DE SERVIÇOS VENDIDOS"));
    coluna(TP("EMP"), TP("EMPRESA"), 8);
    coluna(TP("Nº PEDIDO"), TP("NVENDA"), 18);
    coluna(TP("DATA PEDIDO"), TP("DATAVENDA"), 22, TP("dd/mm/yyyy"));
    coluna(TP("CÓDIGO"), TP("NSERV"), 22);
    coluna(TP("SERVIÇO"), TP("DESCRICAO"), 70);
    coluna(TP("QTDE"), TP("QTDE"), 14, TP("#,##0.###")).field.right();
    // The unit price has a fixed mask with two decimals, while the product list asks
    // mascara_preco() for its mask.
    coluna(TP("VLR UNITÁRIO"), TP("VALORSERV"), 26, TP("R$ #,##0.00")).field.right();
    coluna(TP("VLR TOTAL"), TP("VALORTOTAL"), 26, TP("R$ #,##0.00")).field.right();
    coluna(TP("OBSERVAÇÕES"), TP("OBS"), 60);
    linhas_prod(*this, "QRTitRep2", "QRLabel7", "QRLabel6");
}

void TRelServVendForm::setFiltro(const QString& filtro) { item(TP("QRTitRep2")).text(filtro); }

void TRelServVendForm::setTotais(const QString& quantidade, const QString& valor)
{
    item(TP("QRLabel7")).text(quantidade);
    item(TP("QRLabel6")).text(valor);
}
