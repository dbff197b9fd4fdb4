#pragma once

#include "finance/boletos/boletos.h"
#include "platform/ui/ListaFrame.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
namespace ui { class DateEdit; }

// The "Boletos" tab: the boletos of one issuing account, marked in the grid's tick column for
// printing, PDF, e-mail, remittances, the return, status changes and manual liquidation.
class TFrameBoletos : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameBoletos(QWidget* parent = nullptr);

    int idconta() const;
    // Receivable ids of the marked rows, in list order.
    std::vector<int> marcadosIds() const;

    void imprimir();
    void salvarPdf();
    void enviarEmail();
    void remessa(boleto::Movimento m);
    void lerRetorno();
    void liquidar();
    void statusCancelado();
    void statusNovo();
    void marcarTodos(bool marcar);
    QMenu* menuOutros() const { return outros_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override {}
    void edita(const QVariant& id) override;
    void preparaLayout() override;

private:
    void contaEscolhida();
    void atualizaTotal();
    // Fills the slips of the marked rows; empty (after the message) when none is marked or the
    // bank refuses them.
    std::vector<boletos::BoletoMontado> monta(const QString& semMarca);

    QComboBox* conta_;
    QLabel* dadosConta_;
    QButtonGroup* situacao_;
    QComboBox* data_;
    ui::DateEdit *de_, *ate_;
    QComboBox* modelo_;
    QPushButton* marcarTodos_;
    QToolButton* botaoOutros_;
    QMenu* outros_;
    QLabel* total_;
};
