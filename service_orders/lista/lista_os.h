#pragma once

#include "platform/db/Database.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <array>
#include <vector>

// Rules of the service-order list (no widgets): the search statement built from the list's
// filters with every value bound, the sort columns, and the information panel's counts.

namespace oslista {

// The company's names that add filter kinds and headers (CONFIG).
struct NomesOS
{
    QString nomDesc, nomSerie;             // OS_NOMDESC, OS_NOMSERIE
    bool campos = false;                   // OS_CAMPOS "S"
    std::array<QString, 6> campo;          // OS_CAMPO1..6
};
NomesOS nomes_os();

// The 16 fixed kinds, then the company's: OS_NOMDESC, OS_NOMSERIE, and the additional fields'
// names when OS_CAMPOS is "S".
QStringList tipos_filtro(const NomesOS& n);
// The value list of a kind ("por Marca" and the others with a drop-down); empty for a text box.
QStringList valores_filtro(db::Database& db, int empresa, const QString& tipo);

// "por Data" items, in the list's order.
enum class PorData { Nenhum, Cadastro, PrazoEntrega, Entrega, Conclusao, UltimaAlteracao };

struct Filtro
{
    QString tipo, valor;
};

struct Pesquisa
{
    QStringList situacoes;                 // the ticked statuses (a hidden list still filters)
    PorData porData = PorData::Nenhum;
    QDate inicio, fim;                     // both inclusive
    QString prioridade;                    // empty: ":: Todas"
    std::array<Filtro, 3> filtros;
};

struct Comando
{
    QString sql;
    QVariantHash parametros;
};

// The columns of the list's statement, by field name; the grid sorts only by these.
const QStringList& campos_lista();
// The list's statement: the head, the filter conditions and, when `ordem` is one of the list's
// fields, its ORDER BY. Every value is bound; the "like" kinds keep the user's % and _.
Comando consulta(const Pesquisa& p, const NomesOS& n, int empresa, const QString& ordem = QString(), bool desc = false);

// The information panel, over every order of the company (the filters play no part).
struct Informacoes
{
    std::array<int, 7> contagens{};        // in the panel's label order
    struct Situacao
    {
        QString situacao, cor, corfundo;
        int total = 0;
    };
    std::vector<Situacao> situacoes;
};
const std::array<QString, 7>& rotulos_informacoes();
Informacoes informacoes(db::Database& db, int empresa, const QDate& hoje);

// The panel's status entries: the company's statuses in name order with their colours.
std::vector<Informacoes::Situacao> situacoes_os(db::Database& db, int empresa);

} // namespace oslista

namespace oslista {

// The walk over the ticked rows for the draft invoice: their numbers in row order, the sums of
// services and parts, and `idordens` ("12,15,0", ready for an in-list). Rows of another client
// than the first ticked one stop the walk: `erro` holds the box's text and nothing else counts.
struct SelecaoNFe
{
    QStringList numeros;
    QString idcliente, nomecliente, idordens, erro;
    money::Decimal servicos, pecas;
};
SelecaoNFe selecao_nfe(const std::vector<QVariantMap>& marcadas);
// The ticked rows' numbers, in row order (the web publication's list).
QStringList numeros_marcados(const std::vector<QVariantMap>& marcadas);

} // namespace oslista
