#pragma once

#include "reports/base/RelBaseForm.h"

#include <memory>

// The receivables (or payables) listing layout, portrait (two lines a row) or landscape (one line a row), over
// rows of IDCONTAREC, NOMECONTA, SITUACAO, DATACAD, DATAVENCTO, DATAPAG, VALOR, VALORPAG, CLIENTE,
// GRUPO, EMPRESA; payables have IDCONTAPAG and FORNECEDOR in place of IDCONTAREC and CLIENTE. The caller gives the title, the filter line and both totals; the report dialogs
// and the multiple settlement print it.
class TRelContasReceberForm
{
public:
    enum class Modelo { Retrato, Paisagem };
    enum class Lado { Receber, Pagar };
    explicit TRelContasReceberForm(Modelo m, const CabecalhoRel& c = CabecalhoRel::atual());
    TRelContasReceberForm(Modelo m, Lado lado, const CabecalhoRel& c = CabecalhoRel::atual());
    ~TRelContasReceberForm();

    void setTitulo(const QString& titulo);
    void setSubtitulo(const QString& sub);
    // "R$ ##,###,##0.00" of the value total and the received total.
    void setTotais(const QString& valor, const QString& recebido);
    // "Valor da Conta" / "Valor Recebido" not ticked: the column and its total are not printed.
    void ocultaValor();
    void ocultaRecebido();

    // The totals summed over the printed rows instead of given (after the columns are chosen).
    void somaTotais();
    // Hands the layout over to a report dialog; this object is spent.
    std::unique_ptr<TRelBaseForm> solta();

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
