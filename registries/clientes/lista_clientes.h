#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <utility>
#include <vector>

// Rules of the client list and the client lookup (no widgets): their searches, the delete and the
// file of e-mail addresses.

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

// The clients of company `:pempresa` a search finds, as a FROM clause: the ids the filters choose
// joined to CLIENTES as alias c. `limitada` stops choosing at `:plimite` ids (the list's size
// guard reads one past its limit). Contains criteria read the narrow search rows of
// CLIENTES_PESQUISA, whole-value criteria the indexed forms of CLIENTES, so no search decodes
// every wide client row. Typed text is always a bound value and matches literally (no wildcards);
// a text longer than its column finds nothing.
QString fonte_clientes(const FiltroClientes& f, QVariantHash& parametros, bool limitada);

// The client list's search: its grid columns (with "totcontratos") of the clients `f` finds, at
// most `:plimite` of them, in the order of `ordem` (" ORDER BY " + expressions on the alias c).
QString sql_lista_clientes(const FiltroClientes& f, const QString& ordem, QVariantHash& parametros);

// The number of the client's contracts "Em Andamento", on the alias c: a column of the list and
// its sort expression.
QString contratos_ativos();

// The client lookup's search: the columns it hands over of the active and blocked clients of
// company `:pempresa` (bound here) matching `criterio` (a CriterioCliente) and `texto`, at most
// `:plimite` of them, in the order of `ordem` (as above).
QString sql_localizar_cliente(int empresa, int criterio, const QString& texto, const QString& ordem,
                              QVariantHash& parametros);

// Service orders of the company for the client's text code.
int ordens_servico_cliente(db::Database& db, int empresa, const QString& cod);

// Deletes the client row (contracts, equipment and documents stay), one unit of work.
void exclui_cliente(db::Database& db, int idcliente);

// Every column of the clients the list's filter finds (with no size guard), in its order: the
// "Listagem" printout's rows.
QString sql_listagem_clientes(const FiltroClientes& f, const QString& ordem, QVariantHash& parametros);

// The company's client categories (the list's "Categoria" box), by name.
QStringList categorias_clientes(db::Database& db, int empresa);
// EMAIL1 and EMAIL2 of the clients the list's filter finds (with no size guard), in its order.
std::vector<std::pair<QString, QString>> emails_clientes(db::Database& db, const FiltroClientes& f, const QString& ordem,
                                                         QVariantHash parametros);

// The e-mail file: "E-mails de clientes;" then each non-empty address followed by ";", lines
// ending in CR LF, in Windows-1252. `emails` holds EMAIL1 and EMAIL2 of each client in order.
QByteArray texto_emails_clientes(const std::vector<std::pair<QString, QString>>& emails);
bool grava_emails_clientes(const QString& arquivo, const std::vector<std::pair<QString, QString>>& emails,
                           QString* erro = nullptr);
