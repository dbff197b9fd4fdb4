#pragma once

#include "reports/base/RelBaseForm.h"

#include <memory>

// The receivables listing layout, portrait (two lines a row) or landscape (one line a row), over
// rows of IDCONTAREC, NOMECONTA, SITUACAO, DATACAD, DATAVENCTO, DATAPAG, VALOR, VALORPAG, CLIENTE,
// GRUPO, EMPRESA. The caller gives the title, the filter line and both totals; the report dialogs
// and the multiple settlement print it.
class TRelContasReceberForm
{
public:
    enum class Modelo { Retrato, Paisagem };
    explicit TRelContasReceberForm(Modelo m, const CabecalhoRel& c = CabecalhoRel::atual());
    ~TRelContasReceberForm();

    void setTitulo(const QString& titulo);
    void setSubtitulo(const QString& sub);
    // "R$ ##,###,##0.00" of the value total and the received total.
    void setTotais(const QString& valor, const QString& recebido);
    // "Valor da Conta" / "Valor Recebido" not ticked: the column and its total are not printed.
    void ocultaValor();
    void ocultaRecebido();

    report::Document gera(db::Query& q);
    report::Document gera(const QStringList& colunas, std::vector<QVariantList> linhas);
    TRelBaseForm& layout();

    // The totals' mask.
    static QString total(double soma);

private:
    class Layout;
    std::unique_ptr<Layout> l_;
    Modelo modelo_;
};
