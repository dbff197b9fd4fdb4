#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// Rules of the production order (no widgets): the order as a value from "Nova Produção" or
// "Alterar" to "Gravar" (products to make, the materials their compositions call for, other
// materials, the time sheet and the costs), its save, its conclusion into stock and its deletion,
// each one unit of work.

namespace db { class Database; }

namespace producao {

using documentos::Decimal;
using documentos::Linha;

inline const QString emAndamento = QStringLiteral("Em Andamento");
inline const QString cancelado = QStringLiteral("Cancelado");
inline const QString concluido = QStringLiteral("Concluído");

// A composition row as the order expands it: per batch of the product made.
struct Componente
{
    QString nprod, descricao, un, obs;
    Decimal qtde, precocusto;
};

// The finished-product rows (IPRODU: code, description, quantity, notes, unit UN, extras ID), the
// raw materials (IPRODU2 TIPO 1: valor VLCUSTO, total VLTOTAL, extras ID_IPROD), the other
// materials (TIPO 2) and the breakdown (IPRODU3: code, description, quantity per batch, extras
// NPRODORIGI and ID_IPROD). Nothing of it is in the database until grava_producao.
struct Ordem
{
    QVariant idproducao; // invalid until the first save
    QVariantMap cab;     // PRODUCAO columns other than the key and the costs, upper-case names
    Decimal vlcustomat, vlcustoout, vlcustomaoobra, vlcustototal;
    std::vector<Linha> produtos, materiais, outros, decomposicao, horas;
    bool limpa_lotes = false; // "Retirar Tudo": the order's lot rows go at the save
    // What was stored when it was opened (or last saved): the save compares it under the lock.
    std::optional<documentos::Retrato> lido;

