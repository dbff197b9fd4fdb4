#pragma once

#include "finance/listas/listas_contas.h"
#include "platform/ui/ListaFrame.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class GraficoContas;

// The receivables and payables lists ("Contas a Receber", "Contas a Pagar"): the company's
// instalments by text, plan account, status and period with their totals, and every action on
// them. The twins differ by side (Lado) only where the data say so.
class ListaContasFrame : public ui::ListaFrame
{
    Q_OBJECT
public:
    ListaContasFrame(listas::Lado lado, QWidget* parent = nullptr);
    ~ListaContasFrame() override;

    listas::FiltroContas filtro() const;

    // The actions, for the buttons, the menu and tests. Each runs the search again and finds its
    // row by `codigo` first; each checks its right itself.
    void baixaEstorno();
    void baixaMultipla();
    void duplicar();
    void reparcelamento();
    void lancarContratos();
    void contasFixas();
    void fixarConta();
    void informacoesPedido();
    void notaPromissoria();
    // "Imprimir Recibo de Pagamento": the receipt window on the selected receivable.
    void reciboPagamento();
    void duplicataMercantil();
    // "Localizar Cliente": the chosen client's name becomes the search text.
    void localizarCliente();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;
    void marcasMudaram() override;
    void agrupamentoMudou(bool agrupado) override;
    void showEvent(QShowEvent* e) override;

private:
    bool receber() const { return lado_ == listas::Lado::Receber; }
    QString campoId() const;
    // The row action's first step: search again, find `codigo`; empty (after the box) when gone.
    QVariantMap linhaDaAcao();
    bool podeBaixar() const;
    bool podeOutros() const { return pode(Acao::Outros) && !agrupado(); }
    void habilitaOutros();
    void mostraGrafico();

    listas::Lado lado_;
    QLineEdit* plano_;
    QPushButton* localizar_ = nullptr;
    QPushButton* baixa_;
    QPushButton* baixaMultipla_;
    QToolButton* outros_;
    QMenu* menu_;
    QAction *pedido_ = nullptr, *duplicar_ = nullptr, *reparcela_ = nullptr, *contratos_ = nullptr, *recibo_ = nullptr,
            *promissoria_ = nullptr, *duplicata_ = nullptr, *fixas_ = nullptr, *fixar_ = nullptr;
    QCheckBox* verGrafico_ = nullptr;
    GraficoContas* grafico_ = nullptr;
};

class TFrameRec : public ListaContasFrame
{
    Q_OBJECT
public:
    explicit TFrameRec(QWidget* parent = nullptr) : ListaContasFrame(listas::Lado::Receber, parent) {}
};

class TFramePag : public ListaContasFrame
{
    Q_OBJECT
public:
    explicit TFramePag(QWidget* parent = nullptr) : ListaContasFrame(listas::Lado::Pagar, parent) {}
};
