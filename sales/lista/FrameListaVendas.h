#pragma once

#include "platform/ui/ListaFrame.h"
#include "reports/vendas/listagem_vendas.h"
#include "sales/lista/lista_vendas.h"

#include <QSet>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace ui { class DateEdit; }

// "Pedidos de Venda": the order desk. The period, client, seller, number and status filters; the
// grid with its tick boxes (kept by order id across searches), green billed and red reversed
// rows; the footer's sums by status. Its actions open the order editor, delete, reopen and bill
// ticked orders at once, print, send by e-mail, pack and change an order's remarks.
class TFrameListaVendas : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameListaVendas(QWidget* parent = nullptr);

    vendaslista::Pesquisa pesquisa() const;
    vendaslista::Totais totaisRodape() const { return totais_; }

    void reabrir();
    void faturar();
    void listagem();
    // What "Listagem" prints: every order of the search (the guard aside), the filter line and
    // the footer's totals of the last accepted search.
    ListagemVendas dadosListagem();
    void enviarEmail();
    void romaneio();
    void alterarObs();
    // The desk's print menu items hidden by the settings.
    QMenu* menuImpressao() const { return menuImpressao_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void marcasMudaram() override;
    void preparaLayout() override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    // The row the list shows as current (no new search): printouts, e-mail, remarks.
    QVariantMap atual() const;
    void mostraTotais();
    // The desk's ORDER BY for the grid's column and direction.
    QString ordem(const vendaslista::Pesquisa& p) const;
    void imprime(int qual);

    ui::DateEdit* inicio_;
    ui::DateEdit* fim_;
    QLineEdit* cliente_;
    QComboBox* vendedor_;
    QLineEdit* numero_;
    ui::MoneyEdit* totAFaturar_;
    ui::MoneyEdit* totFaturado_;
    ui::MoneyEdit* totEstornado_;
    QToolButton* impressao_;
    QToolButton* outros_;
    QMenu* menuImpressao_;
    vendaslista::Totais totais_;
    QSet<QString> marcas_;
    QString statusExclusao_;
    bool pesquisou_ = false, recusada_ = false, reordenou_ = false, aplicando_ = false;
    std::pair<int, bool> ordem_{0, false};
};
