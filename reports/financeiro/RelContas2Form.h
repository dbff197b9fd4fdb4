#pragma once

#include "platform/money/Decimal.h"
#include "reports/base/RelBaseForm.h"

#include <map>
#include <memory>

// "Relatório de Mov. Financeira": the statement rows of one account or of all, detailed
// (landscape, balance rows between "** " and " **") or simple (portrait), with entries, exits and
// the period's total; all accounts in one group each, with a summary over them.
class TRelContas2Form : public TRelBaseForm
{
public:
    TRelContas2Form(bool detalhado, bool todas, const CabecalhoRel& c = CabecalhoRel::atual());

    void setPeriodo(const QString& linha);
    // One account's footer.
    void setTotais(const money::Decimal& entradas, const money::Decimal& saidas, const money::Decimal& total);
    // "SALDO ATUAL DA CONTA:": one account's (detailed, bank accounts only)...
    void setSaldoAtual(double saldo);
    // ...or each bank account's of the all-accounts report, by id.
    void setSaldos(std::map<int, double> saldos);
    void setZebra(bool zebra) { zebra_ = zebra; }

    report::Document gera(const QStringList& colunas, std::vector<QVariantList> linhas);

private:
    bool detalhado_, todas_, zebra_ = true;
    std::shared_ptr<bool> listra_ = std::make_shared<bool>(false);
    std::shared_ptr<std::map<int, double>> saldos_ = std::make_shared<std::map<int, double>>();
};
