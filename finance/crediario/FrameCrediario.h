#pragma once

#include "finance/crediario/crediario.h"
#include "platform/ui/ListaFrame.h"

class QButtonGroup;
class QMenu;
class QPushButton;
class QToolButton;

// The "Crediário" tab: store-credit contracts with their instalment count and next instalment;
// "Baixa" (also a double click) pays instalments; the booklet and the payment history print.
class TFrameCrediario : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameCrediario(QWidget* parent = nullptr);

    crediario::Filtro filtro() const;
    void baixa();
    // 0 "Carnê", 1 "Carnê c/ info. cliente", 2 "Histórico de Pagto"
    void imprime(int qual);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    QVariantMap carrega(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override;
    void showEvent(QShowEvent* e) override;

private:
    // The search again, then the contract of `codigo`; 0 when the list is empty or it is gone
    // (said).
    int contratoDaAcao();

    QButtonGroup* situacao_;
    QButtonGroup* vencidas_;
    QPushButton* baixa_;
    QToolButton* imprimir_;
};
