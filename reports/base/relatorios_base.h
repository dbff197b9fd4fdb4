#pragma once

#include "platform/db/Consulta.h"
#include "reports/base/ordem.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// What the report filter forms read besides their reports, and how a report's statement grows
// from its filter (no widgets).

namespace db { class Database; }

// What every report's filter holds besides its own: the companies (none: every company) and the
// position of the chosen order in the report's list.
struct FiltroRelatorio
{
    QList<int> empresas;
    int ordem = 0;
};

// A report's statement as its filters extend it: each adds " and ..." with its values bound, and
// nothing while it is not set.
class ComandoRelatorio
{
public:
    explicit ComandoRelatorio(const QString& inicio) { c_.sql = inicio; }

    // A value the statement's start names.
    ComandoRelatorio& liga(const QString& param, const QVariant& valor)
    {
        c_.parametros.insert(param, valor);
        return *this;
    }

    // " and <coluna> in (:empresa1, ...)".
    ComandoRelatorio& empresas(const QString& coluna, const QList<int>& ids);
    // " and <coluna> = :<param>": an empty text is no filter; the text is compared as given. A
    // value wider than its column finds nothing.
    ComandoRelatorio& igual(const QString& coluna, const QString& param, const QString& valor);
    ComandoRelatorio& igual(const QString& coluna, const QString& param, std::optional<qlonglong> valor);
    // " and <coluna> like :<param>": the value as chosen from a list, its % and _ still wild; an
    // empty value is no filter.
    ComandoRelatorio& como(const QString& coluna, const QString& param, const QString& valor);
    // The column ends with the text as typed (% and _ are themselves); empty: no filter.
    ComandoRelatorio& terminaCom(const QString& coluna, const QString& param, const QString& texto);
    // The column contains the trimmed text, case aside; % and _ are themselves; any length.
    ComandoRelatorio& contem(const QString& coluna, const QString& param, const QString& texto);
    // The column ends with the trimmed text, case aside ("45" finds "0045", not "456").
    ComandoRelatorio& terminaEm(const QString& coluna, const QString& param, const QString& texto);
    // " and <condição>" naming :<param>, bound to the value; nothing for an empty or null value.
    ComandoRelatorio& condicao(const QString& condicao, const QString& param, const QVariant& valor);
    // What an empty date box means to a report.
    enum class DataVazia {
        SemPeriodo,  // an empty first date leaves the period out; an empty second one leaves it open above
        PontaAberta, // each empty date is an open end: no lower bound, no upper bound, or neither
    };
    // A range set by its first date (as `vazia` says for an empty box).
    ComandoRelatorio& periodo(const QString& coluna, const QString& param, const QDate& de, const QDate& ate,
                              DataVazia vazia = DataVazia::SemPeriodo);

    // The statement with the report's " order by ..." of that position.
    template <std::size_t N>
    db::Consulta ordenado(const char* const (&ordens)[N], int ordem) const
    {
        db::Consulta c = c_;
        c.sql += clausula_ordem(ordens, ordem);
        return c;
    }
    const db::Consulta& consulta() const { return c_; }

private:
    db::Consulta c_;
};

// A text without its trailing blanks, which the engine's comparisons leave aside.
QString sem_brancos_finais(const QString& t);
// Rows a report orders or sums itself, compared as the engine compares them: texts by the
// database's Unicode collation, trailing blanks aside; numbers and dates by value; an empty value
// first. <0, 0 or >0.
int compara_como_banco(const QVariant& a, const QVariant& b);
// The rows as " order by" those columns would give them: ascending with empty values first,
// descending with them last; rows that tie keep their order.
struct ColunaOrdem
{
    int coluna;
    bool desc = false;
};
void ordena_como_banco(std::vector<QVariantList>& linhas, const std::vector<ColunaOrdem>& ordem);

// The names of the companies of those ids (all of them when none), in the stored order; empty
// names left out.
QStringList razoes_empresas(db::Database& db, const QList<int>& ids);

// The name of the company's employee of that id whose role column `papel` ("VENDEDOR" or
// "TECNICO") holds "Sim"; nothing otherwise, and for any other role.
std::optional<QString> funcionario_no_papel(db::Database& db, int empresa, const QString& papel, int idfuncionario);