    bool nova() const { return !idproducao.isValid(); }
    QString id() const { return cab.value(QStringLiteral("ID")).toString(); }
    QString nproducao() const { return cab.value(QStringLiteral("NPRODUCAO")).toString(); }
    QString situacao() const { return cab.value(QStringLiteral("SITUACAO")).toString(); }
};

// The order's key before it has a number: the address without "-", "-", then day, month, year,
// hour, minute, second and the second once more without its leading zero.
QString chave_ordem(const QString& mac, const QDateTime& agora);
// A finished-product row's key: code, the address, the moment to the millisecond.
QString chave_item(const QString& nprod, const QString& mac, const QDateTime& agora);

Ordem nova_ordem(const QDate& hoje, const QString& id);
// The company's order with its lines and time sheet; nothing when it is gone.
std::optional<Ordem> le_ordem(db::Database& db, int empresa, const QVariant& idproducao);

// ---- adding (the picker's "Incluir")

struct ProdutoProducao
{
    QString nprod, descricao, uncompra;
    std::optional<Decimal> qtdeproducao; // the batch; empty when the column is
    bool escolha = false;                // PRODUCAOESCOLHA 'S'
    Decimal precocusto;
};
std::optional<ProdutoProducao> produto_producao(db::Database& db, int empresa, const QString& nprod);
// The product's composition with the components' costs, in the order it was typed; components
// without a product row in the company are left out.
std::vector<Componente> composicao(db::Database& db, int empresa, const QString& nprod);

struct Adicao
{
    enum Situacao { Nada, Recusado, Desistiu, Escolher, Incluido } situacao = Nada;
    QString mensagem; // Recusado: the box's text
    Decimal qtde;     // the quantity added or to be chosen for (rounded to the batch when asked)
};
// A product to be made, `q` of it: a quantity that is not an exact multiple of the batch asks
// (`confirma`) to round up to the next multiple; a composition with no batch is refused. With the
// choice flag nothing is added: the caller lets the user tick components and calls inclui_acabado.
Adicao adiciona_acabado(Ordem& o, const ProdutoProducao& p, const std::vector<Componente>& comp, const Decimal& q,
                        const QString& chave, const std::function<bool(const QString&)>& confirma);
// The finished-product row and, for each component, its material row (quantity × q ÷ batch) and
// breakdown row; VLCUSTOMAT and the total follow.
void inclui_acabado(Ordem& o, const ProdutoProducao& p, const std::vector<Componente>& comp, const Decimal& q,
                    const QString& chave);
// An other material: merged into the row of the same product, re-priced at the current cost.
void adiciona_outro(Ordem& o, const ProdutoProducao& p, const Decimal& q);

// ---- removal

// A "Retirar" box's text as a quantity; nothing when it is no number.
std::optional<Decimal> le_retirada(const QString& texto);
QString recusa_retirada(const QString& texto);
// `r` of finished-product row i (at most its quantity): that row's share of each material at the
// product's batch `lote`; the row, its materials and breakdown go when it is all.
void retira_acabado(Ordem& o, int i, const Decimal& r, const std::optional<Decimal>& lote);
// Every finished product and raw material; other materials stay; lot rows go at the save.
void retira_tudo(Ordem& o);
void retira_outro(Ordem& o, int i, const Decimal& r);
// An other material's quantity or unit cost typed in its grid.
void outro_editado(Ordem& o, int i, const Decimal& qtde, const Decimal& vlcusto);
void retira_hora(Ordem& o, int i);

// "Incluir nas Observações": the finished product's code, description and notes go to ANOTA.
void inclui_nas_observacoes(Ordem& o, int i);

// ---- costs and views

void soma(Ordem& o);                    // VLCUSTOTOTAL
void calcmateriais(Ordem& o);           // VLCUSTOOUT from the other materials, then soma
void calchoras(Ordem& o);               // TOTALHORAS and VLTOTHORAS from the time sheet
// Every material's total (quantity × unit cost) and the costs from them, as the save stores them.
void refaz_custos(Ordem& o);
// The raw materials once per product: summed quantity and total, highest unit cost, by description.
std::vector<Linha> agrupado(const Ordem& o);

// A "Lote" button on a line of product `nprod`: the box's text when refused (the order not saved
// yet, a product without lot control), an empty text when there is nothing to do, nothing when
// the lot dialog may open.
std::optional<QString> recusa_lote(db::Database& db, int empresa, const Ordem& o, const QString& nprod);

// ---- save, conclusion, deletion

// The first value a save refuses (a number, a date, a text longer than its column), in the
// system's words; empty when the order may be saved.
QString valida_producao(db::Database& db, const Ordem& o);
// The whole order in one unit of work: a new order's number (the company's highest + 1, six digits
// or more, counted under the numbering lock), the row, its lines and time sheet rewritten. On
// success `o` carries id and number; on failure the database is as it was. An order another
// terminal concluded meanwhile is refused (db::Error).
void grava_producao(db::Database& db, int empresa, Ordem& o);

// The lot checks at the conclusion (lot control on and CONTROLALOTE 'Sim'): exact sums per product.
std::optional<QString> confere_lotes(db::Database& db, int empresa, const QString& nproducao);
struct Conclusao
{
    std::optional<QString> recusa; // the box's text ("ERRO")
    QDate data;                    // the conclusion date to ask about
};
// What "Concluir Produção" shows before its question: a refusal, or the date.
Conclusao prepara_conclusao(db::Database& db, int empresa, const QVariant& idproducao, bool est_lote, const QDate& hoje);
QString pergunta_conclusao(const QDate& d);
// The conclusion in one unit of work: the order re-read under a lock and checked again (status
// "Em Andamento", lots), the entry movement of the finished products and the exit movement of
// the materials with their lot lines, the order "Concluído" on its date. A refusal is returned;
// a database failure (db::Error) leaves stock, lots and the order as they were.
std::optional<QString> conclui_producao(db::Database& db, int empresa, const QVariant& idproducao, bool est_lote,
                                        const QDate& hoje);
// The order with its lines, breakdown, lot rows and both movements (stock and lots put back), in
// one unit of work; the time sheet stays. False when the order is gone.
bool exclui_producao(db::Database& db, int empresa, const QVariant& idproducao);

// ---- the list

struct FiltroProducao
{
    bool por_numero = true; // else by notes
    QString texto;
    QString situacao = emAndamento; // "Todos": any
    enum Data { Nenhuma, Cadastro, Conclusao } data = Nenhuma;
    QDate inicio, fim;
};
struct ConsultaProducao
{
    QString sql;
    QVariantHash parametros;
};
ConsultaProducao consulta_producao(int empresa, const FiltroProducao& f);

} // namespace producao
