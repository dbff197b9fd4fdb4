#pragma once

#include <QString>
#include <QVariantHash>
#include <utility>
#include <vector>

// Rules of the client list (no widgets): its search conditions, the delete and the file of
// e-mail addresses.

namespace db { class Database; }

// The fixed criteria of the list, in the order its criterion box shows them; the free fields
// (CAMPO1..CAMPO10) come after them.
enum CriterioCliente {
    CliRazaoSocial, CliNomeFantasia, CliTelefones, CliEndereco, CliCidade, CliUF, CliCEP, CliContatos, CliCpfCnpj,
    CliCriteriosFixos
};

struct FiltroClientes
{
    bool inativos = false;  // "Visualizar Inativos"
    QString categoria;      // empty or "Todos": every category
    int criterio = CliRazaoSocial;
    int campoLivre = 0;     // 1..10 when the criterion is a free field
    QString texto;          // the search box as typed
};

// The conditions (" and ...", on the alias c of CLIENTES) of a search, with their values added
// to `parametros`. Typed text is always a bound value and matches literally (no wildcards).
QString condicoes_clientes(const FiltroClientes& f, QVariantHash& parametros);

// Service orders of the company for the client's text code.
int ordens_servico_cliente(db::Database& db, int empresa, const QString& cod);

// Deletes the client row (contracts, equipment and documents stay) and commits keeping the
// transaction open.
void exclui_cliente(db::Database& db, int idcliente);

// The e-mail file: "E-mails de clientes;" then each non-empty address followed by ";", lines
// ending in CR LF, in Windows-1252. `emails` holds EMAIL1 and EMAIL2 of each client in order.
QByteArray texto_emails_clientes(const std::vector<std::pair<QString, QString>>& emails);
bool grava_emails_clientes(const QString& arquivo, const std::vector<std::pair<QString, QString>>& emails,
                           QString* erro = nullptr);
