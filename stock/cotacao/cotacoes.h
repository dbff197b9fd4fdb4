#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"
#include "platform/db/Consulta.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the purchase quotation (no widgets): the quotation as a value from "Nova Cotação" or
// "Alterar" to "Gravar" (its products as the kit's lines: code, description, UN, quantity; the
// suppliers asked), its list, deletion, e-mail recipients, printout data and the purchase
// order made from it. Each write is one unit of work.

namespace db { class Database; }

namespace cotacao {

using money::Decimal;

inline const QString pendente = QStringLiteral("Pendente");
inline const QString concluido = QStringLiteral("Concluído");

struct Participante
{
    QString cod, fornecedor, condicoes, prazo;
};

struct Cotacao
{
    QVariant idcotacao; // invalid until the first save
    QVariantMap cab;    // DATAEMISSAO, IDFUNCIONARIO, FUNCIONARIO, STATUS, OBS, DATAPRAZO, IDFORNECEDOR, FORNECEDOR, CODFORNECEDOR, NCOTACAO
    std::vector<documentos::Linha> itens;
    std::vector<Participante> fornecedores;
    documentos::Retrato lido; // header, products and suppliers as stored when read; the save compares them

    bool novo() const { return !idcotacao.isValid(); }
    QString ncotacao() const { return cab.value(QStringLiteral("NCOTACAO")).toString(); }
};

Cotacao nova(const QDate& hoje);
std::optional<Cotacao> le(db::Database& db, const QVariant& idcotacao);

// ---- the editor's lookups
struct Produto
{
    QString nprod, descricao, un;
};
// "por Código:": the first active product whose code ends with the text.
std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<Produto> produto_por_id(db::Database& db, int empresa, const QVariant& id);
// An active product by its whole bar code.
std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& codbarras);
// "qtde * código": the quantity before the first "*" (1 without one) and the code after it;
// nothing when the quantity is not a number.
struct Leitura
{
    Decimal qtde;
    QString codigo;
};
std::optional<Leitura> le_barras(const QString& texto);
// The company's suppliers by name: (razão, id) and their codes.
struct FornecedorLista
{
    QVariant id;
    QString cod, razao;
};
std::vector<FornecedorLista> fornecedores(db::Database& db, int empresa);

// ---- lines
// A product already on the quotation grows by the quantity; else a new line. Nothing without a
// code, a description or a quantity. Returns the line's index or -1.
int inclui(Cotacao& c, const Produto& p, const Decimal& qtde);
// "Retirar": the whole line when `qtde` is at least its quantity. A quantity not above zero is
// refused (the text why); nothing changes then.
QString retira(Cotacao& c, int i, const Decimal& qtde);
// A supplier asked (nothing without a name).
bool inclui_fornecedor(Cotacao& c, const QString& cod, const QString& nome);

// ---- save, delete, conversion
// Highest number of the company + 1 ("000001" for the first).
QString numero_seguinte(db::Database& db, int empresa);
// The whole quotation checked before "Gravar" writes anything: each product's quantity above
// zero and within the exact range, the dates from 1900 to 2099, each text within its column (no
// supplier is required). The refusal, or empty.
QString valida(db::Database& db, const Cotacao& c);
// "Gravar": refused by valida, else header, items and suppliers in one unit of work; a new quotation takes the next
// number (a number another terminal took is passed over). A stored one is written only while its
// header, products and suppliers are as `c.lido` holds them (compared under the header's lock):
// changed or deleted by another terminal, the save is refused in our words, nothing written. On
// success `c` has its id and number.
void grava(db::Database& db, int empresa, Cotacao& c);
void exclui(db::Database& db, int empresa, const QVariant& idcotacao);
// "Transformar em Pedido de Compra": a pending purchase order of the quotation's products, each
// in the product's purchase unit with its conversion factor, numbered as the purchases are.
// Returns the order's number; db::Error when the quotation is gone.
QString transforma_em_pedido(db::Database& db, int empresa, const QVariant& idcotacao, const QDate& hoje);

// ---- list, e-mail, printout
struct Filtro
{
    QDate inicio, fim;
    QString status; // empty: "Todos"
    QString numero, fornecedor;
    QString ordem = QStringLiteral("NCOTACAO");
    bool desc = false;
};
const QStringList& colunas_lista();
// The list's statement; in ascending number order (`ordem` NCOTACAO) already sorted.
db::Consulta sql_lista(int empresa, const Filtro& f);
// The e-mail's recipients: EMAIL1 then EMAIL2 of each participating supplier of the company.
QStringList destinatarios(db::Database& db, int empresa, const QString& ncotacao);
struct Impressao
{
    QVariantMap cotacao;
    std::vector<QVariantMap> itens;
};
std::optional<Impressao> dados_impressao(db::Database& db, const QVariant& idcotacao);

} // namespace cotacao
