#pragma once

#include "reports/base/RelBaseForm.h"
#include "reports/financeiro/relatorios_financeiro.h"

// The amounts per chart-of-accounts entry on a portrait page: "CÓDIGO", the name indented by the
// length of its code and one amount column per period ("- " for none), then the totals' line.
// The grouped payables and receivables print one column under "TOTAL", the balance three months.
class TRelBalanceteForm : public TRelBaseForm
{
public:
    struct Modelo
    {
        QString nome;           // the document's name
        QStringList colunas;    // the amount columns' heads
        QString rotuloTotal;    // "VALOR TOTAL:", "TOTAL:"
        QString mascara;        // of the amounts and the totals
        QStringList nomesTotal; // the totals' labels, one a column
    };
    explicit TRelBalanceteForm(const Modelo& m, const CabecalhoRel& c = CabecalhoRel::atual());

    void setPeriodo(const QString& linha);
    void setZebra(bool zebra);
    // The footer's figures, one a column.
    void setTotais(const std::vector<double>& totais);
    // Leaves the amount column out (head, amounts and total).
    void ocultaValor(int coluna);

    report::Document gera(const std::vector<ContaPlano>& contas);

private:
    Modelo m_;
    bool zebra_ = true;
    std::vector<report::Element*> campos_, totais_;
};
