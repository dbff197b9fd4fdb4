#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// The exchange with the mobile ordering service: its MySQL database, one tenant per customer
// company. The statements are the service's wire format; every value goes bound.

namespace db { class Database; }
class QSqlQuery;

namespace mobile {

// Where the remote database is and how to log in.
struct Acesso
{
    QString host;
    int porta = 3306;
    QString banco, usuario, senha;
};

// config.ini [vendasmobile] `host` and `porta`, and config2.ini [config] `par1`-`par3` (database,
// user, password) decoded; the folder is the program's. config2.ini is only read.
Acesso le_acesso(const QString& pasta);

// A failure of the remote side or of the work; its text follows "Erro ao conectar: ".
struct Erro : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// Another exchange is running on this database or with the same tenant.
struct Ocupado : std::runtime_error
{
    Ocupado();
    // What the user is told ("ATENÇÃO", warning icon).
    static QString mensagem();
};

// One connection to the remote database, open while it lives.
class Remoto
{
public:
    explicit Remoto(const Acesso& a); // throws Erro when the connection fails
    ~Remoto();
    Remoto(const Remoto&) = delete;
    Remoto& operator=(const Remoto&) = delete;

    // Runs a statement with its values in order; throws Erro. Each text is prepared once per
    // connection: the query returned is that statement's, valid until its text runs again.
    QSqlQuery& executa(const QString& sql, const QVariantList& valores = {});
    // The first row's first column, or null.
    QVariant valor(const QString& sql, const QVariantList& valores = {});
    // Holds the tenant's exchange for this connection; false when another one holds it.
    bool trava(const QVariant& tenant);

    // A remote transaction around a batch of statements (a stop rolls back the open one).
    void inicia();
    void confirma();
    void desfaz();

private:
    QString nome_;
    QString trava_;
    std::map<QString, std::unique_ptr<QSqlQuery>> preparados_;
};

// The company's settings the exchange uses: V_MOBILE_ACESSO, EST_TAB01-03, V_PLANOCONTA, SERV_TAB01.
struct Configuracao
{
    QString codigoAcesso;
    QString tabela1, tabela2, tabela3;
    QVariant planoConta;
    QString tabelaServico;
};
Configuracao configuracao();

// The tenant code of the company by its access code; null when there is no such row. `erro`
// gets the connection's error text when it failed.
QVariant localiza_empresa(const Acesso& a, const QString& codigoAcesso, int empresa, QString* erro);

// A decimal as the wire carries it: the shortest text, a point for the comma.
QString texto_decimal(const QVariant& v);
// The same rounded to the figure's `casas` first (cents for money, the price or quantity places).
QString texto_decimal(const QVariant& v, int casas);

struct OpcoesExportacao
{
    bool clientes = false, produtos = false, usuarios = false;
    QString tabela1, tabela2, tabela3; // names of the three price tables
    QDate hoje = QDate::currentDate();
};

struct ResultadoExportacao
{
    int clientesAdicionados = 0, clientesAtualizados = 0;
    int produtosAdicionados = 0, produtosAtualizados = 0;
    // Companies of the database whose access code finds no tenant: their deleted orders and flex
    // rows stayed here, unsent and unmarked.
    std::vector<int> empresasSemTenant;
};
// "Dados exportados com sucesso!..." with the four counts, then a line for each company left out.
QString mensagem_exportacao(const ResultadoExportacao& r);

// The export after the preamble: price-table names, deleted orders, deleted and new flex rows
// (each company's under its own tenant, found by that company's access code), then users,
// clients and products as ticked. Local marks commit in step with the remote
// statements (a re-run repeats at most what was in flight). A product price left empty here goes
// as null (0 where the service's column takes no null). Throws Erro, or Ocupado before anything
// is sent; must run outside any unit of work.
ResultadoExportacao exporta(db::Database& db, Remoto& remoto, const QVariant& tenant, int empresa, const OpcoesExportacao& o);

struct OpcoesImportacao
{
    QVariant planoConta;  // the chart entry of the imported orders
    QString tabelaPrecos; // the services' first price table
    QDate hoje = QDate::currentDate();
    // Called after each client or order is kept locally, before its remote marks go out
    // ("cliente" or "pedido", how many so far).
    std::function<void(const QString&, int)> aposGravar;
};

struct ResultadoImportacao
{
    int clientes = 0, pedidos = 0;
    int pedidosJaPresentes = 0; // remote orders already brought in by an earlier run: only marked
};
// "Dados importados com sucesso!", and how many orders were only marked when there were any.
QString mensagem_importacao(const ResultadoImportacao& r);

// The import after the preamble: new remote clients, then new orders with their items and flex
// rows. Each client, and each group of orders (with their items and flex rows), commits locally
// before its remote marks; a remote order whose id an earlier run brought in (marks cut off by a
// stop, or the service sending it again) is marked, not brought in again, while the local order
// it became still has its client, date, total and count of items; otherwise it is a new order.
// A remote client an earlier run registered is found by its remote id and name. An order the sales
// order's own checks refuse, or the database refuses, stops the import with Erro naming the
// remote order and line; its group is not kept, the groups before it are. Throws Erro, or
// Ocupado before anything is read; must run outside any unit of work.
ResultadoImportacao importa(db::Database& db, Remoto& remoto, const QVariant& tenant, int empresa, const OpcoesImportacao& o);

// The memo lines: "Ultima Exportação: dd/mm/yyyy - hh:mm:ss" and "Ultima Importação: ...".
QString linha_exportacao(const QDateTime& quando);
QString linha_importacao(const QDateTime& quando);

} // namespace mobile
