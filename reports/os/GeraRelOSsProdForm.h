#pragma once

#include "reports/os/GeraRelOSBase.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/fornecedores/BuscaForneForm.h"

class QCheckBox;

// "Relatório de Ordens de Serviço (Produtos)" (10.2): the product lines of the orders, listed or
// grouped by order, with their cost at today's purchase price.
class TGeraRelOSsProdForm : public TGeraRelOSBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelOSsProdForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QLineEdit *cliente_, *codCliente_, *produto_, *codProduto_;
    QComboBox* variante_;
    QCheckBox* custo_;
};

// The services executed (10.3) and the outsourced services (10.4): the party, a client or a
// supplier, is only picked through "Localizar" and cleared by "Limpar".
class TGeraRelOSsServForm : public TGeraRelOSBaseForm, public RecebeCliente, public RecebeFornecedor
{
    Q_OBJECT
public:
    explicit TGeraRelOSsServForm(QWidget* parent = nullptr) : TGeraRelOSsServForm(false, parent) {}

    void recebe_cliente(const ClienteBusca& c) override;
    void recebe_fornecedor(const QString& cod, const QString& razao) override;

protected:
    TGeraRelOSsServForm(bool terceirizados, QWidget* parent);
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    bool terc_;
    QLineEdit *codParte_, *nomeParte_, *servico_, *codServico_;
};

class TGeraRelOSsServTercForm : public TGeraRelOSsServForm
{
    Q_OBJECT
public:
    explicit TGeraRelOSsServTercForm(QWidget* parent = nullptr) : TGeraRelOSsServForm(true, parent) {}
};
