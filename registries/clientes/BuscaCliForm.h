#pragma once

#include "platform/ui/BuscaDialog.h"

// The row the client lookup hands over: these columns of CLIENTES.
struct ClienteBusca
{
    QString TIPO, RAZAO, FANTASIA, CNPJCPF, COD, BLOQUEADO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,
        FONE1, EMAIL1, CEP, CONTATO, ESPECIE, CONDPAGTO, CONDPAGTODESC, RG, IE;
};

// What a caller of the client lookup implements to take the chosen client.
class RecebeCliente
{
public:
    virtual ~RecebeCliente() = default;
    virtual void recebe_cliente(const ClienteBusca& cliente) = 0;
};

// "Localizar Cliente": active and blocked clients of the current company.
class TBuscaCliForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    enum Criterio { RazaoSocial, NomeFantasia, Telefones, Endereco, Cidade, UF, Contatos, CpfCnpj };

    explicit TBuscaCliForm(RecebeCliente* receptor, QWidget* parent = nullptr);

    // The caller's tag, read by the callers' receivers ("osmulti", "relosserv", "contasrec").
    QString origem;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    RecebeCliente* receptor_;
};

// Creates the lookup, shows it modally and frees it; the receiver is called at most once.
void busca_cliente(RecebeCliente* receptor, const QString& origem = QString(), QWidget* parent = nullptr);
