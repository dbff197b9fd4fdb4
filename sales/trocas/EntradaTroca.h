#pragma once

#include "registries/produtos/busca/BuscaProdForm.h"
#include "sales/trocas/trocas.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui { class EditorDocumento; class GradeLinhas; class MoneyEdit; }

// The page "Itens a Devolver / Trocar" over the exchange value: the returned row, the taken row,
// "Incluir" and "Remover", and the grid of the exchange's lines.
class EntradaTroca : public QWidget, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    EntradaTroca(ui::EditorDocumento& janela, trocas::Troca& t, const trocas::PedidoTroca& p, QWidget* parent);

    void mostra();       // the grid from the value
    void limpa();        // the inputs cleared
    void pedidoMudou();  // the order's items into the list
    void incluir();
    void remover();
    void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) override;

Q_SIGNALS:
    void mudou();

private:
    void devolvidoDigitado();
    void itemEscolhido(int indice);
    void levadoDigitado();
    enum class Digitado { Valor, Percentual, Desconto };
    void recalcula(Digitado d);

    trocas::Troca& t_;
    const trocas::PedidoTroca& p_;
    QComboBox *operacao_, *itens_;
    QLineEdit *codEntrada_, *codSaida_, *descricao_;
    ui::MoneyEdit *qtdeEntrada_, *qtdeSaida_, *preco_, *total_, *descp_, *descv_;
    ui::GradeLinhas* grade_;
};
