#pragma once

#include "core/documentos/retrato.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

// Rules of contract billing and of the fixed monthly payables (no widgets). Each run is one unit
// of work and remembers what it posted: running a month again, or from two terminals, posts
// only what is still missing.
namespace contratos {

// The due date in a month: the stored day, or the month's last when the month is shorter.
QDate vencimento_mes(int dia, int mes, int ano);
// NOMECONTA of a contract: "category - description" (the description alone without a
// category), cut to 70 characters.
QString nome_conta(const QString& categoria, const QString& descritivo);
// "Janeiro" ... "Dezembro", whatever the locale.
QString nome_mes(int mes);

struct Faturamento
{
    int empresa = 0;
    int mes = 0, ano = 0;
    QString categoria; // empty: every category
    int idplanoconta = 0;
    QString grupo;
    QString centrocusto;
    int idconta = 0;   // with a boleto on that account; 0 none
    QDate hoje;
};

struct Resultado
{
    int lancados = 0;
    QString recusa; // the run stopped before writing, and why
    int jaLancados = 0; // running contracts (templates) the month had already billed (posted)
};

// "Lançar Contratos": one open receivable per running contract of the company's active clients
// not yet billed for that month. A contract without a due day stops the run first, named; so
// does a boleto run in a company without the payment kind "Boleto Bancário" of the boleto class,
// under which the boleto list and the bank return find the contracts' boletos.
Resultado lanca_contratos(db::Database& db, const Faturamento& f);
// The box after a run that wrote nothing and refused nothing: the month already billed, or no
// running contract at all.
QString nenhum_lancado(const Resultado& r, int mes, int ano);

// "Lançar Todas as Contas" (idfixa 0) / "Lançar Conta Selecionada": the templates as open
// payables of the month, each once per month. A template without a due day stops the run first.
Resultado lanca_fixas(db::Database& db, int empresa, int idfixa, int mes, int ano, const QDate& hoje);
// The box after "Lançar Todas as Contas" wrote nothing because the month had every template
// posted already; empty when it wrote some or found no template (its success box stays).
QString fixas_ja_lancadas(const Resultado& r, int mes, int ano);

// The company's GRUPOFIN descriptions of a type ('catcr' categories, 'CC' cost centres), by name.
QStringList grupos(db::Database& db, int empresa, const QString& tipo);
// The company's fixed payables: IDCONTAPAGFIXA, DIAVENCTO, NOMECONTA, VALOR, GRUPO, by description.
std::vector<QVariantMap> fixas(db::Database& db, int empresa);
// One template as its editor shows and saves it.
struct Fixa
{
    int id = 0; // 0: a new template
    int empresa = 0;
    QString nomeconta, descricao, ndoc;
    std::optional<money::Decimal> valor; // nothing: none
    QString forneorfunc, idforne, fornecedor;
    int idplanoconta = 0;
    QString grupo, tipodoc, especie, centrocusto;
    QString diavencto; // "1" .. "31" as typed
    documentos::Retrato lido; // the stored row this copy was read from; its save compares it
};

// The whole template, nothing when gone.
std::optional<Fixa> le_fixa(db::Database& db, int idfixa);
// Saves a template (a new one takes its key from the generator), one unit. The day must be 1 to
// 31; refused before writing with the reason. A stored template is written only while its row is
// as `f.lido` holds it (compared under its lock): changed or deleted by another terminal, the
// save is refused with the reason, nothing written. The id written on success; `f` then holds
// what it wrote as read.
struct Gravacao
{
    int id = 0;
    QString recusa;
};
Gravacao grava_fixa(db::Database& db, Fixa& f);
// Deletes a template, one unit.
void exclui_fixa(db::Database& db, int idfixa);

} // namespace contratos
