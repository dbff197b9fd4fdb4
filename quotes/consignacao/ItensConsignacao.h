#pragma once

#include "quotes/consignacao/consignacao.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class EditorDocumento;
class GradeLinhas;
class LinhaEntrada;
class MoneyEdit;
}

// The page "&Itens Remessa": the barcode box, the kit's entry row, "Localizar", "Retirar", the
// lines and their total. Each action runs a line rule of consignacao.h and says so by `mudou`.
class ItensConsignacao : public QWidget
{
    Q_OBJECT
public:
    ItensConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, const pedidos::ConfigPedido& cfg, QWidget* pai);
    ~ItensConsignacao() override;

    std::function<void()> leCabecalho = [] {};
    void mostra();
    void incluir();
    void leCodigoBarras();
    void retirar();
    void localizar();
    // "Localizar", "Incluir", "Retirar" and the barcode box, which the status switches off.
    QList<QWidget*> acoes() const;

Q_SIGNALS:
    void mudou();

private:
    class Alvo;
    void produto(const std::optional<pedidos::Produto>& p, bool porCodigo);
    bool outrasConsignacoes(const QString& nprod, const QString& descricao);
    void incluida(const documentos::Inclusao& r);

    ui::EditorDocumento& janela_;
    consignacao::Consignacao& c_;
    const pedidos::ConfigPedido& cfg_;
    QLineEdit* barras_;
    ui::LinhaEntrada* entrada_;
    QPushButton *localizar_, *retirar_;
    ui::GradeLinhas* grade_;
    QLabel* total_;
    std::unique_ptr<Alvo> alvo_;
};

// The page "Itens Retorno": the lines with their sent, returned and sold quantities, the finders,
// the returned quantity of the current line and "Todos Vendidos".
class RetornoConsignacao : public QWidget
{
    Q_OBJECT
public:
    RetornoConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, QWidget* pai);

    void mostra();
    void altera();   // the edit button
    void confirma(); // the confirm button
    // A quantity being typed is confirmed; false when it cannot be (said) and stays typed.
    bool confirmaPendente();
    void todosVendidos();
    void procura(bool porBarras);

Q_SIGNALS:
    void mudou();

private:
    void linhaAtual();
    ui::EditorDocumento& janela_;
    consignacao::Consignacao& c_;
    ui::GradeLinhas* grade_;
    QLineEdit *barras_, *codigo_;
    ui::MoneyEdit *remessa_, *devolvida_, *vendida_;
    QPushButton *altera_, *confirma_;
};
