#pragma once

#include "reports/base/RelBaseForm.h"

#include <QMap>
#include <vector>

// The layouts of the commission reports and of the quote listing. Each prints its title, a filter
// line naming the employee and the period, its rows and its totals under their columns.
class TRelComissaoLayout : public TRelBaseForm
{
public:
    void setFiltro(const QString& texto);
    // The total of each named label ("qrl_total_venda", ...); a label not given stays empty.
    void setTotais(const QMap<QString, QString>& totais);

protected:
    TRelComissaoLayout(const Opcoes& o, const QString& nomeFiltro, const CabecalhoRel& c);
    // A column placed after the previous one, its total label (when named) under it.
    Column col(const QString& titulo, const QString& campo, qreal largura, const QString& mascara = {},
               const QString& total = {});
    Column col(const QString& titulo, report::Value valor, qreal largura, const QString& mascara = {},
               const QString& total = {});
    // The signature line under the totals of the item pages.
    void assinatura();

private:
    Column poe(Column c, qreal largura, const QString& mascara, const QString& total);
    QString nomeFiltro_;
    qreal x_ = 0;
};

// "Relatório de Comissão": the four pages of the sales commission.
class TRelComissaoForm : public TRelComissaoLayout
{
public:
    enum class Pagina { Pedido, Recebimento, Itens, Agrupado };
    explicit TRelComissaoForm(Pagina p, const CabecalhoRel& c = CabecalhoRel::atual());
};

// "Relatório de Orçamento": the quote listing, portrait on A4 Small (the size of A4).
class TRelOrc2Form : public TRelComissaoLayout
{
public:
    explicit TRelOrc2Form(const CabecalhoRel& c = CabecalhoRel::atual());
};

// "Relatório de Comissão de Orçamento", landscape, with its spreadsheet export.
class TRelComissaoOrcForm : public TRelComissaoLayout
{
public:
    explicit TRelComissaoOrcForm(const CabecalhoRel& c = CabecalhoRel::atual());
};

// "Relatório de Comissão - OSs": by conclusion date at the rates or with the typed amounts
// (portrait), or by received instalment (landscape).
class TRelComissaoOSForm : public TRelComissaoLayout
{
public:
    enum class Pagina { Percentual, Digitada, Recebimento };
    explicit TRelComissaoOSForm(Pagina p, const CabecalhoRel& c = CabecalhoRel::atual());
    // A side whose rate is 0 from the first row on prints neither its columns nor their heads.
    void ocultaLados(bool produtos, bool servicos);

private:
    std::vector<report::Element*> produtos_, servicos_;
};
