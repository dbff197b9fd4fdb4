#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Database; }
class QSqlDatabase;

// Rules of the exchanges with the service-order web portal and with the outside web system that
// collects orders (no widgets). Each runs on a MySQL connection of its own, opened for one
// button's work, outside the shared Firebird transaction; every remote statement is prepared.
namespace osweb {

// A remote MySQL connection's settings.
struct Conexao
{
    QString host;
    QString porta;  // empty: 3306
    QString usuario, senha, banco;
};
// The portal's (OSWHOST, OSPORTA, OSWUSUARIO, OSWSENHA, OSWBANCODADOS) and the outside system's
// (OSIMPHOST ...; port 3306, user and database "os_zembrax" and its password by default).
Conexao conexao_portal();
Conexao conexao_importacao();
// Why the settings cannot be used (an empty host, a port that is not a number); empty when fine.
QString recusa_conexao(const Conexao& c);

// One connection for one button's work; closed and removed when it goes.
class Remoto
{
public:
    explicit Remoto(const Conexao& c);  // throws db::Error("Erro ao conectar: ...")
    ~Remoto();
    QSqlDatabase banco() const;

private:
    QString nome_;
};

// Called before each remote statement with its text (tests cut the connection there).
inline std::function<void(const QString&)> antes_do_comando;

// Texts as the portal keeps them.
QString texto_data(const QDate& d);                      // dd/mm/yyyy; empty for none
QString texto_momento(const QDateTime& m);               // dd/mm/yyyy - hh:mm
QString texto_valor(const QVariant& v, int casas = 2);   // 987.5: rounded to `casas`, cents by default
QString texto_qtde(const QVariant& v);                   // 1,5: rounded to the quantity places

// "Postar / Atualizar": what the run did. Each order's remote rows go in one remote transaction,
// so a run cut in the middle of an order leaves none of that order on the portal.
struct Publicacao
{
    QStringList postadas, atualizadas, ausentes;
    QString erro;  // "Erro ao conectar: ..." when the run was cut
};
struct Tipos
{
    bool produtos = true, servicos = true, historico = true;
};
Publicacao publica(db::Database& db, int empresa, const Conexao& c, const QStringList& numeros, const Tipos& t,
                   const QDateTime& momento);
// "Remover": the numbers removed from the portal, whose local dates are cleared.
struct Remocao
{
    QStringList removidas;
    QString erro;
};
Remocao remove(db::Database& db, int empresa, const Conexao& c, const QStringList& numeros);

// "Importar OSs": the outside system's new rows become orders of the company.
struct LinhaImportada
{
    QVariantMap remoto;  // the row of zembrax_os with the client's and the employee's names
};
struct Importacao
{
    QStringList numeros;   // the orders made, in order
    int tomadas = 0;       // rows another terminal imported meanwhile
    QString erro;
};
struct ContextoImportacao
{
    int empresa = 0;
    QString login;
    QString padraoProtocolo, tabelaVenda, tabelaServico;
    QVariant planoConta, valorKm;
    QDateTime agora = QDateTime::currentDateTime();
};
// The rows still to import (baixada "N"), by datacadastro.
std::vector<QVariantMap> novas(const Conexao& c);
Importacao importa(db::Database& db, const Conexao& c, const ContextoImportacao& x);
// The same over rows already read (another terminal may have taken them meanwhile).
Importacao importa_linhas(db::Database& db, const Conexao& c, const ContextoImportacao& x, const std::vector<QVariantMap>& linhas);
// "Exportar Clientes": the company's clients missing on the outside system; how many were sent.
int exporta_clientes(db::Database& db, int empresa, const Conexao& c);

} // namespace osweb
