#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariantHash>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the service catalogue (no widgets): the company's services (SERVICOS) with their
// code numbering, prices and ISS data, and the service groups (GRUPOSSERV).

namespace db { class Record; }

// ---- codes
// N written in decimal, left-padded with zeros to `digitos` characters, never shortened.
QString formata_codigo_servico(qint64 n, int digitos);

struct GravacaoServico
{
    enum Situacao {
        Gravado,
        CodigoEmUso,        // a new service with a typed code another service holds
        CodigoNaoNumerico,  // a stored code is not a number, so none can be generated
    } situacao = Gravado;
    QString codigo;         // the code saved or refused
    QString descricao;      // CodigoEmUso: the other service's description
};
// The code a service will be saved with: an empty code is generated (highest numeric code of
// the company + 1, or one above the highest code its deletes removed when that is higher,
// `digitos` wide); a code typed on a new service must be free; an existing service keeps its
// code unchecked.
GravacaoServico codigo_servico(db::Database& db, int empresa, const QString& codigo, bool novo, int digitos);
// Saves a service of the company with that code, one unit of work;
// nothing is saved when the code is refused.
GravacaoServico grava_servico(db::Database& db, db::Record& servico, int empresa, int digitos);
void exclui_servico(db::Database& db, const QVariant& idservico);

// A service as the lookup hands it to its caller.
struct ServicoEscolhido
{
    QString nservico, descricao, unidade, grupo;
    double valor = 0, valor2 = 0, valor3 = 0;
};
// The service price for a document's price-table name: the table named like SERV_TAB02 takes
// VALOR2, like SERV_TAB03 VALOR3, any other VALOR (exact text comparison).
double preco_servico(const ServicoEscolhido& servico, const QString& tabela, const QString& tab02, const QString& tab03);

// ---- searches (statements without ORDER BY; values go into `p`; typed text matches literally)
enum class CriterioServico { Descricao, Codigo };
// Services of the company: descriptions holding the text, or codes ending with it; `grupo`
// (a group description) narrows to that group when not empty.
QString busca_servicos(int empresa, CriterioServico criterio, const QString& texto, const QString& grupo, QVariantHash& p);
// Service groups of the company whose description holds the text.
QString busca_grupos_servico(int empresa, const QString& texto, QVariantHash& p);

// ---- service groups
std::vector<db::Row> grupos_servico(db::Database& db, int empresa, QStringList& colunas);
// The descriptions of the company's groups, for the list's group filter.
QStringList descricoes_grupos_servico(db::Database& db, int empresa);
// The description of the group of that code (of any company); nothing when there is none.
std::optional<QString> grupo_servico(db::Database& db, const QString& codigo);
// Saves a group of the company, one unit of work, so the row does not depend on another
// screen's commit or rollback.
void grava_grupo_servico(db::Database& db, db::Record& grupo, int empresa);
void exclui_grupo_servico(db::Database& db, db::Record& grupo);
