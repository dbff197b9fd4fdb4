#pragma once

#include "service_orders/os/ordens.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Database; }

// Rules of the batch opening of service orders (no widgets): one order per unit of equipment of
// one client, or one per running client contract, each with its first status-history row, all
// in one unit of work.
namespace osmulti {

// What both dialogs give every order.
struct Comum
{
    QDate cadastro;           // "Data de Cadastro"
    int dias = 0;             // "Prazo Conclusão (dias)"; 0 leaves both promised columns empty
    QDate prazo;              // the promised date beside it
    QString situacao;         // "Situação Atual"
    QString tipoAtendimento;  // "Tipo de Atendimento"
    QVariant idvendedor;      // with its name, only when a name is shown
    QString vendedor;
    QVariant idtecnico;
    QString tecnico;
};

// One grid row of the per-client dialog.
struct Equipamento
{
    QString descricao, nserie, marca, defeito, local, protocolo;
    std::array<QString, 3> campos;  // "Adicional 1" to "Adicional 3"
};

struct PorCliente
{
    Comum comum;
    QString idcliente, nomecliente, solicitante;  // the client only when a name is shown
    std::vector<Equipamento> equipamentos;        // 1 to 50
};

struct PorContrato
{
    Comum comum;
    QString local;           // "Local de Atendimento"
    QString categoria;       // empty: every category
    QString defeito;         // "Defeito Relatado"
    bool incluiObs = false;  // the contract's notes added to the reported defect
};

// The moment read for each order's protocol.
using Relogio = std::function<QDateTime()>;

// The protocol of order i (1-based) of n of a per-client run whose first order took `primeiro`;
// a protocol typed in the grid wins over the setting.
QString protocolo_por_cliente(const QString& padrao, const QString& primeiro, const QString& nordem, int i, int n,
                              const QDateTime& agora, const QString& digitado);

// "Cadastrar OSs" of the per-client dialog: the numbers of the orders made, consecutive. One unit
// of work: a failure leaves none of them.
QStringList abre_por_cliente(db::Database& db, const PorCliente& p, const os::ConfigOS& cfg, const os::Sessao& s,
                             const Relogio& relogio = {});

// The running contracts (STATUS "Em Andamento") of the company's active clients, of one category
// when `categoria` is not empty.
int conta_contratos(db::Database& db, int empresa, const QString& categoria);
// "Cadastrar OSs" of the contract dialog: one order per running contract, numbers in order. One
// unit of work.
QStringList abre_por_contrato(db::Database& db, const PorContrato& p, const os::ConfigOS& cfg, const os::Sessao& s,
                              const Relogio& relogio = {});

// The reported defect of a contract's order: the memo, and the contract's notes when asked.
QString defeito_contrato(const QString& memo, const QString& notas, bool incluiObs);

// The client whose code ends in the typed text (not "Inativo"): the one equal to it padded with
// zeros, otherwise the lowest code.
std::optional<os::ClienteOS> cliente_por_final(db::Database& db, int empresa, const QString& codigo);

} // namespace osmulti
