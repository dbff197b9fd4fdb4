#pragma once

// How the order editor and the other editors open the order lookups, without their forms.

#include <QString>
#include <functional>

class QWidget;

// "Localizar Pedido de Venda": `variavel` is the caller's tag ("pedido", "troca", empty); the
// chosen number goes to `recebe_pedido`. Nothing is handed back on Esc or an empty grid.
void busca_pedido(QWidget* pai, const QString& variavel, const std::function<void(const QString&)>& recebe_pedido);

// "Informações do Cliente" of the client of that code.
void abre_info_cliente(QWidget* pai, const QString& codcli);

// "Histórico de Compras do Cliente"; `tipo` the index of "Localizar:" (by default the product's
// description); with `pesquisa` the search runs before the dialog shows.
void abre_historico_compras(QWidget* pai, const QString& codcli, const QString& nome, const QString& texto = {}, int tipo = 2);
