#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// Rules of getting goods out (no widgets): the packing list of several orders' goods summed per
// product with their weight, and the delivery order of a route's clients.

namespace db { class Database; }

namespace entregas {

// One product of the packing list: the quantity over the listed orders and its weight (null
// for a product without a gross weight).
struct LinhaRomaneio
{
    int empresa = 0;
    QString nprod, descricao;
    double qtde = 0;
    QVariant pesotot;
};

// The refusal of an empty list of orders.
std::optional<QString> recusa_romaneio(const QStringList& numeros);
// The goods of the orders of these numbers (each order once, however often listed), by
// description. Each number is its own bound value.
std::vector<LinhaRomaneio> romaneio(db::Database& db, int empresa, const QStringList& numeros);
// The footer texts: "Pedidos: 1, 2", the total weight.
QString pedidos_romaneio(const QStringList& numeros);
double peso_total(const std::vector<LinhaRomaneio>& linhas);

// "Rota:": an empty entry, then the company's routes by name.
QStringList rotas(db::Database& db, int empresa);

struct ClienteRota
{
    QVariant idcliente, posicao;
    QString cod, razao, fantasia, cidade, bairro;
};
// The clients whose route is exactly this name, by their stored position.
std::vector<ClienteRota> clientes_rota(db::Database& db, int empresa, const QString& rota);
QString pergunta_rota(const QString& rota);
// Each client (id) takes its place in the list (1..n) as its position; one unit of work.
void grava_posicoes(db::Database& db, int empresa, const std::vector<QVariant>& idsEmOrdem);

} // namespace entregas
